// The instrument's surface in a host window on a real X server: it opens at
// the script's size at every zoom without a word about a missing resource,
// shows what the reference pictures show, and every section's controls
// reach the engine and the host through the pointer, and follow the host.
#include "SurfaceFixture.h"

#include "GoldenImage.h"

#include "gui/controls/AM_View_EditMenus.h"
#include "gui/controls/AM_View_Knob.h"
#include "gui/controls/AM_View_PresetManager.h"
#include "gui/controls/AM_View_PresetSelector.h"

#include <algorithm>
#include <cmath>

namespace Surface_xtest {

namespace {

using namespace surfacetest;

// Trace and output texts that tell of a script naming what is not there.
constexpr const char* kMissingResourceTexts[] = {
    "no colour named",   "no graphic named",         "GR_PROPERTY line skipped",
    "no target ->",      "CONSISTENCY ERROR",        "skipped: unknown type",
    "not built yet",     "Can't open",               "problem reading",
    "wants clientpane",  "Empty File",               "wrong parameter type",
    "PARAMETER line of", "out of range, ignored",    "doesn't exist",
};

// Joins the trace text and then standard output, splits the result at newlines and keeps every
// line containing any of kMissingResourceTexts. A line matching several texts is added once,
// because of the break. The result is empty when nothing matched, so a failing comparison with ""
// prints the offending lines.
std::string missingResourceLines(const testsupport::TraceCapture& trace)
{
    std::string found;
    // The two texts are concatenated with nothing between them, so a trace that does not end in a
    // newline has its last line joined to the first line of standard output.
    const std::string all = trace.text() + trace.standardOutput();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        // A last line with no trailing newline is still examined: end becomes the size, so the
        // loop stops once start is moved past it.
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        for (const char* text : kMissingResourceTexts)
            if (line.find(text) != std::string::npos) {
                found += line + "\n";
                break;
            }
        // Steps over the newline. For "a\nb" the first pass reads "a" with end 1 and start 2, and
        // the second reads "b" with end 3 and start 4, which ends the loop.
        start = end + 1;
    }
    return found;
}

// The union of the bounds of the GUI's controls (the script's own size).
AM_Rect guiExtent(AM_ViewControl* root)
{
    // A null root, or a root with no child controls, yields this zero rectangle at the origin.
    AM_Rect all{0, 0, 0, 0};
    AM_ViewControl* first = root != nullptr ? root->getFirstChildControl() : nullptr;
    if (first != nullptr) {
        // The union is seeded from the first child's own bounds rather than from the zero
        // rectangle, and getUnionBounds then extends it in place through the pointer.
        all = first->getBounds();
        first->getUnionBounds(&all, true);
    }
    return all;
}

// One zoom case: name only labels the test, gscale goes to openSurface, and factor is both the
// zoom vm reports and the multiplier from script units to window pixels.
struct Zoom {
    const char* name;
    int gscale;
    float factor;
};

class SurfaceOpenTest : public SurfaceTest, public ::testing::WithParamInterface<Zoom> {};

TEST_P(SurfaceOpenTest, OpensAtTheScriptsSizeWithEveryResourceFound)
{
    const Zoom zoom = GetParam();
    // Created before the surface opens, so every message written while it opens is captured.
    testsupport::TraceCapture trace;
    AEffect* e = openSurface(zoom.gscale);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(vm(e).getZoom(), zoom.factor);

    // The GUI fitted to its controls, the editor and the window at the zoom.
    const AM_Rect extent = guiExtent(vm(e).getRootView());
    // The controls' union must start at the origin, so the extent's width and height are the
    // script's full size.
    EXPECT_EQ(extent.x, 0.0f);
    EXPECT_EQ(extent.y, 0.0f);
    const AM_Rect top = vm(e).getTopControl()->getBounds();
    EXPECT_EQ(top.w, extent.w);
    EXPECT_EQ(top.h, extent.h);
    // The int conversion truncates. For example, an extent 900.5 wide gives 900 pixels at factor
    // 1.0 and 1801 at factor 2.0.
    const int width = int(extent.w * zoom.factor);
    const int height = int(extent.h * zoom.factor);
    const ERect r = rect(e);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    XWindowAttributes attributes{};
    // The attributes are read only after settle(e), and the checks compare the size the editor
    // reports in rect(e) with what the X server holds for the child window.
    settle(e);
    ASSERT_TRUE(XGetWindowAttributes(display_, child(e), &attributes));
    EXPECT_EQ(attributes.width, width);
    EXPECT_EQ(attributes.height, height);
    // In Xlib, IsViewable means the window and all of its ancestors are mapped, so this also
    // checks the host window.
    EXPECT_EQ(attributes.map_state, IsViewable);

    EXPECT_EQ(missingResourceLines(trace), "");
}

// The lambda names each instance after the zoom, giving tests ending in /normal and /huge; gtest
// needs these names to be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Zooms, SurfaceOpenTest,
                         ::testing::Values(Zoom{"normal", 0, 1.0f}, Zoom{"huge", 2, 2.0f}),
                         [](const ::testing::TestParamInfo<Zoom>& info) {
                             return std::string(info.param.name);
                         });

