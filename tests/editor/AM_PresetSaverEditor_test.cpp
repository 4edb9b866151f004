// The preset controls in the editor over a headless window: a click on an
// unbound preset button opens the save form, and the name typed there saves
// the whole patch into the current folder of the patch list; files dropped
// on the folder list are imported, and the drag's source hears how; every
// way of loading a preset tells of one that cannot be loaded.

#include "EditorFixture.h"

#include "TraceCapture.h"
#include "editor/AM_PrivateDataFormat.h"
#include "gui/controls/AM_View_Button.h"
#include "gui/controls/AM_View_PresetManager.h"
#include "gui/controls/AM_View_PresetSelector.h"
#include "gui/views/AM_ActionTable.h"
#include "platform/HeadlessMenuPresenter.h"
#include "presets/folders/PresetFileFilters.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace AM_PresetSaverEditor_test {

namespace {

using namespace editortest;

class PresetSaverEditorTest : public EditorTest {
protected:
    static constexpr const char* kPatches = "KestanK4.data/Presets/KestanK4";

    static void key(AEffect* e, int virtualKey, uint32_t character = 0)
    {
        platform::WindowEvent event;
        event.kind = platform::WindowEventKind::KeyDown;
        event.virtualKey = virtualKey;
        event.character = character;
        win(e).post(event);
        event.kind = platform::WindowEventKind::KeyUp;
        win(e).post(event);
    }
    // Ticks the control until the drop's import has ended (a step a tick).
    static int importDrop(AM_View_PresetManager& folders)
    {
        int ticks = 0;
        while (folders.hasPendingDrop() && ticks < kMostTicks) {
            folders.onTimer();
            ++ticks;
        }
        EXPECT_FALSE(folders.hasPendingDrop());
        return ticks;
    }
    static constexpr int kMostTicks = 100000;

    // The patch list's folder view beside the panel, its first folder at
    // kOnFirstFolder.
    static AM_View_PresetManager* folderView(AEffect* e, const Panel& panel)
    {
        ui(e).addModulePresetList(PresetLibrary::kPatchListPath, PresetListType::kPatch);
        ui(e).rescanPresets(nullptr);
        const AM_Rect bounds{100, 0, 120, 200};
        auto* folders =
            dynamic_cast<AM_View_PresetManager*>(vm(e).createControl("PresetManager", &bounds));
        if (folders == nullptr)
            return nullptr;
        panel.pane->addControl(folders, kAllLayers, false);
        folders->setVisible(true, kAllLayers, false);
        folders->setEditMode(false);
        return folders;
    }
    static constexpr float kOnFirstFolder[2] = {140, 4};

