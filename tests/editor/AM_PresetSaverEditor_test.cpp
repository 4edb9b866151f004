// The preset button in the editor over a headless window: a click on an
// unbound button opens the save form, and the name typed there saves the
// whole patch into the current folder of the patch list.

#include "EditorFixture.h"

#include "TraceCapture.h"
#include "gui/controls/AM_View_PresetManager.h"
#include "presets/folders/PresetFileFilters.h"

#include <unistd.h>

#include <string>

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
    AM_View_PresetManager* folderView(AEffect* e, const Panel& panel)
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
    const Panel panel = buildPanel(vm(e), ui(e));
    ui(e).addModulePresetList(PresetLibrary::kPatchListPath, PresetListType::kPatch);
    ui(e).rescanPresets(nullptr);
    const AM_Rect bounds{100, 0, 120, 200};
    auto* folders =
        dynamic_cast<AM_View_PresetManager*>(vm(e).createControl("PresetManager", &bounds));
    ASSERT_NE(folders, nullptr);
    panel.pane->addControl(folders, kAllLayers, false);
    folders->setVisible(true, kAllLayers, false);
    folders->setEditMode(false);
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

} // namespace
