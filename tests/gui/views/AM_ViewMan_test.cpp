/*
 * Tests the core services of AM_ViewMan through the ViewManTest fixture, whose open() creates view
 * managers tied to a test interface that records window sizes, selected modules and MIDI-learn
 * calls. The tests cover the state after construction, object ids, colour and formatter lists, and
 * graphic lookup by theme alternative. They also cover building the control tree and its timer and
 * display chains, module selection messages, the fixed top-layer table, zoom, path kinds and path
 * slots, info lines and refresh flags. The rest check edit mode, the author name shared by every
 * view manager, interface hand-offs and the teardown of a full GUI, plus the AGG manager's context
 * and PNG graphics.
 */
#include "ViewManFixture.h"

#include "TempDir.h"
#include "TraceCapture.h"
#include "foundation/AM_File.h"
#include "gui/graphics/AM_Graphic.h"
#include "gui/graphics/AM_ValueToStringObject.h"
#include "gui/views/AM_AGG_ViewMan.h"
#include "gui/views/AM_InstanceRecord.h"
#include "params/object/AM_ObjectHost.h"
#include "params/object/AM_ParamInfo.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace AM_ViewMan_test {

using viewtest::RecordingControl;
using viewtest::TestViewMan;
using viewtest::ViewManTest;

TEST_F(ViewManTest, ConstructionStartsFromTheDocumentedState)
{
    // open() returns a manager owned by the fixture's views list; clearing that list destroys it,
    // after which the interface no longer points at it.
    AM_ViewMan* vm = open();
    EXPECT_EQ(vm->getMask(), AM_ViewMan::kClassMask);
    EXPECT_EQ(vm->getZoom(), 1.0f);
    EXPECT_TRUE(vm->isRefreshPending());
    EXPECT_FALSE(vm->getRefreshFlag());
    EXPECT_FALSE(vm->isEditMode());
    EXPECT_TRUE(vm->getSelectionOption());
    EXPECT_FALSE(vm->isCloning());
    EXPECT_EQ(vm->getCloneMode(), 0u);
    EXPECT_EQ(vm->getAlternative(), 0u);
    EXPECT_EQ(vm->getTopControl(), nullptr);
    EXPECT_EQ(vm->getContext(), nullptr);
    ASSERT_NE(vm->getObjectHost(), nullptr);
    // Slot 0 of the object host holds the view manager itself.
    EXPECT_EQ(vm->getObjectHost()->getObjectAt(0), vm);
    EXPECT_EQ(vm->getObjectHost()->getCapacity(), AM_ViewMan::kObjectHostCapacity);
    // The view manager is the interface's view manager until it goes.
    EXPECT_EQ(interface.getViewMan(), static_cast<AM_ViewManServices*>(vm));
    views.clear();
    EXPECT_EQ(interface.getViewMan(), nullptr);
}

TEST_F(ViewManTest, ObjectIdsCountUpFromZero)
{
    AM_ViewMan* vm = open();
    // Peeking does not use up an id; each newObjectId returns the current one and moves it on by
    // one.
    const uint32_t first = vm->peekNextObjectId();
    EXPECT_EQ(vm->newObjectId(), first);
    EXPECT_EQ(vm->newObjectId(), first + 1);
    EXPECT_EQ(vm->peekNextObjectId(), first + 2);
}

TEST_F(ViewManTest, ObjectsJoinTheirListsAndTheGuiHost)
{
    AM_ViewMan* vm = open();
    auto* first = new AM_Colour(vm, "one", 0x112233FF);
    auto* second = new AM_Colour(vm, "two", 0x445566FF);
    vm->addColour(first);
    vm->addColour(second);
    // Colours join the GUI object host and are linked in the order they were added; lookups by an
    // unknown name or by null return null.
    EXPECT_EQ(first->getHost(), vm->getObjectHost());
    EXPECT_EQ(vm->getColours(), first);
    EXPECT_EQ(first->getNext(), second);
    EXPECT_EQ(vm->getColour("two"), second);
    EXPECT_EQ(vm->getColour("three"), nullptr);
    EXPECT_EQ(vm->getColour(nullptr), nullptr);
    EXPECT_EQ(vm->getValueToString("generic"), nullptr);

    auto* v2s = new AM_ValueToStringObject(vm, "percent");
    vm->addValueToString(v2s);
    EXPECT_EQ(vm->getValueToString("percent"), v2s);
    EXPECT_EQ(v2s->getHost(), vm->getObjectHost());
}

