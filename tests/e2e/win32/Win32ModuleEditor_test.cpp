// The plug-in module, KestanK4.dll, in the project's test host under
// Windows (Wine in CI): its editor in the host's Win32 window, driven with
// input from the system (SendInput). It opens at the surface's size and
// looks as the Linux editor's first view does; a knob dragged reaches the
// host; the size switch's menu (the system's own) resizes the host's window
// and the editor's; a preset dragged onto a folder (OLE) moves there.
//
// Where a control is comes from the same surface opened by the test's own
// copy of the plug-in over an in-memory window, from a data folder made as
// the module's is.
#include "EditorFixture.h"
#include "GoldenImage.h"
#include "SurfaceData.h"
#include "Win32TestWindows.h"

#include "EditorSession.h"
#include "HostedPlugin.h"

#include "gui/controls/AM_View_PresetManager.h"
#include "gui/controls/AM_View_PresetSelector.h"
#include "gui/graphics/text/AM_FontSettings.h"
#include "platform/win32/Win32Text.h"
#include "presets/folders/PresetFolder.h"
#include "presets/folders/PresetListItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace Win32ModuleEditor_test {

namespace {

using namespace editortest;
using win32test::mouseButton;
using win32test::pointerTo;

namespace fs = std::filesystem;

constexpr int kBlockFrames = 512;

class ModuleEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        // The default face is chosen once a process: from this test's folder.
        AM_FontSettings::reset();
        EditorTest::SetUp();
        surfacetest::populateDataFolder(dir.file("KestanK4.data"));
        dir.makeDir("module");
        surfacetest::populateDataFolder(moduleData());
        fs::copy_file(KK_PLUGIN_MODULE, dir.file("module/KestanK4.dll"));
    }
    void TearDown() override
    {
        if (session_)
            session_->close();
        session_.reset();
        module_.unload();
        EditorTest::TearDown();
        AM_FontSettings::reset();
    }

    std::string moduleData() const { return dir.file("module/KestanK4.data"); }

    // The surface as the test's own copy of the plug-in opens it.
    AEffect* layout()
    {
        AEffect* e = openWithEditor();
        EXPECT_NE(e, nullptr);
        if (e != nullptr) {
            process(e);
            idle(e);
        }
        return e;
    }

    // The module in the test host, played for a block (what its start-up
    // files set reaches the engine, as in a host that plays), its editor
    // open in the host's window and idled until it has drawn.
    // The module loaded and started, its editor not open.
    bool loadModule()
    {
        std::string error;
        if (!module_.load(dir.file("module/KestanK4.dll"), vsthost::HostSettings{}, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        module_.start();
        return true;
    }
    // The centre of the size switch in the editor's window, from the test's
    // own copy of the surface; false when the surface has none.
    bool sizeSwitchCentre(int& x, int& y)
    {
        AEffect* e = layout();
        AM_ViewControl* found =
            e != nullptr ? vm(e).findControl(vm(e).getRootView(), "GuiSize") : nullptr;
        if (found != nullptr)
            surfacetest::centreOf(vm(e), found, x, y);
        return found != nullptr;
    }
    bool openModule()
    {
        if (!loadModule())
            return false;
        std::string error;
        std::vector<std::vector<float>> in(size_t(std::max(module_.numInputs(), 0)),
                                           std::vector<float>(kBlockFrames));
        std::vector<std::vector<float>> out(size_t(std::max(module_.numOutputs(), 0)),
                                            std::vector<float>(kBlockFrames));
        std::vector<float*> inputs, outputs;
        for (auto& channel : in)
            inputs.push_back(channel.data());
        for (auto& channel : out)
            outputs.push_back(channel.data());
        module_.process(inputs.data(), outputs.data(), kBlockFrames);
        session_ = std::make_unique<vsthost::EditorSession>(module_);
        if (!session_->open(error)) {
            ADD_FAILURE() << error;
            return false;
        }
        host_ = reinterpret_cast<HWND>(session_->window()->nativeHandle());
        editor_ = ::GetWindow(host_, GW_CHILD);
        EXPECT_NE(editor_, nullptr) << "the editor is a child of the host's window";
        return editor_ != nullptr && session_->idle(kDrawingIdles, false);
    }
    // Idles the editor, as the host's loop does, until done() says so.
    bool idleUntil(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + win32test::kPatience;
        while (std::chrono::steady_clock::now() < until) {
            session_->idle();
            if (done())
                return true;
            std::this_thread::sleep_for(win32test::kSlice);
        }
        return done();
    }
    void click(int x, int y)
    {
        pointerTo(editor_, x, y);
        mouseButton(MOUSEEVENTF_LEFTDOWN);
        mouseButton(MOUSEEVENTF_LEFTUP);
    }
    // The editor window's client size.
    SIZE editorClient() const
    {
        RECT r{};
        ::GetClientRect(editor_, &r);
        return SIZE{r.right, r.bottom};
    }
    // The top-left part of the host window as shown, compared with a
    // reference picture of the Linux editor's: text edges may differ a
    // little, a moved or missing control may not.
    std::string compareShown(const std::string& name, int width, int height)
    {
        std::vector<uint8_t> bgra;
        int shownWidth = 0;
        int shownHeight = 0;
        if (!session_->capture(bgra, shownWidth, shownHeight))
            return "the window's pixels could not be read";
        // With KK_EDITOR_SCREENSHOTS set to a folder, the window as PNG.
        if (const char* folder = std::getenv("KK_EDITOR_SCREENSHOTS"))
            testsupport::writePng(std::string(folder) + "/win32_" + name + ".png", bgra.data(),
                                  shownWidth, shownHeight, shownWidth * 4);
        if (shownWidth < width || shownHeight < height)
            return "the window is " + std::to_string(shownWidth) + " x " +
                   std::to_string(shownHeight);
        constexpr int kTolerance = 24;
        const int offPixels = width * height / 400;
        return testsupport::compareWithGolden(name, bgra.data(), width, height, shownWidth * 4,
                                              kTolerance, offPixels);
    }

    static constexpr int kDrawingIdles = 30;
    vsthost::HostedPlugin module_;
    std::unique_ptr<vsthost::EditorSession> session_;
    HWND host_ = nullptr;
    HWND editor_ = nullptr;
};

TEST_F(ModuleEditorTest, OpensInTheHostsWindowAtItsSizeAndLooksAsOnLinux)
{
    ASSERT_TRUE(openModule());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(session_->editorSize(width, height));
    EXPECT_EQ(session_->window()->width(), width);
    EXPECT_EQ(session_->window()->height(), height);
    const SIZE client = editorClient();
    EXPECT_EQ(client.cx, width);
    EXPECT_EQ(client.cy, height);
    EXPECT_TRUE(::IsWindowVisible(editor_));
    const std::string name = surfacetest::usingStandIn() ? "standin_z1" : "surface_z1";
    EXPECT_EQ(compareShown(name, width, height), "");
}

TEST_F(ModuleEditorTest, AKnobDraggedUpReachesTheHostAsOneEdit)
{
    AEffect* e = layout();
    ASSERT_NE(e, nullptr);
    AM_ViewControl* knob = surfacetest::controlFor(vm(e), ui(e), "Kestan", "Cutoff", "Knob");
    ASSERT_NE(knob, nullptr);
    int x = 0;
    int y = 0;
    surfacetest::centreOf(vm(e), knob, x, y);
    const int32_t published = ui(e).findParameter("Kestan", "Cutoff")->publishedIndex;
    ASSERT_GE(published, 0);

    ASSERT_TRUE(openModule());
    // From the bottom of its range, so the drag has room.
    module_.setParameter(published, 0.0f);
    session_->idle(kDrawingIdles, false);
    const auto automations = [&] {
        std::lock_guard<std::mutex> lock(module_.log().mutex);
        return static_cast<int>(std::count_if(
            module_.log().automation.begin(), module_.log().automation.end(),
            [&](const vsthost::HostLog::Automation& a) { return a.index == published; }));
    };
    pointerTo(editor_, x, y);
    mouseButton(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(idleUntil([&] { return ::GetCapture() == editor_; }))
        << "the press was the editor's";
    for (int step = 1; step <= 6; ++step) {
        const int before = automations();
        pointerTo(editor_, x, y - 10 * step);
        EXPECT_TRUE(idleUntil([&] { return automations() > before; })) << "step " << step;
    }
    mouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(idleUntil([&] { return module_.log().count(audioMasterEndEdit) > 0; }));
    EXPECT_EQ(module_.log().count(audioMasterBeginEdit), 1u);
    EXPECT_EQ(module_.log().count(audioMasterEndEdit), 1u);
    EXPECT_GT(module_.getParameter(published), 0.0f);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// What the helper thread found in the system's menu.
struct MenuChoice {
    std::string failure;
    std::wstring chosen;
};

// On a thread of its own while the menu's loop holds the editor's thread:
// waits for the menu window, finds the item whose text begins with prefix
// and clicks it.
std::thread chooseFromMenu(DWORD guiThread, std::wstring prefix, MenuChoice& result)
{
    return std::thread([guiThread, prefix, &result] {
        HWND menuWindow = nullptr;
        if (!win32test::waitFor(
                [&] { return (menuWindow = win32test::menuWindowOf(guiThread)) != nullptr; })) {
            result.failure = "no menu came up";
            return;
        }
        const auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        for (int i = 0; menu != nullptr && i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[128] = {};
            ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            if (std::wstring(text).rfind(prefix, 0) != 0)
                continue;
            RECT item{};
            if (!::GetMenuItemRect(menuWindow, menu, static_cast<UINT>(i), &item)) {
                result.failure = "the item's place is unknown";
                return;
            }
            result.chosen = text;
            win32test::pointerToScreen((item.left + item.right) / 2, (item.top + item.bottom) / 2);
            mouseButton(MOUSEEVENTF_LEFTDOWN);
            mouseButton(MOUSEEVENTF_LEFTUP);
            return;
        }
        result.failure = "no item of the menu begins so";
    });
}

// The size switch opens its menu; the size chosen there is asked of the
// host, whose window follows, and the editor's window with it; the frame is
// drawn at the new zoom.
TEST_F(ModuleEditorTest, TheSizeSwitchsMenuResizesTheHostsWindowAndTheEditors)
{
    int x = 0;
    int y = 0;
    const bool hasSwitch = sizeSwitchCentre(x, y);
    if (!hasSwitch && surfacetest::usingStandIn())
        GTEST_SKIP() << "the stand-in surface has no size switch";
    ASSERT_TRUE(hasSwitch);

    ASSERT_TRUE(openModule());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(session_->editorSize(width, height));
    MenuChoice choice;
    std::thread chooser = chooseFromMenu(::GetCurrentThreadId(), L"huge", choice);
    click(x, y);
    const int wantWidth = width * 2;
    const int wantHeight = height * 2;
    const bool resized = idleUntil([&] {
        return session_->window()->width() == wantWidth &&
               session_->window()->height() == wantHeight;
    });
    chooser.join();
    ASSERT_EQ(choice.failure, "");
    EXPECT_EQ(choice.chosen.rfind(L"huge", 0), 0u);
    ASSERT_TRUE(resized) << "the host's window is " << session_->window()->width() << " x "
                         << session_->window()->height();
    ASSERT_FALSE(session_->sizeRequests().empty());
    EXPECT_EQ(session_->sizeRequests().back(),
              std::to_string(wantWidth) + "x" + std::to_string(wantHeight));
    EXPECT_TRUE(idleUntil([&] {
        const SIZE client = editorClient();
        return client.cx == wantWidth && client.cy == wantHeight;
    }));
    int editorWidth = 0;
    int editorHeight = 0;
    ASSERT_TRUE(session_->editorSize(editorWidth, editorHeight));
    EXPECT_EQ(editorWidth, wantWidth);
    EXPECT_EQ(editorHeight, wantHeight);
    session_->idle(kDrawingIdles, false);
    if (!surfacetest::usingStandIn()) {
        EXPECT_EQ(compareShown("surface_z2_corner", 640, 400), "");
    }
}

// A preset of the list pressed, dragged onto another folder of the folder
// tree and let go there: all of it queued before the editor sees the press,
// as a quick hand does it. The editor's drag (OLE's loop) drops on its own
// window and the folder takes the preset.
TEST_F(ModuleEditorTest, APresetDraggedOntoAFolderMovesThere)
{
    AEffect* e = layout();
    ASSERT_NE(e, nullptr);
    AM_ViewControl* root = vm(e).getRootView();
    auto* folders = dynamic_cast<AM_View_PresetManager*>(vm(e).findControl(root, "PresetFolders"));
    auto* presets = dynamic_cast<AM_View_PresetSelector*>(vm(e).findControl(root, "PresetList"));
    if ((folders == nullptr || presets == nullptr) && surfacetest::usingStandIn())
        GTEST_SKIP() << "the stand-in surface has no preset browser";
    ASSERT_NE(folders, nullptr);
    ASSERT_NE(presets, nullptr);
    const float zoom = vm(e).getZoom();
    // The first preset listed, and the first other folder of the tree.
    const AM_Rect list = presets->getBounds();
    float at[2] = {list.x + list.w * 0.5f, list.y + AM_View_PresetSelector::kRowHeight * 0.5f};
    PresetListItem* preset = presets->itemAtPoint(at);
    ASSERT_NE(preset, nullptr);
    PresetFolder* from = ui(e).getCurrentFolder(nullptr);
    ASSERT_NE(from, nullptr);
    const AM_Rect tree = folders->getBounds();
    PresetFolder* to = nullptr;
    float toAt[2] = {tree.x + 40.0f, 0.0f};
    for (float rowY = tree.y + AM_View_PresetManager::kRowHeight * 0.5f; rowY < tree.y + tree.h;
         rowY += AM_View_PresetManager::kRowHeight) {
        toAt[1] = rowY;
        PresetFolder* folder = folders->folderAtPoint(toAt);
        if (folder != nullptr && folder != from && folder->depth() == from->depth()) {
            to = folder;
            break;
        }
    }
    ASSERT_NE(to, nullptr) << "no other folder in the tree";
    const std::string file = std::string(preset->name()) + "." + preset->extension();
    const fs::path library = fs::path(moduleData()) / "Presets" / "KestanK4";
    const fs::path source = library / from->name() / file;
    const fs::path target = library / to->name() / file;
    ASSERT_TRUE(fs::exists(source)) << source;
    ASSERT_FALSE(fs::exists(target)) << target;

    ASSERT_TRUE(openModule());
    pointerTo(editor_, int(at[0] * zoom), int(at[1] * zoom));
    mouseButton(MOUSEEVENTF_LEFTDOWN);
    pointerTo(editor_, int(at[0] * zoom) - 12, int(at[1] * zoom) + 3);
    pointerTo(editor_, int(toAt[0] * zoom) + 6, int(toAt[1] * zoom));
    pointerTo(editor_, int(toAt[0] * zoom), int(toAt[1] * zoom));
    mouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(idleUntil([&] { return fs::exists(target) && !fs::exists(source); }))
        << source << " -> " << target;
}

// The host's windows a host's own window holds (the editor's, while open).
int childWindows(HWND parent)
{
    int count = 0;
    ::EnumChildWindows(
        parent,
        [](HWND, LPARAM data) -> BOOL {
            ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// Whether the module's editor window class is registered now.
bool editorClassRegistered(HMODULE module)
{
    wchar_t name[64] = {};
    std::swprintf(name, 64, L"Orlen.window.%p", static_cast<void*>(module));
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    return ::GetClassInfoExW(module, name, &info) != 0;
}

TEST_F(ModuleEditorTest, OpeningAndClosingManyTimesLeavesNothingBehind)
{
    ASSERT_TRUE(openModule());
    const HMODULE module = ::GetModuleHandleW(L"KestanK4.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(editorClassRegistered(module));
    module_.dispatch(effEditClose);
    EXPECT_EQ(childWindows(host_), 0);
    EXPECT_FALSE(editorClassRegistered(module)) << "unregistered with the last editor";
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(module_.dispatch(effEditOpen, 0, 0, host_), 1);
        session_->idle();
        module_.dispatch(effEditClose);
    }
    EXPECT_EQ(childWindows(host_), 0);
    EXPECT_FALSE(editorClassRegistered(module));
    // Opened again for the session's own close.
    ASSERT_EQ(module_.dispatch(effEditOpen, 0, 0, host_), 1);
    EXPECT_EQ(childWindows(host_), 1);
}

TEST_F(ModuleEditorTest, TheHostDestroyingItsWindowBeforeClosingTheEditorIsSafe)
{
    ASSERT_TRUE(openModule());
    ::DestroyWindow(host_);
    EXPECT_FALSE(session_->idle()) << "the host's window is gone";
    for (int i = 0; i < 5; ++i)
        module_.dispatch(effEditIdle);
    session_->close();
    // The module opens its editor again in a new window.
    session_ = std::make_unique<vsthost::EditorSession>(module_);
    std::string error;
    ASSERT_TRUE(session_->open(error)) << error;
    EXPECT_TRUE(session_->idle(kDrawingIdles, false));
}


// A host loads the module, shows its editor until it has drawn, closes it
// and unloads the module, on the calling thread; "" when all went well.
std::string showEditorOnceAndUnload(const std::string& path)
{
    vsthost::HostedPlugin plugin;
    std::string error;
    if (!plugin.load(path, vsthost::HostSettings{}, error))
        return "load: " + error;
    if (::GetModuleHandleW(L"KestanK4.dll") == nullptr)
        return "the module is not found by its name";
    {
        vsthost::EditorSession session(plugin);
        if (!session.open(error))
            return "open: " + error;
        if (!session.idle(30, false))
            return "the editor's window went away";
        session.close();
    }
    plugin.unload();
    return "";
}

// Once unloaded the module is gone from the process, so a host can replace
// or delete its file; on a host's own editor thread, that thread ends
// after the unload as any other does (nothing of the module's runs at its
// exit).
TEST_F(ModuleEditorTest, TheModuleUnloadsAfterItsEditorHasDrawnOnTheMainThreadAndOnAnother)
{
    const std::string path = dir.file("module/KestanK4.dll");

    EXPECT_EQ(showEditorOnceAndUnload(path), "");
    EXPECT_EQ(::GetModuleHandleW(L"KestanK4.dll"), nullptr) << "unloaded on the main thread";

    struct Run {
        std::string path;
        std::string failure = "did not run";
    } run{path};
    const HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](void* data) -> DWORD {
            auto* r = static_cast<Run*>(data);
            r->failure = showEditorOnceAndUnload(r->path);
            return 0;
        },
        &run, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Bounded only so that a hang fails the test instead of stopping it.
    const DWORD waited =
        ::WaitForSingleObject(thread, DWORD(std::chrono::milliseconds(win32test::kPatience).count()));
    ::CloseHandle(thread);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the host's editor thread did not end";
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(::GetModuleHandleW(L"KestanK4.dll"), nullptr) << "unloaded on another thread";
}

// The kernel handles the process holds: the system's count, or where it
// keeps none (Wine answers 0) those of the system's list of every process's
// handles that are this process's. -1 when neither can be had.
long processHandles()
{
    DWORD count = 0;
    if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count > 0)
        return long(count);
    struct Entry {
        void* object;
        ULONG_PTR process;
        ULONG_PTR handle;
        ULONG access;
        USHORT backTrace;
        USHORT type;
        ULONG attributes;
        ULONG reserved;
    };
    struct List {
        ULONG_PTR count;
        ULONG_PTR reserved;
        Entry entries[1];
    };
    constexpr ULONG kExtendedHandleInformation = 64;
    constexpr LONG kLengthMismatch = LONG(0xC0000004);
    using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"),
                                                 "NtQuerySystemInformation")));
    if (query == nullptr)
        return -1;
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        ULONG length = 0;
        const LONG status = query(kExtendedHandleInformation, buffer.data(),
                                  ULONG(buffer.size()), &length);
        if (status == kLengthMismatch && buffer.size() < (size_t(1) << 28)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0)
            return -1;
        break;
    }
    const auto* list = reinterpret_cast<const List*>(buffer.data());
    const ULONG_PTR self = ::GetCurrentProcessId();
    long mine = 0;
    for (ULONG_PTR i = 0; i < list->count; ++i)
        mine += list->entries[i].process == self ? 1 : 0;
    return mine;
}