// The window's pixels inside the screen, top-down BGRA.
std::vector<uint8_t> grabVisible(Display* display, Window window, int width, int height)
{
    // Stays empty when XGetImage fails, and callers detect that through the vector's size.
    std::vector<uint8_t> bgra;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return bgra;
    // The size is computed in size_t so a large window cannot overflow int; 640 by 400 gives
    // 1,024,000 bytes.
    bgra.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Rows are packed with no padding. Pixel (2, 1) of a 640-wide grab starts at (1 * 640
            // + 2) * 4 = 2568.
            uint8_t* to = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
            // The low byte of the pixel value is taken as blue, the next as green and the next as
            // red, and alpha is forced opaque, which gives the BGRA order the comparisons expect.
            to[0] = uint8_t(pixel & 0xFF);
            to[1] = uint8_t((pixel >> 8) & 0xFF);
            to[2] = uint8_t((pixel >> 16) & 0xFF);
            to[3] = 0xFF;
        }
    // Frees the server image once every pixel has been copied out.
    XDestroyImage(image);
    return bgra;
}

// One picture case: name becomes the suffix of the reference name, and gscale is passed to
// openSurface.
struct Picture {
    const char* name;
    int gscale;
    // The part of the window compared (all of it at zoom 1; a corner at
    // zoom 2, whose window is larger than the test screen).
    int width;
    int height;
};

class SurfacePictureTest : public SurfaceTest, public ::testing::WithParamInterface<Picture> {};

TEST_P(SurfacePictureTest, TheWindowShowsTheReferencePicture)
{
    const Picture p = GetParam();
    AEffect* e = openSurface(p.gscale);
    ASSERT_NE(e, nullptr);
    const ERect r = rect(e);
    // A width of 0 means the whole window; a positive width is clipped to the window. z2_corner's
    // 640 stays 640 when the window is wider.
    const int width = p.width > 0 ? std::min<int>(p.width, r.right - r.left) : r.right - r.left;
    const int height =
        p.height > 0 ? std::min<int>(p.height, r.bottom - r.top) : r.bottom - r.top;
    // Idles and settles before grabbing, so the picture is taken after the surface has had time to
    // draw.
    idleFor(e, 100);
    settle(e);
    const std::vector<uint8_t> shown = grabVisible(display_, child(e), width, height);
    // Also fails when grabVisible returned an empty vector.
    ASSERT_EQ(shown.size(), size_t(width) * height * 4);
    // The stand-in surface and the data folder's own have references of
    // their own. A surface just made has none until one is written
    // (KK_UPDATE_GOLDEN) and looked at.
    const std::string name = std::string(usingStandIn() ? "standin_" : "surface_") + p.name;
    // The skip happens only when usingStandIn() is false, KK_UPDATE_GOLDEN is unset and no
    // reference file exists. With the variable set, the comparison is always reached.
    if (!usingStandIn() && std::getenv("KK_UPDATE_GOLDEN") == nullptr &&
        !std::filesystem::exists(testsupport::goldenPath(name)))
        GTEST_SKIP() << "no reference picture of this surface yet: " << name;
    // Small differences of text edges are allowed; a moved or missing
    // control is not.
    constexpr int kTolerance = 24;
    // Up to one pixel in 400 may differ beyond the tolerance; the 640 by 400 corner allows 256.
    const int offPixels = width * height / 400;
    // The stride is width * 4 because grabVisible packs its rows tightly.
    EXPECT_EQ(testsupport::compareWithGolden(name, shown.data(), width, height, width * 4,
                                             kTolerance, offPixels),
              "");
}