// getGraphic prefers the graphic whose key equals the current alternative and falls back to key 0,
// while findGraphic matches the exact key only, so "Back" under key 3 is not found.
TEST_F(ViewManTest, GetGraphicPrefersTheThemeAlternativeAndFallsBackToNone)
{
    TestViewMan* vm = open();
    EXPECT_EQ(vm->getGraphic("Knob"), nullptr);
    auto* plain = new AM_Graphic(vm, 0);
    plain->setName("Knob");
    auto* themed = new AM_Graphic(vm, 3);
    themed->setName("Knob");
    auto* onlyPlain = new AM_Graphic(vm, 0);
    onlyPlain->setName("Back");
    vm->addGraphic(plain);
    vm->addGraphic(themed);
    vm->addGraphic(onlyPlain);

    EXPECT_EQ(vm->getGraphic("Knob"), plain);
    vm->setAlternative(3);
    EXPECT_EQ(vm->getGraphic("Knob"), themed);
    EXPECT_EQ(vm->getGraphic("Back"), onlyPlain);
    EXPECT_EQ(vm->findGraphic("Back", 3), nullptr);
    EXPECT_EQ(vm->getGraphic("Missing"), nullptr);
}

TEST_F(ViewManTest, RegisterControlBuildsTheTreeAndTheChains)
{
    AM_ViewMan* vm = open();
    const AM_Rect r{0, 0, 400, 300};
    auto* top = new RecordingControl(vm, &r);
    // The first control registered with no parent becomes the top control.
    vm->registerControl(top, nullptr);
    EXPECT_EQ(vm->getTopControl(), top);
    EXPECT_EQ(top->getHost(), vm->getObjectHost());

    auto* loose = new RecordingControl(vm, &r);
    vm->registerControl(loose, nullptr);
    EXPECT_EQ(top->getNext(), loose);
    // Registering again does not link it twice.
    vm->registerControl(loose, nullptr);
    EXPECT_EQ(loose->getNext(), nullptr);

    auto* timed = new RecordingControl(vm, &r);
    timed->addBits(kControlHasTimerBit);
    auto* display = new RecordingControl(vm, &r);
    display->addBits(kControlShowsValuesBit);
    top->addControl(timed, kAllLayers, false);
    top->addControl(display, kAllLayers, false);
    // A control in edit mode does not run on the timer; leaving edit mode
    // puts the chain out of date, and the rebuilt chain holds it.
    EXPECT_EQ(vm->getTimerChain(), nullptr);
    EXPECT_EQ(vm->getDisplayChain(), display);
    EXPECT_FALSE(vm->isTimerChainDirty());
    // Only a control with the timer bit marks the timer chain out of date when its edit mode
    // changes.
    display->setEditMode(false); // no timer: the chain stays as it is
    EXPECT_FALSE(vm->isTimerChainDirty());
    timed->setEditMode(false);
    EXPECT_TRUE(vm->isTimerChainDirty());
    vm->updateTimerChain();
    EXPECT_EQ(vm->getTimerChain(), timed);
    EXPECT_EQ(timed->nextInTimerChain, nullptr);
    EXPECT_FALSE(vm->isTimerChainDirty());
    timed->setEditMode(true);
    EXPECT_TRUE(vm->isTimerChainDirty());
    vm->updateTimerChain();
    EXPECT_EQ(vm->getTimerChain(), nullptr);
    // timed goes back into the chain so that the deletion below can show it being removed.
    timed->setEditMode(false);
    vm->updateTimerChain();

    // A control that goes away leaves the chains.
    timed->unlink();
    delete timed;
    EXPECT_EQ(vm->getTimerChain(), nullptr);
    display->unlink();
    delete display;
    EXPECT_EQ(vm->getDisplayChain(), nullptr);

    // Invalidating marks the chain dirty even when nothing changed, and updating clears the mark.
    vm->invalidateTimerChain();
    EXPECT_TRUE(vm->isTimerChainDirty());
    vm->updateTimerChain();
    EXPECT_FALSE(vm->isTimerChainDirty());
}

