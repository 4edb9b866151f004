// The editor's menus as the system's own under Windows (or Wine): a menu
// opened from the editor's idle comes up from the host's loop, is answered
// by keys sent to the system's menu window, and its answer reaches the
// client from the next pump; closing the menu, or the whole window, while
// it is up is safe.
#include "platform/EditorWindow.h"
#include "platform/MenuPresenter.h"
#include "platform/win32/Win32EditorWindow.h"

#include "Win32TestWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace Win32MenuPresenter_test {

namespace {

using platform::MenuEntry;
using platform::PopupMenu;
using win32test::menuWindowOf;
using win32test::serveMessages;
using win32test::serveUntil;
using win32test::TestParent;
using win32test::waitFor;

struct RecordingClient final : platform::MenuClient {
    void menuClosed(uint32_t chosen) override { answers.push_back(chosen); }
    std::vector<uint32_t> answers;
};

MenuEntry item(const char* text, uint32_t id)
{
    MenuEntry entry;
    entry.text = text;
    entry.id = id;
    return entry;
}

MenuEntry separator()
{
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::kSeparator;
    return entry;
}

// "Load" 11, -, "Keep & go" 12 (checked), "More" > {"Deep" 31, "Off" 32
// (disabled), "Far" 33}, "Last" 13 (checkable, not checked).
PopupMenu sampleMenu()
{
    PopupMenu menu;
    menu.entries.push_back(item("Load", 11));
    menu.entries.push_back(separator());
    MenuEntry keep = item("Keep & go", 12);
    keep.checkable = true;
    keep.checked = true;
    menu.entries.push_back(keep);
    MenuEntry more;
    more.kind = MenuEntry::Kind::kSubmenu;
    more.text = "More";
    more.children.push_back(item("Deep", 31));
    MenuEntry off = item("Off", 32);
    off.enabled = false;
    more.children.push_back(off);
    more.children.push_back(item("Far", 33));
    menu.entries.push_back(more);
    MenuEntry last = item("Last", 13);
    last.checkable = true;
    menu.entries.push_back(last);
    return menu;
}

// What the test's helper thread saw of the menu while it was up.
struct SeenMenu {
    std::vector<std::wstring> texts;
    std::vector<UINT> states;
};

class Win32MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = platform::openWin32EditorWindow(parent.handle(), 300, 200);
        ASSERT_NE(window, nullptr);
        menus = window->nativeMenus();
        ASSERT_NE(menus, nullptr);
        guiThread = ::GetCurrentThreadId();
        // The pointer away from where the menus come up: the item under it
        // would take the highlight the keys give.
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    void TearDown() override
    {
        if (helper.joinable())
            helper.join();
    }
    // On a thread of its own: waits for the menu window, records what it
    // shows, waits until the item at highlighted (a position, -1: none) is
    // highlighted, then posts the keys to it.
    void answerWith(std::vector<WPARAM> keys, int highlighted = -1)
    {
        helper = std::thread([this, keys, highlighted] {
            HWND menuWindow = nullptr;
            if (!waitFor([&] { return (menuWindow = menuWindowOf(guiThread)) != nullptr; })) {
                helperFailed = "no menu window came up";
                return;
            }
            const auto hmenu =
                reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
            for (int i = 0; hmenu != nullptr && i < ::GetMenuItemCount(hmenu); ++i) {
                wchar_t text[64] = {};
                ::GetMenuStringW(hmenu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                seen.texts.emplace_back(text);
                seen.states.push_back(::GetMenuState(hmenu, static_cast<UINT>(i), MF_BYPOSITION));
            }
            if (highlighted >= 0 && !waitFor([&] {
                    return (::GetMenuState(hmenu, static_cast<UINT>(highlighted), MF_BYPOSITION) &
                            MF_HILITE) != 0;
                })) {
                helperFailed = "the initial item was not highlighted";
            }
            for (const WPARAM key : keys)
                ::PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
        });
    }
    // The host's loop (the menu runs in it) and the editor's idle, until the
    // client heard.
    bool answered(RecordingClient& client)
    {
        return serveUntil([&] {
            window->pumpEvents(ignore);
            return !client.answers.empty();
        });
    }

    struct Ignore final : platform::WindowEventSink {
        void onWindowEvent(const platform::WindowEvent&) override {}
    } ignore;
    TestParent parent{400, 300};
    std::unique_ptr<platform::EditorWindow> window;
    platform::MenuPresenter* menus = nullptr;
    DWORD guiThread = 0;
    std::thread helper;
    SeenMenu seen;
    std::string helperFailed;
};

TEST_F(Win32MenuTest, KeysChooseAnItemAndTheAnswerComesFromThePump)
{
    RecordingClient client;
    // Down to the first item, on past the separator to the second.
    answerWith({VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_TRUE(menus->open(sampleMenu(), 20, 30, &client));
    EXPECT_TRUE(menus->isOpen());
    EXPECT_TRUE(client.answers.empty()) << "open returns at once";
    EXPECT_FALSE(menus->open(sampleMenu(), 20, 30, &client)) << "one menu at a time";
    ASSERT_TRUE(answered(client));
    helper.join();
    EXPECT_EQ(helperFailed, "");
    EXPECT_EQ(client.answers, std::vector<uint32_t>{12});
    EXPECT_FALSE(menus->isOpen());

    ASSERT_EQ(seen.texts.size(), 5u);
    EXPECT_EQ(seen.texts[0], L"Load");
    EXPECT_EQ(seen.texts[2], L"Keep && go") << "an ampersand is shown as itself";
    EXPECT_EQ(seen.texts[3], L"More");
    EXPECT_NE(seen.states[1] & MF_SEPARATOR, 0u);
    EXPECT_NE(seen.states[2] & MF_CHECKED, 0u);
    EXPECT_NE(seen.states[3] & MF_POPUP, 0u);
    EXPECT_EQ(seen.states[4] & MF_CHECKED, 0u);
}

TEST_F(Win32MenuTest, AnItemOfASubmenuIsChosenAndADisabledOneIsNot)
{
    RecordingClient client;
    // To "More", into it, past "Off" (disabled: highlighted, not chosen)
    // to "Far".
    answerWith({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_TRUE(menus->open(sampleMenu(), 20, 30, &client));
    ASSERT_TRUE(answered(client));
    helper.join();
    EXPECT_EQ(helperFailed, "");
    EXPECT_EQ(client.answers, std::vector<uint32_t>{33});

    // Return on "Off" chooses nothing; Escape twice leaves the submenu and
    // the menu.
    client.answers.clear();
    answerWith({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE});
    ASSERT_TRUE(menus->open(sampleMenu(), 20, 30, &client));
    ASSERT_TRUE(answered(client));
    EXPECT_EQ(helperFailed, "");
    EXPECT_EQ(client.answers, std::vector<uint32_t>{platform::kNoMenuChoice});
}

TEST_F(Win32MenuTest, EscapeChoosesNothing)
{
    RecordingClient client;
    answerWith({VK_ESCAPE});
    ASSERT_TRUE(menus->open(sampleMenu(), 5, 5, &client));
    ASSERT_TRUE(answered(client));
    EXPECT_EQ(client.answers, std::vector<uint32_t>{platform::kNoMenuChoice});
}

TEST_F(Win32MenuTest, TheMenuOpensOnItsInitialItem)
{
    struct Case {
        uint32_t initial;
        // The top-level position highlighted once the walk is done.
        int highlighted;
    };
    // The last item, one past the separator, and one inside the submenu
    // (reached through "More", which stays highlighted while it is open).
    for (const Case& c : {Case{13, 4}, Case{12, 2}, Case{33, 3}}) {
        SCOPED_TRACE(c.initial);
        RecordingClient client;
        PopupMenu menu = sampleMenu();
        menu.initialId = c.initial;
        // Return alone chooses it.
        answerWith({VK_RETURN}, c.highlighted);
        ASSERT_TRUE(menus->open(menu, 5, 5, &client));
        ASSERT_TRUE(answered(client));
        helper.join();
        EXPECT_EQ(helperFailed, "");
        EXPECT_EQ(client.answers, std::vector<uint32_t>{c.initial});
        seen = SeenMenu{};
    }
}

// Closing while the menu is up, from inside the menu's loop (where a host's
// timer runs the editor's idle or closes the editor): the loop ends, the
// client hears nothing, nothing is left behind.
struct InsideTheLoop {
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (action && menus != nullptr && menuWindowOf(::GetCurrentThreadId()) != nullptr) {
            auto run = std::move(action);
            action = nullptr;
            run();
        }
    }
    static inline std::function<void()> action;
    static inline platform::MenuPresenter* menus = nullptr;
};

TEST_F(Win32MenuTest, ClosingTheMenuWhileItIsUpEndsItSilently)
{
    RecordingClient client;
    InsideTheLoop::menus = menus;
    bool closed = false;
    InsideTheLoop::action = [&] {
        menus->close();
        closed = true;
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &InsideTheLoop::tick);
    ASSERT_TRUE(menus->open(sampleMenu(), 5, 5, &client));
    EXPECT_TRUE(serveUntil([&] { return closed && menuWindowOf(guiThread) == nullptr; }));
    ::KillTimer(nullptr, timer);
    serveMessages();
    window->pumpEvents(ignore);
    EXPECT_TRUE(client.answers.empty());
    EXPECT_FALSE(menus->isOpen());
    // The next menu comes up as before.
    answerWith({VK_ESCAPE});
    ASSERT_TRUE(menus->open(sampleMenu(), 5, 5, &client));
    ASSERT_TRUE(answered(client));
}

TEST_F(Win32MenuTest, TheWindowGoingWhileItsMenuIsUpIsSafe)
{
    RecordingClient client;
    InsideTheLoop::menus = menus;
    bool gone = false;
    InsideTheLoop::action = [&] {
        window.reset();
        gone = true;
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &InsideTheLoop::tick);
    ASSERT_TRUE(menus->open(sampleMenu(), 5, 5, &client));
    EXPECT_TRUE(serveUntil([&] { return gone && menuWindowOf(guiThread) == nullptr; }));
    ::KillTimer(nullptr, timer);
    serveMessages();
    EXPECT_TRUE(client.answers.empty());
    EXPECT_EQ(platform::win32EditorWindowCount(), 0);
}

TEST_F(Win32MenuTest, AMenuClosedBeforeItCameUpNeverComes)
{
    RecordingClient client;
    ASSERT_TRUE(menus->open(sampleMenu(), 5, 5, &client));
    menus->close();
    serveMessages();
    EXPECT_EQ(menuWindowOf(guiThread), nullptr);
    EXPECT_FALSE(menus->isOpen());
    EXPECT_TRUE(client.answers.empty());
}

} // namespace

} // namespace Win32MenuPresenter_test