// z1 compares the whole window at gscale 0, and z2_corner compares the top-left 640 by 400 at
// gscale 2.
INSTANTIATE_TEST_SUITE_P(Zooms, SurfacePictureTest,
                         ::testing::Values(Picture{"z1", 0, 0, 0},
                                           Picture{"z2_corner", 2, 640, 400}),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             return std::string(info.param.name);
                         });

// --- One control of every section, driven through the X server.

enum class Gesture { DragUp, WheelUp, Click, MenuLast };

// module and parameter are looked up both through findParameter and controlFor; gesture is the
// default, replaced for controls of type "Display".
struct SectionCase {
    const char* section;
    const char* module;
    const char* parameter;
    Gesture gesture;
};

// One row for each of the twelve sections, each naming a parameter and the gesture that moves it
// up from its minimum.
const SectionCase kSections[] = {
    {"oscillators", "Kestan", "Tune2", Gesture::DragUp},
    {"noise and ring modulation", "Kestan", "NseVol", Gesture::WheelUp},
    {"filter", "Kestan", "Cutoff", Gesture::DragUp},
    {"envelope 1", "ENV1", "Atk", Gesture::DragUp},
    {"envelope 2", "ENV2", "Rel", Gesture::WheelUp},
    {"LFO 1", "LFO1", "Dly", Gesture::DragUp},
    {"LFO 2", "LFO2", "Sync", Gesture::Click},
    {"voice mixer", "Kestan", "OscVol1", Gesture::WheelUp},
    {"voice mode", "VCC", "Mode", Gesture::MenuLast},
    {"glide and tuning", "VCC", "Porta", Gesture::DragUp},
    {"modulation assignments", "PCore", "MMD1", Gesture::DragUp},
    {"global settings", "main", "CcOp", Gesture::WheelUp},
};

TEST_F(SurfaceTest, OneControlOfEverySectionReachesTheEngineAndTheHost)
{
    AEffect* e = openSurface();
    ASSERT_NE(e, nullptr);
    for (const SectionCase& c : kSections) {
        SCOPED_TRACE(c.section);
        const AM_ParamInfo* info = ui(e).findParameter(c.module, c.parameter);
        ASSERT_NE(info, nullptr) << c.module << ":" << c.parameter;
        AM_ViewControl* control = controlFor(e, c.module, c.parameter);
        ASSERT_NE(control, nullptr) << "no control on the surface for " << c.module << ":"
                                    << c.parameter;
        // Start from the minimum so every gesture has room to move.
        const float minimum = info->min;
        // The parameter is reset through the UI, processed and idled before the host records are
        // cleared, so only the gesture's own edits and automations remain.
        ui(e).setParameterValue(info->index, &minimum);
        process(e);
        idleFor(e, 40);
        host.edits.clear();
        host.automations.clear();
        // Read after the reset, so any gesture that moves the value makes it differ from this.
        const float before = engineValue(e, info);
        int x = 0, y = 0;
        centreOf(e, control, x, y);
        // A list shown by a display is chosen from its menu, whatever the
        // row asks.
        const Gesture gesture =
            std::string(control->getTypeName()) == "Display" ? Gesture::MenuLast : c.gesture;
        switch (gesture) {
        case Gesture::DragUp:
            drag(e, x, y, -60);
            break;
        case Gesture::WheelUp:
            wheel(e, x, y, 4);
            break;
        case Gesture::Click:
            click(e, x, y);
            break;
        case Gesture::MenuLast: {
            movePointer(child(e), x, y);
            idleFor(e, 20);
            // End and Return are typed from a separate thread, started before the press, so they
            // can be delivered while this thread is busy with the press, release and idling.
            std::thread keys = typeLater({XK_End, XK_Return});
            button(Button1, true);
            idleFor(e, 30);
            button(Button1, false);
            idleFor(e, 40);
            // Joined before leaving the case, because destroying a joinable std::thread calls
            // std::terminate.
            keys.join();
            idleFor(e, 40);
            break;
        }
        }
        // Processes once more so the engine has applied the gesture before its value is read.
        process(e);
        EXPECT_NE(engineValue(e, info), before) << "the engine's value did not change";
        const std::string published = std::to_string(info->publishedIndex);
        // At least two edits are required: the first must be "begin N" and the last "end N", where
        // N is the parameter's published index.
        ASSERT_GE(host.edits.size(), 2u);
        EXPECT_EQ(host.edits.front(), "begin " + published);
        EXPECT_EQ(host.edits.back(), "end " + published);
        // Any one automation at the published index is enough; their number and values are not
        // checked.
        EXPECT_TRUE(std::any_of(host.automations.begin(), host.automations.end(),
                                [&](const viewtest::RecordingHost::Automation& a) {
                                    return a.index == info->publishedIndex;
                                }))
            << "the host saw no automation";
    }
}