TEST_F(ViewManTest, SelectModuleBroadcastsMessage49)
{
    AM_ViewMan* vm = open();
    const AM_Rect r{0, 0, 10, 10};
    auto* control = new RecordingControl(vm, &r);
    vm->registerControl(control, nullptr);

    // Collects "arg:text " for each module-selected message and empties the record, so each check
    // sees only the latest call.
    auto names = [&] {
        std::ostringstream out;
        for (const auto& m : control->received) {
            if (m.message == AM_ViewMan::kMsgModuleSelected) {
                out << m.arg << ":" << m.text << " ";
            }
        }
        control->received.clear();
        return out.str();
    };
    vm->selectModule("Osc1");
    EXPECT_EQ(names(), "1:Osc1 ");
    EXPECT_STREQ(vm->getModuleName(), "Osc1");
    vm->selectModule("Osc1");
    EXPECT_EQ(names(), "1:Osc1 ");
    vm->selectModule("Filter");
    // Selecting a new module first sends 0 with the old name, then 1 with the new one; selecting
    // the same module again sends only the 1 message.
    EXPECT_EQ(names(), "0:Osc1 1:Filter ");
    EXPECT_STREQ(vm->getModuleName(), "Filter");
}

TEST_F(ViewManTest, TopLayerTableAddsOnceFillsAndRemoves)
{
    AM_ViewMan* vm = open();
    const AM_Rect r{0, 0, 10, 10};
    std::vector<std::unique_ptr<AM_ViewControl>> controls;
    for (int i = 0; i < AM_ViewMan::kTopLayerSlots + 1; ++i) {
        controls.push_back(std::make_unique<AM_ViewControl>(vm, &r));
    }
    AM_ViewControl* a = controls[0].get();
    AM_ViewControl* b = controls[1].get();
    // Adding returns the slot that holds the control, and adding a control that is already present
    // returns its existing slot.
    EXPECT_EQ(vm->setTopLayerControl(a, true), 0);
    EXPECT_EQ(vm->setTopLayerControl(b, true), 1);
    EXPECT_EQ(vm->setTopLayerControl(a, true), 0);

    // Removing an absent control changes nothing.
    vm->setTopLayerControl(controls[5].get(), false);
    EXPECT_EQ(vm->getTopLayerControl(0), a);
    EXPECT_EQ(vm->getTopLayerControl(1), b);

    // Removing moves the later entries down.
    vm->setTopLayerControl(a, false);
    EXPECT_EQ(vm->getTopLayerControl(0), b);
    EXPECT_EQ(vm->getTopLayerControl(1), nullptr);
    EXPECT_EQ(vm->setTopLayerControl(a, true), 1);

    for (int i = 2; i < AM_ViewMan::kTopLayerSlots; ++i) {
        // With a in slot 1, controls 2 to kTopLayerSlots-1 fill the remaining slots, each at the
        // index equal to its number.
        EXPECT_EQ(vm->setTopLayerControl(controls[i].get(), true), i);
    }
    AM_ViewControl* extra = controls[AM_ViewMan::kTopLayerSlots].get();
    // With the table full, the call returns kTopLayerSlots, one past the last slot, and stores
    // nothing; removing extra then leaves the last slot as it was.
    EXPECT_EQ(vm->setTopLayerControl(extra, true), AM_ViewMan::kTopLayerSlots);
    vm->setTopLayerControl(extra, false);
    EXPECT_EQ(vm->getTopLayerControl(AM_ViewMan::kTopLayerSlots - 1),
              controls[AM_ViewMan::kTopLayerSlots - 1].get());

    // A control that goes away leaves the table.
    controls[2].reset();
    EXPECT_EQ(vm->getTopLayerControl(2), controls[3].get());
    EXPECT_EQ(vm->getTopLayerControl(AM_ViewMan::kTopLayerSlots - 1), nullptr);
}

TEST_F(ViewManTest, ZoomSizesTheWindowByTheTopControl)
{
    AM_ViewMan* vm = open();
    // With no top control, setZoom stores the zoom but asks for no window size.
    vm->setZoom(2.0f);
    EXPECT_EQ(vm->getZoom(), 2.0f);
    EXPECT_TRUE(interface.windowSizes.empty());

    const AM_Rect r{0, 0, 400.7f, 300.2f};
    vm->registerControl(new AM_ViewControl(vm, &r), nullptr);
    vm->setZoom(2.0f);
    ASSERT_EQ(interface.windowSizes.size(), 1u);
    // The sizes match the whole part of the top control's 400.7 by 300.2 bounds times the zoom:
    // 400 by 300 gives 800 by 600 at 2 and 600 by 450 at 1.5.
    EXPECT_EQ(interface.windowSizes[0], std::make_pair(800, 600));
    vm->setZoom(1.5f);
    EXPECT_EQ(interface.windowSizes.back(), std::make_pair(600, 450));

    testsupport::TraceCapture trace;
    // Zero, negative, NaN and infinite zooms are each refused with a "Zoom" trace line, leaving
    // the zoom at 1.5 and asking for no new window size.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        vm->setZoom(bad);
    }
    EXPECT_EQ(vm->getZoom(), 1.5f);
    EXPECT_EQ(interface.windowSizes.size(), 2u);
    EXPECT_EQ(trace.count("Zoom"), 4);
}