// A host that loads the module, makes an instance, shows its editor, closes
// and unloads it, again and again on one thread, keeps no handle of it:
// neither the thread library's record of the thread (made by the module's
// first guarded static) nor anything else.
TEST_F(ModuleEditorTest, LoadingAndUnloadingAgainAndAgainLeavesNoHandlesBehind)
{
    const std::string path = dir.file("module/KestanK4.dll");
    // The first time loads what the process keeps once: the system's own
    // DLLs, OLE, the fonts.
    ASSERT_EQ(showEditorOnceAndUnload(path), "");
    const long before = processHandles();
    ASSERT_GT(before, 0);
    constexpr int kCycles = 8;
    for (int i = 0; i < kCycles; ++i)
        ASSERT_EQ(showEditorOnceAndUnload(path), "") << "cycle " << i;
    // A leak keeps at least one handle a cycle; the system's own workers
    // may hold one or two more or fewer at any moment.
    EXPECT_LT(processHandles() - before, kCycles / 2);
}

// Runs a program of the build (it lies beside this test) with arguments, as
// a user runs it from a command prompt, and waits for it: its exit status,
// or a failure.
struct ProgramRun {
    std::string failure;
    DWORD status = 1;
};
ProgramRun runBesideTest(const std::wstring& program, const std::wstring& arguments)
{
    ProgramRun run;
    wchar_t self[MAX_PATH] = {};
    if (::GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) {
        run.failure = "this test's path is unknown";
        return run;
    }
    std::wstring path(self);
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + program;
    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        run.failure = "the program did not start";
        return run;
    }
    ::CloseHandle(process.hThread);
    // Bounded only so that a hang fails the test instead of stopping it.
    const DWORD waited = ::WaitForSingleObject(
        process.hProcess, DWORD(std::chrono::milliseconds(win32test::kPatience).count()));
    ::GetExitCodeProcess(process.hProcess, &run.status);
    if (waited != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 1);
        run.failure = "the program did not end";
    }
    ::CloseHandle(process.hProcess);
    return run;
}