TEST_F(SurfaceTest, AutomationFromTheHostMovesTheControlOnTheNextIdle)
{
    AEffect* e = openSurface();
    ASSERT_NE(e, nullptr);
    const AM_ParamInfo* info = ui(e).findParameter("Kestan", "Cutoff");
    ASSERT_NE(info, nullptr);
    AM_ViewControl* control = controlFor(e, "Kestan", "Cutoff");
    ASSERT_NE(control, nullptr);
    ASSERT_GE(info->publishedIndex, 0);
    // The normalised value maps linearly onto min..max. With a range of 20 to 20000, 0.25 gives 20
    // + 0.25 * 19980 = 5015, and the tolerance is 1e-4 of the range, about 2.
    for (const float normalised : {0.0f, 1.0f, 0.25f}) {
        e->setParameter(e, info->publishedIndex, normalised);
        // A single idle must be enough for the knob to follow the host.
        idle(e);
        // Asserts inside the loop, so a control that is not a knob stops the test and prints its
        // type name.
        auto* knob = dynamic_cast<AM_View_Knob*>(control);
        ASSERT_NE(knob, nullptr) << control->getTypeName();
        EXPECT_NEAR(knob->getValue(), info->min + normalised * (info->max - info->min),
                    1e-4f * (info->max - info->min))
            << normalised;
    }
    // The window shows the moved control: its pixels are the back buffer's.
    idleFor(e, 40);
    // The context's pixel buffer is compared directly with the window, so both must use the same
    // coordinates and byte order.
    auto* context = static_cast<AM_AGG_Context*>(vm(e).getContext());
    const AM_Rect b = control->getBounds();
    const int x0 = int(b.x), y0 = int(b.y), w = int(b.w), h = int(b.h);
    settle(e);
    // Grabs from the origin up to the control's bottom-right corner, so each grabbed row is x0 + w
    // pixels wide.
    std::vector<uint8_t> window = grabVisible(display_, child(e), x0 + w, y0 + h);
    ASSERT_FALSE(window.empty());
    int differing = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = context->pixels() + size_t(y) * context->bufferStride() + x * 4;
            // The row length of the grab, x0 + w, sets the offset here, while the buffer's offset
            // uses bufferStride().
            const uint8_t* q = window.data() + (size_t(y) * (x0 + w) + x) * 4;
            // Alpha is ignored, since grabVisible always writes 0xFF there.
            differing += (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
}

} // namespace

namespace {

using namespace surfacetest;

// Looks a control up by name from the top control. It returns null when there is no top control,
// when nothing has the name, or when the match is not an AM_ViewControl.
AM_ViewControl* named(AM_EditorViewMan& vm, const char* name)
{
    AM_ViewControl* top = vm.getTopControl();
    return top != nullptr ? dynamic_cast<AM_ViewControl*>(top->findByName(name)) : nullptr;
}

TEST_F(SurfaceTest, GuiEditingOpensWithItsInspectorAndAMovedKnobIsSavedAndReopened)
{
    // The default preset is written before opening, so the surface starts in edit mode.
    writeDefaultPreset(dataFolder(), "!EDITOR=YES\n");
    testsupport::TraceCapture trace;
    AEffect* e = openSurface();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(vm(e).isEditMode());
    AM_ViewControl* inspector = named(vm(e), "*i*Inspector");
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->isVisible());
    // Every inspector part, together with the undo and redo buttons, must be found by name.
    for (const char* part : {"*i*CtrlName", "*i*ColoursRider", "*i*ParamsRider",
                             "*i*GraphicsRider", "UndoButton", "RedoButton", "*i*XFormTools"})
        EXPECT_NE(named(vm(e), part), nullptr) << part;
    auto* gridSize = dynamic_cast<AM_View_EditMenus*>(named(vm(e), "*i*GridMenu"));
    ASSERT_NE(gridSize, nullptr);
    EXPECT_STREQ(gridSize->displayText(), "20") << "bound to the root view's grid";