TEST_F(ViewManTest, SoftwareViewManagerZoomsItsContext)
{
    auto vm = std::make_unique<AM_AGG_ViewMan>(&interface, nullptr, nullptr, nullptr);
    const AM_PluginInfo info = viewtest::pluginInfo("TestSynth");
    vm->setProcessDescription(&info);
    const AM_Rect canvas{0, 0, 400, 300};
    // init with a canvas gives the AGG manager an AM_AGG_Context of the canvas size, and setZoom
    // passes the zoom to that context as well as sizing the window.
    EXPECT_TRUE(vm->init(&canvas));
    AM_Context* context = vm->getContext();
    ASSERT_NE(context, nullptr);
    auto* agg = static_cast<AM_AGG_Context*>(context);
    ASSERT_NE(agg->getCanvasRect(), nullptr);
    EXPECT_EQ(agg->getCanvasRect()->w, 400.0f);
    EXPECT_EQ(agg->getCanvasRect()->h, 300.0f);
    vm->registerControl(new AM_ViewControl(vm.get(), &canvas), nullptr);
    vm->setZoom(2.0f);
    EXPECT_EQ(context->getZoom(), 2.0f);
    EXPECT_EQ(interface.windowSizes.back(), std::make_pair(800, 600));
}

TEST_F(ViewManTest, PathKinds)
{
    AM_ViewMan* vm = open();
    EXPECT_EQ(vm->getNumPathKinds(), 7);
    const char* names[] = {"no path", "Shapes", "Controls", "Panes", "Animations", "Icons",
                           "Other"};
    // Each of the seven names maps to its index and back; an index out of range gives "no path",
    // and findPathKind returns 0 for an unknown name, a name in the wrong case or null.
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(vm->getPathKindName(i), names[i]);
        EXPECT_EQ(vm->findPathKind(names[i]), i);
    }
    EXPECT_STREQ(vm->getPathKindName(7), "no path");
    EXPECT_STREQ(vm->getPathKindName(-1), "no path");
    EXPECT_EQ(vm->findPathKind("Icons"), 5);
    EXPECT_EQ(vm->findPathKind("icons"), 0);
    EXPECT_EQ(vm->findPathKind(nullptr), 0);
}

TEST_F(ViewManTest, PathSlotsHoldCopiesAndOpenTheirFiles)
{
    AM_ViewMan* vm = open();
    testsupport::TempDir dir;
    const std::string file = dir.file("prefs.txt");
    std::string text = file;
    // The slot keeps its own copy of the string: clearing text afterwards leaves the stored path
    // unchanged.
    vm->setPath(2, text.c_str());
    text.clear();
    EXPECT_EQ(std::string(vm->getPath(2)), file);
    EXPECT_EQ(vm->getPath(3), nullptr);

    testsupport::TraceCapture trace;
    // Opening an empty slot returns null and traces "path is NULL".
    EXPECT_EQ(vm->openPathFile(3, false), nullptr);
    EXPECT_TRUE(trace.contains("path is NULL"));
    // Slot kPathSlots and slot -1 are out of range, and setting them stores nothing.
    vm->setPath(kPathSlots, "x");
    vm->setPath(-1, "x");
    EXPECT_EQ(vm->getPath(kPathSlots), nullptr);

    // Writing creates the file; reading opens it.
    {
        // The writer is closed at the end of this block, before the same path is opened again for
        // reading.
        std::unique_ptr<AM_File> out = vm->openPathFile(2, true);
        ASSERT_NE(out, nullptr);
        uint32_t written = 0;
        EXPECT_EQ(out->writeBytes("abc", 3, written), 0u);
    }
    EXPECT_TRUE(trace.contains("path is " + file));
    std::unique_ptr<AM_File> in = vm->openPathFile(2, false);
    ASSERT_NE(in, nullptr);
    char buffer[8] = {};
    uint32_t read = 0;
    EXPECT_EQ(in->readBytes(buffer, 8, read), 0u);
    EXPECT_EQ(std::string(buffer, read), "abc");

    // Setting a slot to null empties it.
    vm->setPath(2, nullptr);
    EXPECT_EQ(vm->getPath(2), nullptr);
}