// A quoted command-line argument of a UTF-8 path.
std::wstring quoted(const std::string& path)
{
    return L"\"" + platform::win32::toWide(path) + L"\"";
}

// A folder named in scripts no single code page holds.
const char* const kAnyScriptName = "J\xC3\xB6rg \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC";

// The project's test host, run as a user runs it from a command prompt, on
// the module in a folder named in scripts no single code page holds: it
// loads the module and saves the program where it is told.
TEST_F(ModuleEditorTest, TheTestHostTakesPathsInAnyScriptFromItsCommandLine)
{
    // Made under a plain name (the fixture's helpers take narrow paths),
    // then renamed.
    dir.makeDir("plain");
    surfacetest::populateDataFolder(dir.file("plain/KestanK4.data"));
    fs::copy_file(KK_PLUGIN_MODULE, dir.file("plain/KestanK4.dll"));
    const std::string folder = dir.file(kAnyScriptName);
    ASSERT_TRUE(::MoveFileW(platform::win32::toWide(dir.file("plain")).c_str(),
                            platform::win32::toWide(folder).c_str()));
    const std::string saved = folder + "/Zustand \xC3\xBC.fxp";

    const ProgramRun run =
        runBesideTest(L"kk-vsthost.exe", L"--plugin " + quoted(folder + "/KestanK4.dll") +
                                             L" --save-program " + quoted(saved));
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.status, 0u);
    EXPECT_NE(::GetFileAttributesW(platform::win32::toWide(saved).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the program was saved";
}

// The test host's screenshot of the editor and the image maker's images go
// into folders named in any script.
TEST_F(ModuleEditorTest, TheScreenshotAndTheImagesAreWrittenIntoFoldersNamedInAnyScript)
{
    dir.makeDir("plain");
    const std::string folder = dir.file(kAnyScriptName);
    ASSERT_TRUE(::MoveFileW(platform::win32::toWide(dir.file("plain")).c_str(),
                            platform::win32::toWide(folder).c_str()));
    const std::string shot = folder + "/Bild \xC3\xA4.png";
    ProgramRun run = runBesideTest(
        L"kk-vsthost.exe", L"--plugin " + quoted(dir.file("module/KestanK4.dll")) +
                               L" --editor --idles 10 --screenshot " + quoted(shot));
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.status, 0u);
    EXPECT_NE(::GetFileAttributesW(platform::win32::toWide(shot).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the screenshot was written";

    const std::string images = folder + "/Images";
    run = runBesideTest(L"kk-imagemaker.exe", L"--out " + quoted(images));
    ASSERT_EQ(run.failure, "");
    EXPECT_EQ(run.status, 0u);
    EXPECT_NE(::GetFileAttributesW(platform::win32::toWide(images + "/Animations").c_str()),
              INVALID_FILE_ATTRIBUTES)
        << "the images were drawn";
}

// A host that does not size its windows for the editor (it does not answer
// canHostDo "sizeWindow"), with the editor in a window that fills its
// frame window's client area: both grow to show the whole editor.
TEST_F(ModuleEditorTest, InAHostThatDoesNotSizeItsWindowsTheWindowsAroundTheEditorGrow)
{
    ASSERT_TRUE(loadModule());
    const HWND frame =
        ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 320,
                          240, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(frame, nullptr);
    RECT client{};
    ::GetClientRect(frame, &client);
    const HWND inner = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                         client.right, client.bottom, frame, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(inner, nullptr);

    EXPECT_EQ(module_.dispatch(effEditOpen, 0, 0, inner), 1);
    ERect* rect = nullptr;
    module_.dispatch(effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    ASSERT_GT(width, client.right) << "the editor is larger than the host's window";
    RECT innerClient{};
    ::GetClientRect(inner, &innerClient);
    RECT frameClient{};
    ::GetClientRect(frame, &frameClient);
    module_.dispatch(effEditClose);
    ::DestroyWindow(frame);
    EXPECT_EQ(innerClient.right, width);
    EXPECT_EQ(innerClient.bottom, height);
    EXPECT_EQ(frameClient.right, width) << "the frame window shows the whole editor";
    EXPECT_EQ(frameClient.bottom, height);
}

// A host whose editor window is its own top-level window, which it does not
// size for the editor: the window grows so that its client area shows the
// whole editor, when it opens and at every size the size switch chooses.
TEST_F(ModuleEditorTest, InAHostsOwnWindowThatItDoesNotSizeTheWholeEditorShows)
{
    int x = 0;
    int y = 0;
    const bool hasSwitch = sizeSwitchCentre(x, y);
    if (!hasSwitch && surfacetest::usingStandIn())
        GTEST_SKIP() << "the stand-in surface has no size switch";
    ASSERT_TRUE(hasSwitch);

    ASSERT_TRUE(loadModule());
    host_ = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 320,
                              240, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host_, nullptr);
    ASSERT_EQ(module_.dispatch(effEditOpen, 0, 0, host_), 1);
    editor_ = ::GetWindow(host_, GW_CHILD);
    ASSERT_NE(editor_, nullptr);
    const auto shown = [&](int& width, int& height) {
        ERect* rect = nullptr;
        module_.dispatch(effEditGetRect, 0, 0, &rect);
        width = rect != nullptr ? rect->right - rect->left : 0;
        height = rect != nullptr ? rect->bottom - rect->top : 0;
        RECT client{};
        ::GetClientRect(host_, &client);
        RECT placed{};
        ::GetWindowRect(editor_, &placed);
        ::MapWindowPoints(HWND_DESKTOP, host_, reinterpret_cast<POINT*>(&placed), 2);
        return placed.left == 0 && placed.top == 0 && client.right == width &&
               client.bottom == height && placed.right == width && placed.bottom == height;
    };
    int width = 0;
    int height = 0;
    EXPECT_TRUE(shown(width, height)) << "the editor is " << width << " x " << height;
    EXPECT_GT(width, 320);

    MenuChoice choice;
    std::thread chooser = chooseFromMenu(::GetCurrentThreadId(), L"huge", choice);
    click(x, y);
    const int wantWidth = width * 2;
    const auto until = std::chrono::steady_clock::now() + win32test::kPatience;
    bool grown = false;
    while (!grown && std::chrono::steady_clock::now() < until) {
        win32test::serveMessages();
        module_.dispatch(effEditIdle);
        grown = shown(width, height) && width == wantWidth;
        std::this_thread::sleep_for(win32test::kSlice);
    }
    chooser.join();
    ASSERT_EQ(choice.failure, "");
    module_.dispatch(effEditClose);
    ::DestroyWindow(host_);
    EXPECT_TRUE(grown) << "the editor is " << width << " x " << height;
}

// A host asks the editor's size before it opens it and makes its window so:
// the editor opens at that size.
TEST_F(ModuleEditorTest, TheSizeAnsweredBeforeOpeningIsTheSizeTheEditorOpensAt)
{
    ASSERT_TRUE(loadModule());
    ERect* rect = nullptr;
    ASSERT_EQ(module_.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    RECT outer{0, 0, width, height};
    ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    host_ = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host_, nullptr);
    ASSERT_EQ(module_.dispatch(effEditOpen, 0, 0, host_), 1);
    rect = nullptr;
    module_.dispatch(effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, width);
    EXPECT_EQ(rect->bottom - rect->top, height);
    RECT client{};
    ::GetClientRect(host_, &client);
    module_.dispatch(effEditClose);
    ::DestroyWindow(host_);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
}

// A host that can size windows refuses the size the size switch asks for:
// its window and the editor's keep their size.
TEST_F(ModuleEditorTest, ASizeTheHostRefusesLeavesTheEditorsWindowAsItWas)
{
    int x = 0;
    int y = 0;
    const bool hasSwitch = sizeSwitchCentre(x, y);
    if (!hasSwitch && surfacetest::usingStandIn())
        GTEST_SKIP() << "the stand-in surface has no size switch";
    ASSERT_TRUE(hasSwitch);

    ASSERT_TRUE(openModule());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(session_->editorSize(width, height));
    std::vector<std::string> refused;
    module_.setSizeWindowHandler([&](int w, int h) {
        refused.push_back(std::to_string(w) + "x" + std::to_string(h));
        return false;
    });
    MenuChoice choice;
    std::thread chooser = chooseFromMenu(::GetCurrentThreadId(), L"huge", choice);
    click(x, y);
    const bool asked = idleUntil([&] { return !refused.empty(); });
    chooser.join();
    ASSERT_EQ(choice.failure, "");
    ASSERT_TRUE(asked) << "the host was asked";
    EXPECT_EQ(refused.front(), std::to_string(width * 2) + "x" + std::to_string(height * 2));
    session_->idle(kDrawingIdles, false);
    const SIZE client = editorClient();
    EXPECT_EQ(client.cx, width);
    EXPECT_EQ(client.cy, height);
    EXPECT_EQ(session_->window()->width(), width);
    EXPECT_EQ(session_->window()->height(), height);
    int answered = 0;
    int answeredHeight = 0;
    ASSERT_TRUE(session_->editorSize(answered, answeredHeight));
    EXPECT_EQ(answered, width);
    EXPECT_EQ(answeredHeight, height);
}

} // namespace

} // namespace Win32ModuleEditor_test