    // A click selects the cutoff knob and fills the inspector.
    AM_ViewControl* knob = controlFor(e, "Kestan", "Cutoff", "Knob");
    ASSERT_NE(knob, nullptr);
    const AM_Rect before = knob->getBounds();
    int x = 0, y = 0;
    centreOf(e, knob, x, y);
    // In edit mode this click selects the knob instead of turning it.
    click(e, x, y);
    auto* name = dynamic_cast<AM_View_EditMenus*>(named(vm(e), "*i*CtrlName"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getShownText(), knob->getName());
    auto* firstPort = dynamic_cast<AM_View_EditMenus*>(named(vm(e), "*i*CtrlParam0"));
    ASSERT_NE(firstPort, nullptr);
    EXPECT_EQ(firstPort->getOwner(), knob);

    // Dragged 40 pixels to the right (after the double-click time) and saved.
    idleFor(e, 500);
    movePointer(child(e), x, y);
    idleFor(e, 20);
    button(Button1, true);
    idleFor(e, 30);
    // Four 10-pixel steps, each followed by idling, add up to the 40-pixel move checked below.
    for (int step = 1; step <= 4; ++step) {
        movePointer(child(e), x + step * 10, y);
        idleFor(e, 15);
    }
    button(Button1, false);
    idleFor(e, 40);
    EXPECT_EQ(knob->getBounds().x, before.x + 40);
    EXPECT_EQ(knob->getBounds().y, before.y);
    // The name is copied before close(e); after that, the knob pointer is not used again.
    const std::string knobName = knob->getName();
    // Writes the moved bounds into the script that the reopened surface reads.
    vm(e).saveScript();
    close(e);

    // Reopened, the knob is where it was moved to.
    AEffect* again = openSurface();
    ASSERT_NE(again, nullptr);
    AM_ViewControl* reopened = named(vm(again), knobName.c_str());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getBounds().x, before.x + 40);
    EXPECT_EQ(reopened->getBounds().y, before.y);
    // The same control must still be the one bound to the cutoff parameter after the save and
    // reopen.
    EXPECT_EQ(controlFor(again, "Kestan", "Cutoff", "Knob"), reopened) << "still bound";
}

} // namespace