TEST_F(ViewManTest, InfoLinesGoToTheFirstDisplay)
{
    AM_ViewMan* vm = open();
    // Indexes 2 and -1 are out of range and give null.
    EXPECT_EQ(vm->getInfoLine(2), nullptr);
    EXPECT_EQ(vm->getInfoLine(-1), nullptr);
    // The line is marked shown even when there is no display chain to tell.
    vm->showInfoLine(0, true); // without a display chain
    EXPECT_EQ(vm->getInfoLine(0)->shown, 1);

    const AM_Rect r{0, 0, 10, 10};
    auto* display = new RecordingControl(vm, &r);
    display->addBits(kControlShowsValuesBit);
    vm->registerControl(display, nullptr);
    // The text is cut to fit the line, so its length is kTextBytes-1, and the first display in the
    // chain receives kMsgInfoLine with the line index as its argument and the line as its pointer.
    vm->showInfoLine(1, display, "Cutoff", "a text longer than the thirty-nine bytes of a line",
                     true);
    AM_InfoLine* line = vm->getInfoLine(1);
    EXPECT_EQ(line->subject, display);
    EXPECT_STREQ(line->title, "Cutoff");
    EXPECT_EQ(std::strlen(line->text), AM_InfoLine::kTextBytes - 1);
    ASSERT_FALSE(display->received.empty());
    EXPECT_EQ(display->received.back().message, AM_ViewMan::kMsgInfoLine);
    EXPECT_EQ(display->received.back().arg, 1u);
    EXPECT_EQ(display->received.back().ptr, line);
    vm->showInfoLine(1, false);
    EXPECT_EQ(line->shown, 0);
}

TEST_F(ViewManTest, InterfaceRefreshIsScheduledWithItsFlag)
{
    AM_ViewMan* vm = open();
    // Scheduling sets the pending flag and stores the given refresh flag; a later call with false
    // overwrites the flag.
    vm->scheduleInterfaceRefresh(true);
    EXPECT_TRUE(vm->isRefreshPending());
    EXPECT_TRUE(vm->getRefreshFlag());
    vm->scheduleInterfaceRefresh(false);
    EXPECT_FALSE(vm->getRefreshFlag());
}

TEST_F(ViewManTest, EditModeSwitchesTheRootViewsContents)
{
    TestViewMan* vm = open();
    const AM_Rect r{0, 0, 100, 100};
    auto* root = new AM_ViewControl(vm, &r);
    vm->registerControl(root, nullptr);
    // setEditMode sets or clears kStateEditMode on every control below the root view, the nested
    // knob included.
    vm->setRootViewForTest(root);
    auto* gui = new AM_ViewControl(vm, &r);
    auto* knob = new AM_ViewControl(vm, &r);
    root->addControl(gui, kAllLayers, false);
    gui->addControl(knob, kAllLayers, false);

    vm->setEditMode(false);
    EXPECT_FALSE(vm->isEditMode());
    EXPECT_EQ(gui->getState() & kStateEditMode, 0u);
    EXPECT_EQ(knob->getState() & kStateEditMode, 0u);
    vm->setEditMode(true);
    EXPECT_TRUE(vm->isEditMode());
    EXPECT_NE(knob->getState() & kStateEditMode, 0u);
}

TEST_F(ViewManTest, AuthorIsProcessWideBoundedAndWritable)
{
    AM_ViewMan* first = open("One");
    AM_ViewMan* second = open("Two");
    // The author name is shared by all view managers, so a name set through one is read through
    // the other.
    EXPECT_STREQ(first->getAuthor(), "");
    EXPECT_TRUE(first->setAuthor("Someone"));
    EXPECT_STREQ(second->getAuthor(), "Someone");

    const std::string longName(200, 'a');
    EXPECT_TRUE(first->setAuthor(longName.c_str()));
    // Names longer than 127 characters are cut to 127 and still accepted.
    EXPECT_EQ(std::string(first->getAuthor()), longName.substr(0, 127));

    testsupport::TraceCapture trace;
    // A name containing an apostrophe, '=', a tab, a newline or a carriage return is refused with
    // false and an "Author refused" trace line, and the earlier name stays.
    for (const char* bad : {"it's", "a=b", "tab\there", "line\nbreak", "cr\r"}) {
        EXPECT_FALSE(first->setAuthor(bad)) << bad;
    }
    EXPECT_EQ(std::string(first->getAuthor()), longName.substr(0, 127));
    EXPECT_EQ(trace.count("Author refused"), 5);
}