    // The patch list's folders, shown by a folder list at (100, 0) in a
    // panel of the editor; null when it cannot be made.
    static AM_View_PresetManager* addFolderList(AEffect* e)
    {
        const Panel panel = buildPanel(vm(e), ui(e));
        return folderView(e, panel);
    }
};

TEST_F(PresetSaverEditorTest, AClickOnTheButtonSavesThePatchThroughTheForm)
{
    dir.makeDir(std::string(kPatches) + "/Pads");
    AEffect* e = openWithEditor();
    ASSERT_NE(e, nullptr);
    const Panel panel = buildPanel(vm(e), ui(e));
    ui(e).addModulePresetList(PresetLibrary::kPatchListPath, PresetListType::kPatch);
    ui(e).rescanPresets(nullptr);
    ui(e).setCurrentFolder(ui(e).getPresetFolders(nullptr)->findByName("Pads"), nullptr);
    const AM_Rect bounds{100, 100, 60, 14};
    AM_ViewControl* button = vm(e).createControl("PresetSaver", &bounds);
    ASSERT_NE(button, nullptr);
    panel.pane->addControl(button, kAllLayers, false);
    button->setVisible(true, kAllLayers, false);
    button->setEditMode(false);
    idle(e);

    post(e, platform::WindowEventKind::ButtonDown, 110, 106);
    post(e, platform::WindowEventKind::ButtonUp, 110, 106);
    idle(e);
    // The name field starts with the current preset's name: cleared, then typed.
    for (int i = 0; i < 8; ++i)
        key(e, platform::kVirtualKeyBack);
    for (char c : std::string("Night"))
        key(e, platform::kVirtualKeyNone, uint32_t(c));
    key(e, platform::kVirtualKeyReturn);
    idle(e);
    EXPECT_TRUE(dir.exists(std::string(kPatches) + "/Pads/Night.h2p"));
    EXPECT_STREQ(ui(e).getCurrentPresetName(nullptr), "Night");
}

TEST_F(PresetSaverEditorTest, ADropThatBringsInNoPresetIsToldInTheNotice)
{
    dir.makeDir(std::string(kPatches) + "/Pads");
    dir.writeFile("secret", "root:x:0:0:secret\n");
    ASSERT_EQ(::symlink(dir.file("secret").c_str(), dir.file("shadow.h2p").c_str()), 0);
    AEffect* e = openWithEditor();
    ASSERT_NE(e, nullptr);
    AM_View_PresetManager* folders = addFolderList(e);
    ASSERT_NE(folders, nullptr);
    const float onFirstFolder[2] = {140, 4};
    ASSERT_NE(folders->folderAtPoint(onFirstFolder), nullptr);

    testsupport::TraceCapture trace;
    const std::string files = dir.file("shadow.h2p") + "\n" + dir.file("secret");
    folders->dropData(onFirstFolder, 0, AM_View_PresetManager::kDropKindFiles,
                      uint32_t(files.size()), files.c_str());
    importDrop(*folders);
    EXPECT_TRUE(trace.contains("Presets not imported: 2 of the 2 dropped files were not imported. "
                               "The first: \"shadow.h2p\" is a link; only files themselves are "
                               "taken."))
        << trace.text();
    EXPECT_FALSE(dir.exists(std::string(kPatches) + "/shadow.h2p"));

    // A preset file far larger than any preset is refused unread (a sparse
    // file: nothing of it on the disk).
    dir.writeFile("Huge.h2p", "#AM=KestanK4\n");
    const std::string huge = dir.file("Huge.h2p");
    std::filesystem::resize_file(std::filesystem::path(std::u8string(huge.begin(), huge.end())),
                                 uint64_t(63) << 20);
    folders->dropData(onFirstFolder, 0, AM_View_PresetManager::kDropKindFiles,
                      uint32_t(huge.size()), huge.c_str());
    importDrop(*folders);
    EXPECT_TRUE(trace.contains("Presets not imported: The dropped file was not imported: "
                               "\"Huge.h2p\" is larger than the 256 KiB a preset may have."))
        << trace.text();
    EXPECT_FALSE(dir.exists(std::string(kPatches) + "/Huge.h2p"));
}

// A drop longer than an import reads is cut at its last whole line: what is
// left of a path cut short never brings in the file it happens to name.
TEST_F(PresetSaverEditorTest, ADropCutShortNeverImportsWhatACutPathNames)
{
    dir.writeFile("Bass.h2p", "#AM=KestanK4\n#Vers=10020\n");
    AEffect* e = openWithEditor();
    ASSERT_NE(e, nullptr);
    AM_View_PresetManager* folders = addFolderList(e);
    ASSERT_NE(folders, nullptr);
    // A first line too long to be a path fills the text up to the point
    // where the cut leaves ".../Bass.h2p" of ".../Bass.h2p.kept".
    const std::string cutTo = dir.file("Bass.h2p");
    const size_t fill = ModulePresetList::kMaxImportListBytes - cutTo.size() - 1;
    const std::string text = "/" + std::string(fill - 1, 'x') + "\n" + cutTo + ".kept";
    testsupport::TraceCapture trace;
    folders->dropData(kOnFirstFolder, 0, AM_View_PresetManager::kDropKindFiles,
                      uint32_t(text.size()), text.c_str());
    importDrop(*folders);
    EXPECT_FALSE(dir.exists(std::string(kPatches) + "/Bass.h2p"));
    EXPECT_TRUE(trace.contains("2 of the 2 dropped files were not imported")) << trace.text();
}

// The drag's source hears what the drop did: files from outside the
// library are copied whatever the keys (the source keeps its files), and
// "moved" is said only when every file taken moved between the library's
// folders.
TEST_F(PresetSaverEditorTest, ADropTellsItsSourceWhetherTheFilesWereCopiedOrMoved)
{
    const std::string state = "#AM=KestanK4\n#Vers=10020\n// ";
    dir.makeDir(std::string(kPatches) + "/Pads");
    dir.makeDir(std::string(kPatches) + "/Keys");
    dir.makeDir("outside");
    AEffect* e = openWithEditor();
    ASSERT_NE(e, nullptr);
    AM_View_PresetManager* folders = addFolderList(e);
    ASSERT_NE(folders, nullptr);
    idle(e);
    // The drop goes onto "Pads", wherever the list shows it.
    int padsY = -1;
    for (int y = 1; y < 200 && padsY < 0; y += 2) {
        const float point[2] = {140, float(y)};
        const PresetFolder* f = folders->folderAtPoint(point);
        if (f != nullptr && std::string(f->name()) == "Pads")
            padsY = y;
    }
    ASSERT_GE(padsY, 0);

    using platform::DropResult;
    struct Row {
        const char* name;
        std::vector<std::string> files; // written, then dropped
        int modifiers;
        DropResult heard;
        std::vector<std::string> gone; // of the files, those no longer there
    };
    const std::string keys = std::string(kPatches) + "/Keys/";
    const Row rows[] = {
        {"from outside", {"outside/A.h2p"}, 0, DropResult::Copied, {}},
        {"from another folder", {keys + "B.h2p"}, 0, DropResult::Moved, {keys + "B.h2p"}},
        {"from another folder, copied", {keys + "C.h2p"}, platform::kModifierControl,
         DropResult::Copied, {}},
        {"from both", {"outside/D.h2p", keys + "E.h2p"}, 0, DropResult::Copied, {keys + "E.h2p"}},
        {"from the folder itself", {std::string(kPatches) + "/Pads/F.h2p"}, 0, DropResult::Refused,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string list;
        for (const std::string& file : row.files) {
            dir.writeFile(file, state + file + "\n");
            list += dir.file(file) + "\n";
        }
        ui(e).rescanPresets(nullptr);
        idle(e);
        ASSERT_TRUE(win(e).dropHere(140, padsY, row.modifiers,
                                    AM_encodePrivateData(kAM_DragKindPatchList, list.c_str(),
                                                         kAM_DragLengthOfText)));
        EXPECT_EQ(win(e).dropResult(), DropResult::Pending);
        // The import runs a step an idle call.
        for (int tick = 0; tick < kMostTicks && win(e).dropResult() == DropResult::Pending; ++tick)
            idle(e);
        EXPECT_EQ(win(e).dropResult(), row.heard);
        for (const std::string& file : row.files) {
            const bool gone =
                std::find(row.gone.begin(), row.gone.end(), file) != row.gone.end();
            EXPECT_EQ(dir.exists(file), !gone) << file;
        }
    }
}

// The imports of one editor session have a budget: the drop that reaches it
// brings in what fits, and every later drop is refused with a notice.
TEST_F(PresetSaverEditorTest, DropsPastTheSessionsImportBudgetAreRefusedWithANotice)
{
    dir.makeDir(std::string(kPatches) + "/Pads");
    dir.writeFile("One.h2p", "#AM=KestanK4\n// one\n");
    dir.writeFile("Two.h2p", "#AM=KestanK4\n// two\n");
    AEffect* e = openWithEditor();
    ASSERT_NE(e, nullptr);
    const Panel panel = buildPanel(vm(e), ui(e));
    AM_View_PresetManager* folders = folderView(e, panel);
    ASSERT_NE(folders, nullptr);
    ASSERT_NE(folders->folderAtPoint(kOnFirstFolder), nullptr);
    vm(e).importTally().files = ModulePresetList::kMaxSessionImportFiles - 1;

    testsupport::TraceCapture trace;
    const std::string files = dir.file("One.h2p") + "\n" + dir.file("Two.h2p");
    folders->dropData(kOnFirstFolder, 4, AM_View_PresetManager::kDropKindFiles,
                      uint32_t(files.size()), files.c_str());
    importDrop(*folders);
    EXPECT_EQ(vm(e).getDropOutcome(), kDropCopied);
    EXPECT_TRUE(dir.exists(std::string(kPatches) + "/One.h2p"));
    EXPECT_FALSE(dir.exists(std::string(kPatches) + "/Two.h2p"));
    EXPECT_TRUE(trace.contains("\"Two.h2p\" was not taken: this editor has imported as many "
                               "files as it may"))
        << trace.text();
    EXPECT_EQ(vm(e).importTally().files, ModulePresetList::kMaxSessionImportFiles);

    vm(e).setDropOutcome(kDropRefused);
    folders->dropData(kOnFirstFolder, 4, AM_View_PresetManager::kDropKindFiles,
                      uint32_t(files.size()), files.c_str());
    EXPECT_FALSE(folders->hasPendingDrop());
    EXPECT_EQ(vm(e).getDropOutcome(), kDropRefused);
    EXPECT_TRUE(trace.contains("This editor has imported as many presets as it may"))
        << trace.text();
    EXPECT_FALSE(dir.exists(std::string(kPatches) + "/Two.h2p"));
}

// The editor's menus shown as the system's, answered as the test scripts.
platform::HeadlessMenuPresenter g_menus;

std::unique_ptr<platform::EditorWindow> openWithScriptedMenus(uintptr_t parent, int width,
                                                              int height)
{
    auto window = openHeadless(parent, width, height);
    static_cast<platform::HeadlessEditorWindow&>(*window).setNativeMenus(&g_menus);
    return window;
}

// Each way the user loads a preset in the editor, onto a preset that
// cannot be loaded (a pipe; on Windows a file too large to be a preset):
// the notice names it, once, and the sound and the names shown stay those
// of the preset before.
TEST_F(PresetSaverEditorTest, EveryWayOfLoadingAPresetTellsOfOneThatCannotBeLoaded)
{
    dir.makeDir(std::string(kPatches) + "/Pads");
    AM_setEditorWindowOpener(&openWithScriptedMenus);
    AEffect* e = openWithEditor();
    ASSERT_NE(e, nullptr);
    const Panel panel = buildPanel(vm(e), ui(e));
    ASSERT_GE(panel.parameter, 0);
    win(e).setDragResult(platform::DragResult::Refused);
    ui(e).addModulePresetList(PresetLibrary::kPatchListPath, PresetListType::kPatch);
    ui(e).rescanPresets(nullptr);
    ui(e).setCurrentFolder(ui(e).getPresetFolders(nullptr)->findByName("Pads"), nullptr);

    // Air and Calm: the patch with the knob's parameter at two values; Bad
    // between them.
    const auto savePatch = [&](char* name, float v) {
        ui(e).setParameterValue(panel.parameter, &v);
        process(e);
        ASSERT_EQ(ui(e).savePreset(name, nullptr, true), PresetSaveResult::kSaved) << name;
    };
    char air[] = "Air";
    char calm[] = "Calm";
    savePatch(air, 0.2f);
    savePatch(calm, 0.8f);
    const std::string bad = dir.file(std::string(kPatches) + "/Pads/Bad.h2p");
#ifdef _WIN32
    dir.writeFile(std::string(kPatches) + "/Pads/Bad.h2p", "#AM=KestanK4\n");
    std::filesystem::resize_file(std::filesystem::path(std::u8string(bad.begin(), bad.end())),
                                 uint64_t(kMaxPresetFileBytes) + 1);
#else
    ASSERT_EQ(::mkfifo(bad.c_str(), 0644), 0);
#endif
    ui(e).refreshCurrentFolder(nullptr);

    const auto place = [&](const char* type, const AM_Rect& bounds) {
        AM_ViewControl* c = vm(e).createControl(type, &bounds);
        if (c == nullptr)
            return c;
        panel.pane->addControl(c, kAllLayers, false);
        c->setVisible(true, kAllLayers, false);
        c->setEditMode(false);
        return c;
    };
    auto* list = dynamic_cast<AM_View_PresetSelector*>(place("PresetSelector", {100, 0, 150, 100}));
    ASSERT_NE(list, nullptr);
    list->setPresetListName(PresetLibrary::kPatchListPath);
    place("InfoDisplay", {100, 120, 150, 20});
    place("PresetSaver", {100, 150, 60, 14});
    auto* next = dynamic_cast<AM_View_Button*>(place("Button On-Off", {180, 150, 30, 14}));
    auto* previous = dynamic_cast<AM_View_Button*>(place("Button On-Off", {220, 150, 30, 14}));
    ASSERT_TRUE(next != nullptr && previous != nullptr);
    next->setAction(kActionNextPreset, "next");
    previous->setAction(kActionPreviousPreset, "previous");
    idle(e);

    // The list's rows, in the folder's order, at the middle of each.
    const auto rowOf = [&](const char* name) {
        int row = 0;
        for (PresetListItem* i = ui(e).getPresetItems(nullptr); i != nullptr; i = i->next(), ++row)
            if (std::string(i->name()) == name)
                return 8 + 16 * row;
        return -1;
    };
    ASSERT_EQ(rowOf("Bad"), 24) << "between Air and Calm";
    const auto click = [&](int x, int y, int modifiers = 0) {
        post(e, platform::WindowEventKind::ButtonDown, x, y, platform::PointerButton::Primary,
             modifiers);
        post(e, platform::WindowEventKind::ButtonUp, x, y, platform::PointerButton::Primary,
             modifiers);
        idle(e);
    };
    const auto key = [&](int virtualKey) {
        PresetSaverEditorTest::key(e, virtualKey);
        idle(e);
    };

    struct Way {
        const char* name;
        const char* from;
        std::function<void()> load;
    };
    const Way ways[] = {
        {"a click on its row", "Air", [&] { click(120, rowOf("Bad")); }},
        {"the next key in the list", "Air",
         [&] {
             click(120, rowOf("Air"));
             key(platform::kVirtualKeyDown);
         }},
        {"the previous key in the list", "Calm",
         [&] {
             click(120, rowOf("Calm"));
             key(platform::kVirtualKeyUp);
         }},
        {"the next-preset button", "Air", [&] { click(190, 156); }},
        {"the previous-preset button", "Calm", [&] { click(230, 156); }},
        {"the info display's menu", "Air",
         [&] {
             g_menus.choosePath({"Bad"});
             click(120, 130);
         }},
        {"the preset button's save and step on", "Air",
         [&] { click(120, 156, platform::kModifierAlt | platform::kModifierShift); }},
        {"the preset button's save and step back", "Calm",
         [&] { click(120, 156, platform::kModifierAlt | platform::kModifierControl); }},
    };
    AM_EditorSurface& surface = ed(e).editorSurface();
    std::vector<float> sounds;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(ui(e).loadPreset(ui(e).doesPresetExist(way.from, "h2p", nullptr), nullptr),
                  PresetLoadResult::kLoaded);
        process(e);
        idle(e);
        const float sound = value(e, panel.parameter);
        sounds.push_back(sound);
        char program[kVstMaxProgNameLen + 1] = {};
        dispatch(e, effGetProgramName, 0, 0, program);
        ASSERT_STREQ(program, way.from);
        testsupport::TraceCapture trace;

        way.load();
        for (int i = 0; i < 4; ++i)
            idle(e);
        process(e);
        EXPECT_EQ(trace.count("Preset not loaded: "), 1) << trace.text();
        EXPECT_TRUE(surface.noticeUp());
        EXPECT_EQ(surface.noticeTitle(), "Preset not loaded");
        EXPECT_EQ(surface.noticeText().rfind("\"Bad.h2p\" ", 0), 0u) << surface.noticeText();
        EXPECT_STREQ(ui(e).getCurrentPresetName(nullptr), way.from);
        EXPECT_EQ(value(e, panel.parameter), sound);
        std::memset(program, 0, sizeof program);
        dispatch(e, effGetProgramName, 0, 0, program);
        EXPECT_STREQ(program, way.from);
        surface.closeNotice();
    }
    // The two presets sound apart: a load of the wrong one would have shown.
    EXPECT_NE(sounds.front(), sounds[2]);
}

} // namespace

} // namespace AM_PresetSaverEditor_test