namespace {

using namespace surfacetest;

// In VST 2, index 1 asks effGetChunk for the current program only. The plug-in's bytes are copied
// into the vector, and a size of zero or less, or a null pointer, gives an empty vector.
std::vector<uint8_t> programChunk(AEffect* e)
{
    void* data = nullptr;
    const VstIntPtr size = e->dispatcher(e, effGetChunk, 1, 0, &data, 0.0f);
    if (size <= 0 || data == nullptr)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

TEST_F(SurfaceTest, TheFactoryLibraryIsListedByFolderLoadsAndASavedPresetLoadsBack)
{
    AEffect* e = openSurface();
    ASSERT_NE(e, nullptr);
    // The folders form a list walked through next(); the first one is also searched by findByName
    // below.
    PresetFolder* folders = ui(e).getPresetFolders(nullptr);
    ASSERT_NE(folders, nullptr);
    std::vector<std::string> names;
    for (PresetFolder* f = folders; f != nullptr; f = f->next())
        names.push_back(f->name());
    // Each of these six factory folders must appear by name.
    for (const char* folder : {"Basses", "Leads", "Pads", "Keys", "Plucks", "Effects"})
        EXPECT_NE(std::find(names.begin(), names.end(), folder), names.end()) << folder;

    // Loading a factory preset changes the patch the host saves.
    const std::vector<uint8_t> before = programChunk(e);
    PresetFolder* pads = folders->findByName("Pads");
    ASSERT_NE(pads, nullptr);
    // Selects Pads first, so getPresetItems returns that folder's first preset.
    ui(e).setCurrentFolder(pads, nullptr);
    PresetListItem* item = ui(e).getPresetItems(nullptr);
    ASSERT_NE(item, nullptr) << "no presets listed in Pads";
    EXPECT_EQ(ui(e).loadPreset(item, nullptr), PresetLoadResult::kLoaded);
    process(e);
    idleFor(e, 40);
    const std::vector<uint8_t> loaded = programChunk(e);
    // The whole chunk is compared byte for byte; any change to the patch counts.
    EXPECT_NE(loaded, before);

    // Saved under a new name, changed, and loaded back.
    const AM_ParamInfo* cutoff = ui(e).findParameter("Kestan", "Cutoff");
    ASSERT_NE(cutoff, nullptr);
    const float savedCutoff = engineValue(e, cutoff);
    char name[] = "End To End";
    ASSERT_EQ(ui(e).savePreset(name, nullptr, true), PresetSaveResult::kSaved);
    const std::string file = dataFolder() + "/Presets/KestanK4/Pads/End To End.h2p";
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    // Uses the midpoint of the range unless it equals the saved value, then the minimum. With a
    // range of 0..1 and a saved 0.5, the value becomes 0.
    const float other = cutoff->min + (cutoff->max - cutoff->min) * 0.5f == savedCutoff
                            ? cutoff->min
                            : cutoff->min + (cutoff->max - cutoff->min) * 0.5f;
    ui(e).setParameterValue(cutoff->index, &other);
    process(e);
    // This fails only if the saved value is also the minimum, which happens for a zero-width
    // range.
    ASSERT_NE(engineValue(e, cutoff), savedCutoff);
    // Rescans so the newly written file is listed before doesPresetExist looks for it.
    ui(e).rescanPresets(nullptr);
    PresetListItem* saved = ui(e).doesPresetExist("End To End", "h2p", nullptr);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(ui(e).loadPreset(saved, nullptr), PresetLoadResult::kLoaded);
    process(e);
    EXPECT_FLOAT_EQ(engineValue(e, cutoff), savedCutoff);
}

TEST_F(SurfaceTest, TheBrowserOpensOnPresetsAndListsWhatTheChosenFolderHolds)
{
    // Skips when usingStandIn() is true.
    if (usingStandIn())
        GTEST_SKIP() << "the stand-in surface has no preset browser";
    AEffect* e = openSurface();
    ASSERT_NE(e, nullptr);
    AM_ViewControl* root = vm(e).getRootView();
    auto* folders = dynamic_cast<AM_View_PresetManager*>(vm(e).findControl(root, "PresetFolders"));
    auto* presets = dynamic_cast<AM_View_PresetSelector*>(vm(e).findControl(root, "PresetList"));
    ASSERT_NE(folders, nullptr);
    ASSERT_NE(presets, nullptr);

    // The first view: a folder with presets, listed (the root holds none).
    PresetFolder* opened = ui(e).getCurrentFolder(nullptr);
    ASSERT_NE(opened, nullptr);
    // The current folder must differ from the first entry of getPresetFolders, which this test
    // treats as the root.
    EXPECT_NE(opened, ui(e).getPresetFolders(nullptr)) << "opened on the empty root";
    EXPECT_GT(presets->getItemCount(), 0);

    // Choosing the empty root empties the list on screen; a folder with
    // presets fills it again.
    const AM_Rect b = folders->getBounds();
    const float zoom = vm(e).getZoom();
    // Bounds are in script units and are scaled by zoom into window pixels. Bounds at (100, 50) at
    // zoom 1 give a click at (140, 58), and the next row at (140, 74).
    click(e, int((b.x + 40) * zoom), int((b.y + 8) * zoom));
    EXPECT_EQ(ui(e).getCurrentFolder(nullptr), ui(e).getPresetFolders(nullptr));
    // Checks the on-screen list itself, not only the current folder.
    EXPECT_EQ(presets->getItemCount(), 0) << "the rows of the folder left stay on screen";
    click(e, int((b.x + 40) * zoom), int((b.y + 8 + 16) * zoom));
    EXPECT_NE(ui(e).getCurrentFolder(nullptr), ui(e).getPresetFolders(nullptr));
    EXPECT_GT(presets->getItemCount(), 0);
}

} // namespace

} // namespace Surface_xtest