TEST_F(ViewManTest, PresetSaveAndMidiLearnGoToTheInterface)
{
    AM_ViewMan* vm = open();
    // The dialog returns false here, having passed the module name to the interface's module
    // selection.
    EXPECT_FALSE(vm->presetSaveDialog("Osc1", "Save", "untitled"));
    ASSERT_EQ(interface.selectedModules.size(), 1u);
    EXPECT_EQ(interface.selectedModules[0], "Osc1");

    const AM_ParamInfo cutoff{};
    const AM_ParamInfo* parameter = &cutoff;
    // startMidiLearn hands the parameter to the interface with a null owner, since no port owner
    // is given.
    vm->startMidiLearn(nullptr, parameter, 0.5f);
    ASSERT_EQ(interface.learned.size(), 1u);
    EXPECT_EQ(interface.learned[0].first, parameter);
    EXPECT_EQ(interface.learned[0].second, nullptr);
}

TEST_F(ViewManTest, AFullGuiIsTornDownWithTheViewManager)
{
    auto vm = std::make_unique<AM_AGG_ViewMan>(&interface, nullptr, nullptr, nullptr);
    const AM_PluginInfo info = viewtest::pluginInfo("TestSynth");
    vm->setProcessDescription(&info);
    const AM_Rect canvas{0, 0, 400, 300};
    vm->init(&canvas);
    vm->registerDefaults();
    auto* top = vm->createControl("Pane", &canvas);
    vm->registerControl(top, nullptr);
    AM_ViewControl* parent = top;
    // Each created control is nested inside the one before it and placed in the top-layer table,
    // so teardown must clear table entries for nested controls.
    for (const char* type : {"Pane", "Rack", "Knob", "Slider"}) {
        AM_ViewControl* child = vm->createControl(type, nullptr);
        parent->addControl(child, kAllLayers, true);
        vm->setTopLayerControl(child, true);
        parent = child;
    }
    auto* timed = new RecordingControl(vm.get(), &canvas);
    timed->addBits(kControlHasTimerBit | kControlShowsValuesBit);
    timed->setEditMode(false);
    top->addControl(timed, kAllLayers, false);
    vm->registerControl(vm->createControl("Label", nullptr), nullptr);
    auto* graphic = new AM_Graphic(vm.get(), 0);
    vm->addGraphic(graphic);
    vm->setPath(kPathFonts, "/nonexistent/fonts/");
    vm->selectModule("Osc1");
    EXPECT_EQ(vm->getTimerChain(), timed);
    EXPECT_EQ(vm->getNumViewManagers(), 1u);
    // After the reset, a new view manager counts only itself, so the destroyed one has left the
    // shared count.
    vm.reset();
    AM_ViewMan probe(&interface, nullptr, nullptr);
    EXPECT_EQ(probe.getNumViewManagers(), 1u);
}

TEST_F(ViewManTest, SoftwareViewManagerMakesPngGraphicsForItsTheme)
{
    AM_AGG_ViewMan vm(&interface, nullptr, nullptr, nullptr);
    // A graphic needs both a path and a file name; with either of them null, no graphic is made.
    EXPECT_EQ(vm.createGraphic(nullptr, "Knob.png", 0), nullptr);
    EXPECT_EQ(vm.createGraphic("/images/Knob.png", nullptr, 0), nullptr);
    AM_Graphic* graphic = vm.createGraphic("/images/Knob.png", "Knob.png", 2);
    ASSERT_NE(graphic, nullptr);
    // The name drops the ".png" extension, and the key is the alternative passed in, here 2.
    EXPECT_STREQ(graphic->getName(), "Knob");
    EXPECT_EQ(graphic->getKey(), 2u);
    EXPECT_EQ(graphic->getKind(), uint32_t(AM_Graphic::kPng));
    vm.addGraphic(graphic);
    EXPECT_EQ(vm.findGraphic("Knob", 2), graphic);
}

} // namespace AM_ViewMan_test
