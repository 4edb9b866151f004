// The editor's Win32 window under Windows (or Wine): the window messages a
// host's loop hands it come out of the pump as WindowEvents, keys the
// editor leaves reach the host's window, frames are shown and shown again,
// and the window survives its parent.
#include "platform/EditorWindow.h"
#include "platform/HostWindow.h"
#include "platform/win32/Win32EditorWindow.h"
#include "platform/win32/Win32HostWindow.h"

#include "Win32TestWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include <windows.h>

namespace Win32EditorWindow_test {

namespace {

using platform::PointerButton;
using platform::WindowEvent;
using platform::WindowEventKind;
using win32test::keyFlags;
using win32test::pointWord;
using win32test::RecordingSink;
using win32test::serveMessages;
using win32test::serveUntil;
using win32test::TestParent;

constexpr int kWidth = 200;
constexpr int kHeight = 150;

class Win32EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = platform::openWin32EditorWindow(parent.handle(), kWidth, kHeight);
        ASSERT_NE(window, nullptr);
        hwnd = reinterpret_cast<HWND>(window->nativeHandle());
        serveMessages();
        pump();
    }
    // The host's loop hands the window its messages, then the editor's idle
    // pumps: the events since the last pump.
    std::vector<WindowEvent> pump()
    {
        serveMessages();
        RecordingSink sink;
        window->pumpEvents(sink);
        return sink.events;
    }
    // Posts a message as the system would and pumps: the input events.
    std::vector<WindowEvent> post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        ::PostMessageW(hwnd, message, wParam, lParam);
        return win32test::inputOf(pump());
    }

    TestParent parent{400, 300};
    std::unique_ptr<platform::EditorWindow> window;
    HWND hwnd = nullptr;
};

TEST_F(Win32EditorWindowTest, IsAVisibleChildOfTheHostsWindowAtItsSize)
{
    EXPECT_EQ(::GetParent(hwnd), parent.hwnd());
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    // What a host finds when it looks at its child windows.
    wchar_t text[64] = {};
    ::GetWindowTextW(hwnd, text, 64);
    EXPECT_EQ(std::wstring(text), L"Window");
    ::GetClassNameW(hwnd, text, 64);
    EXPECT_EQ(std::wstring(text).rfind(L"Orlen.window.", 0), 0u) << "the class name";
    EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_CHILD | WS_VISIBLE),
              LONG_PTR(WS_CHILD | WS_VISIBLE));
    RECT client{};
    ::GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    EXPECT_EQ(window->width(), kWidth);
    EXPECT_EQ(platform::win32EditorWindowCount(), 1);
    EXPECT_TRUE(window->alive());

    ASSERT_TRUE(window->resize(320, 240));
    ::GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    EXPECT_EQ(window->width(), 320);
    EXPECT_EQ(window->height(), 240);
}

TEST(Win32EditorWindowOpen, RefusesAParentThatIsNoWindow)
{
    EXPECT_EQ(platform::openWin32EditorWindow(0, 10, 10), nullptr);
    EXPECT_EQ(platform::openWin32EditorWindow(0x12345678, 10, 10), nullptr);
    EXPECT_EQ(platform::win32EditorWindowCount(), 0);
}

struct MouseCase {
    const char* what;
    UINT message;
    WPARAM keys;
    int x;
    int y;
    WindowEventKind kind;
    PointerButton button;
    int modifiers;
};

TEST_F(Win32EditorWindowTest, MouseMessagesBecomeButtonAndMotionEvents)
{
    using platform::kModifierControl;
    using platform::kModifierSecondaryButton;
    using platform::kModifierShift;
    const MouseCase cases[] = {
        {"a press with Shift", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 10, 20,
         WindowEventKind::ButtonDown, PointerButton::Primary, kModifierShift},
        {"dragged left of and above the window", WM_MOUSEMOVE, MK_LBUTTON, -5, -1,
         WindowEventKind::PointerMove, PointerButton::NoButton, 0},
        {"dragged far right", WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, 32767, 40,
         WindowEventKind::PointerMove, PointerButton::NoButton, kModifierControl},
        {"released with Control", WM_LBUTTONUP, MK_CONTROL, -20, 30, WindowEventKind::ButtonUp,
         PointerButton::Primary, kModifierControl},
        {"the secondary button's press carries its bit", WM_RBUTTONDOWN, MK_RBUTTON, 7, 8,
         WindowEventKind::ButtonDown, PointerButton::Secondary, kModifierSecondaryButton},
        {"moved with it held", WM_MOUSEMOVE, MK_RBUTTON | MK_SHIFT, 9, 9,
         WindowEventKind::PointerMove, PointerButton::NoButton,
         kModifierSecondaryButton | kModifierShift},
        {"its release does not", WM_RBUTTONUP, 0, 9, 9, WindowEventKind::ButtonUp,
         PointerButton::Secondary, 0},
        {"a primary press with the secondary held", WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 3, 4,
         WindowEventKind::ButtonDown, PointerButton::Primary, 0},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<WindowEvent> events = post(c.message, c.keys, pointWord(c.x, c.y));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.kind);
        EXPECT_EQ(events[0].x, c.x);
        EXPECT_EQ(events[0].y, c.y);
        EXPECT_EQ(events[0].button, c.button);
        EXPECT_EQ(events[0].modifiers, c.modifiers);
    }
    post(WM_LBUTTONUP, 0, pointWord(3, 4));
}

// Alt is not in a mouse message's key state: it is the keyboard's as the
// message found it.
TEST_F(Win32EditorWindowTest, AltHeldIsAModifierOfMouseMessages)
{
    BYTE keys[256] = {};
    ASSERT_TRUE(::GetKeyboardState(keys));
    keys[VK_MENU] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    const std::vector<WindowEvent> down =
        post(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, pointWord(1, 2));
    const std::vector<WindowEvent> moved = post(WM_MOUSEMOVE, MK_LBUTTON, pointWord(2, 2));
    keys[VK_MENU] = 0;
    ::SetKeyboardState(keys);
    const std::vector<WindowEvent> up = post(WM_LBUTTONUP, 0, pointWord(2, 2));
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(down[0].modifiers, platform::kModifierAlt | platform::kModifierShift);
    EXPECT_EQ(moved[0].modifiers, platform::kModifierAlt);
    EXPECT_EQ(up[0].modifiers, 0);
}

TEST_F(Win32EditorWindowTest, ThePressHoldsTheMouseUntilItsRelease)
{
    post(WM_LBUTTONDOWN, MK_LBUTTON, pointWord(10, 10));
    EXPECT_EQ(::GetCapture(), hwnd);
    EXPECT_EQ(::GetFocus(), hwnd) << "a press gives the window the keyboard";
    post(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, pointWord(10, 10));
    post(WM_LBUTTONUP, MK_RBUTTON, pointWord(10, 10));
    EXPECT_EQ(::GetCapture(), hwnd) << "the secondary button is still held";
    post(WM_RBUTTONUP, 0, pointWord(10, 10));
    EXPECT_EQ(::GetCapture(), nullptr);
    // A release whose press was elsewhere is not the editor's.
    EXPECT_TRUE(post(WM_LBUTTONUP, 0, pointWord(10, 10)).empty());
}

TEST_F(Win32EditorWindowTest, AnotherWindowTakingTheMouseEndsTheHeldPress)
{
    post(WM_LBUTTONDOWN, MK_LBUTTON, pointWord(12, 13));
    post(WM_MOUSEMOVE, MK_LBUTTON, pointWord(14, 15));
    ::SetCapture(parent.hwnd());
    const std::vector<WindowEvent> events = win32test::inputOf(pump());
    ::ReleaseCapture();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, WindowEventKind::ButtonUp);
    EXPECT_EQ(events[0].button, PointerButton::Primary);
    EXPECT_EQ(events[0].x, 14);
    EXPECT_EQ(events[0].y, 15);
}

TEST_F(Win32EditorWindowTest, MotionBetweenPumpsIsCompressedToTheLatestPosition)
{
    for (int x = 0; x < 20; ++x)
        ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, pointWord(x, 5));
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, pointWord(19, 5));
    for (int x = 20; x < 30; ++x)
        ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, pointWord(x, 6));
    const std::vector<WindowEvent> events = win32test::inputOf(pump());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, WindowEventKind::PointerMove);
    EXPECT_EQ(events[0].x, 19);
    EXPECT_EQ(events[1].kind, WindowEventKind::ButtonDown);
    EXPECT_EQ(events[2].kind, WindowEventKind::PointerMove);
    EXPECT_EQ(events[2].x, 29);
    EXPECT_EQ(events[2].y, 6);
    post(WM_LBUTTONUP, 0, pointWord(29, 6));
}

TEST_F(Win32EditorWindowTest, ASecondPressAtThePointIsADoubleClick)
{
    // Posted messages carry the time they were posted: the presses follow
    // one another far within the system's double-click time.
    ASSERT_GE(::GetDoubleClickTime(), 100u);
    std::vector<bool> doubles;
    for (const auto& [x, y] : {std::pair{30, 40}, {30, 40}, {30, 40}, {31, 40}, {31, 40}}) {
        const std::vector<WindowEvent> events = post(WM_LBUTTONDOWN, MK_LBUTTON, pointWord(x, y));
        post(WM_LBUTTONUP, 0, pointWord(x, y));
        ASSERT_EQ(events.size(), 1u);
        doubles.push_back(events[0].doubleClick);
    }
    EXPECT_EQ(doubles, (std::vector<bool>{false, true, true, false, true}));
}

TEST_F(Win32EditorWindowTest, TheWheelStepsOncePerNotchAtThePointersPlaceInTheWindow)
{
    POINT screen{30, 40};
    ::ClientToScreen(hwnd, &screen);
    // A notch is WHEEL_DELTA, whether it comes whole or in parts (a fine
    // wheel, a touchpad); a part kept from one way is dropped by a turn the
    // other way.
    struct WheelCase {
        const char* what;
        std::vector<int> deltas;
        WPARAM keys;
        std::vector<int> steps;
        int modifiers;
    };
    const WheelCase cases[] = {
        {"one notch", {WHEEL_DELTA}, 0, {+1}, 0},
        {"two notches at once", {-2 * WHEEL_DELTA}, MK_SHIFT, {-1, -1}, platform::kModifierShift},
        {"four parts of 30", {30, 30, 30, 30}, MK_CONTROL, {+1}, platform::kModifierControl},
        {"fifteen parts of 8", std::vector<int>(15, 8), 0, {+1}, 0},
        {"fifteen parts of -8", std::vector<int>(15, -8), 0, {-1}, 0},
        {"parts and a half", {90, 90, 90}, 0, {+1, +1}, 0},
        {"a turn back drops the part kept", {100, -30, -90}, 0, {-1}, 0},
        {"less than a notch", {60}, 0, {}, 0},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from nothing kept: a notch back and forth clears it.
        post(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(int16_t(-WHEEL_DELTA))),
             pointWord(screen.x, screen.y));
        post(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(int16_t(WHEEL_DELTA))),
             pointWord(screen.x, screen.y));
        std::vector<WindowEvent> events;
        for (const int delta : c.deltas) {
            const WPARAM wParam = MAKEWPARAM(c.keys, static_cast<WORD>(static_cast<int16_t>(delta)));
            for (const WindowEvent& event : post(WM_MOUSEWHEEL, wParam, pointWord(screen.x, screen.y)))
                events.push_back(event);
        }
        std::vector<int> steps;
        for (const WindowEvent& event : events) {
            EXPECT_EQ(event.kind, WindowEventKind::Wheel);
            EXPECT_EQ(event.x, 30);
            EXPECT_EQ(event.y, 40);
            EXPECT_EQ(event.modifiers, c.modifiers);
            steps.push_back(event.wheel);
        }
        EXPECT_EQ(steps, c.steps);
    }
    EXPECT_TRUE(post(WM_MOUSEWHEEL, 0, pointWord(screen.x, screen.y)).empty());
}

TEST_F(Win32EditorWindowTest, KeysOfTheTableAreVirtualKeysAndOthersTypeCharacters)
{
    struct KeyCase {
        WPARAM code;
        int virtualKey;
    };
    const KeyCase cases[] = {
        {VK_LEFT, platform::kVirtualKeyLeft},     {VK_UP, platform::kVirtualKeyUp},
        {VK_RIGHT, platform::kVirtualKeyRight},   {VK_DOWN, platform::kVirtualKeyDown},
        {VK_ESCAPE, platform::kVirtualKeyEscape}, {VK_DELETE, platform::kVirtualKeyDelete},
        {VK_HOME, platform::kVirtualKeyHome},     {VK_END, platform::kVirtualKeyEnd},
        {VK_PRIOR, platform::kVirtualKeyPageUp},  {VK_NEXT, platform::kVirtualKeyPageDown},
        {VK_RETURN, platform::kVirtualKeyReturn}, {VK_TAB, platform::kVirtualKeyTab},
        {VK_BACK, platform::kVirtualKeyBack},     {VK_F1, platform::kVirtualKeyF1},
        {VK_F5, platform::kVirtualKeyF5},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.code);
        // The host's loop translates the key: the control characters
        // Return, Tab, Back and Escape give are not told twice.
        std::vector<WindowEvent> events = post(WM_KEYDOWN, c.code, keyFlags(c.code));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, WindowEventKind::KeyDown);
        EXPECT_EQ(events[0].virtualKey, c.virtualKey);
        EXPECT_EQ(events[0].character, 0u);
        events = post(WM_KEYUP, c.code, keyFlags(c.code, true));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, WindowEventKind::KeyUp);
        EXPECT_EQ(events[0].virtualKey, c.virtualKey);
    }
    // A letter: the character its translation types, also on release.
    std::vector<WindowEvent> events = post(WM_KEYDOWN, 'A', keyFlags('A'));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].virtualKey, platform::kVirtualKeyNone);
    EXPECT_EQ(events[0].character, U'a');
    events = post(WM_KEYUP, 'A', keyFlags('A', true));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, WindowEventKind::KeyUp);
    EXPECT_EQ(events[0].character, U'a');
    // A key that neither types nor is in the table is not the editor's.
    EXPECT_TRUE(post(WM_KEYDOWN, VK_F9, keyFlags(VK_F9)).empty());
    EXPECT_TRUE(post(WM_KEYUP, VK_F9, keyFlags(VK_F9, true)).empty());
}

TEST_F(Win32EditorWindowTest, CharactersAreCodePointsWithSurrogatePairsJoined)
{
    const struct {
        std::vector<wchar_t> units;
        std::vector<uint32_t> characters;
    } cases[] = {
        {{L'x'}, {U'x'}},
        {{0x00e9}, {0xe9}},
        {{0x20ac}, {0x20ac}},
        {{0xd83d, 0xde00}, {0x1f600}},
        {{0xd800, 0xdc00, 0xdbff, 0xdfff}, {0x10000, 0x10ffff}},
        // Halves of a pair alone type nothing; a control character neither.
        {{0xde00, L'y', 0xd83d, L'z'}, {U'y', U'z'}},
        {{0x01, 0x7f, 0x9b}, {}},
    };
    for (const auto& c : cases) {
        for (const wchar_t unit : c.units)
            ::PostMessageW(hwnd, WM_CHAR, unit, 1);
        std::vector<uint32_t> typed;
        for (const WindowEvent& event : win32test::inputOf(pump())) {
            EXPECT_EQ(event.kind, WindowEventKind::KeyDown);
            typed.push_back(event.character);
        }
        EXPECT_EQ(typed, c.characters);
    }
}

// AltGr, which many layouts need for '@', '\\', the euro sign or accented
// letters, is reported as Control and Alt held: what WM_CHAR types is a
// character all the same, with Shift as the only modifier it carries.
TEST_F(Win32EditorWindowTest, ACharacterTypedWithAltGrHeldIsAPlainCharacter)
{
    BYTE saved[256] = {};
    ASSERT_TRUE(::GetKeyboardState(saved));
    struct HeldCase {
        const char* what;
        std::vector<int> held;
        int modifiers;
    };
    const HeldCase cases[] = {
        {"AltGr", {VK_CONTROL, VK_LCONTROL, VK_MENU, VK_RMENU}, 0},
        {"AltGr and Shift", {VK_CONTROL, VK_LCONTROL, VK_MENU, VK_RMENU, VK_SHIFT},
         platform::kModifierShift},
        {"Control and Alt", {VK_CONTROL, VK_MENU}, 0},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        BYTE keys[256];
        std::copy(std::begin(saved), std::end(saved), std::begin(keys));
        for (const int key : c.held)
            keys[key] = 0x80;
        ASSERT_TRUE(::SetKeyboardState(keys));
        std::vector<uint32_t> typed;
        for (const wchar_t unit : {L'@', L'\\', wchar_t(0x20ac), wchar_t(0x0105)}) {
            for (const WindowEvent& event : post(WM_CHAR, unit, 1)) {
                EXPECT_EQ(event.kind, WindowEventKind::KeyDown);
                EXPECT_EQ(event.modifiers, c.modifiers);
                typed.push_back(event.character);
            }
        }
        ::SetKeyboardState(saved);
        EXPECT_EQ(typed, (std::vector<uint32_t>{U'@', U'\\', 0x20ac, 0x0105}));
    }
}

TEST_F(Win32EditorWindowTest, KeysTheEditorLeavesReachTheHostsWindow)
{
    // Keys come one by one, each translated by the host's loop before the
    // next; the editor sees them all at its next idle.
    for (const auto& [message, code] : {std::pair<UINT, WPARAM>{WM_KEYDOWN, VK_ESCAPE},
                                        {WM_KEYUP, VK_ESCAPE},
                                        {WM_KEYDOWN, VK_LEFT},
                                        {WM_KEYDOWN, 'Q'},
                                        {WM_KEYUP, 'Q'},
                                        {WM_KEYDOWN, VK_F9}}) {
        ::PostMessageW(hwnd, message, code, keyFlags(code, message == WM_KEYUP));
        serveMessages();
    }
    EXPECT_EQ(parent.keys.size(), 1u) << "a key that types nothing and is not in the table "
                                         "goes to the host at once";
    // The editor takes the arrow and leaves the rest.
    RecordingSink sink;
    sink.onEvent = [this](const WindowEvent& event) {
        if (event.virtualKey != platform::kVirtualKeyLeft)
            window->leaveKeyToHost();
    };
    window->pumpEvents(sink);
    serveMessages();
    const std::vector<WindowEvent> keys = win32test::inputOf(sink.events);
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[3].character, U'q');
    std::vector<std::pair<UINT, WPARAM>> reached;
    for (const TestParent::Key& key : parent.keys)
        reached.emplace_back(key.message, key.code);
    std::sort(reached.begin(), reached.end());
    // The host's loop translates the keys handed to it as its own.
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_F9}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}, {WM_CHAR, 0x1b},
        {WM_KEYDOWN, 'Q'},   {WM_CHAR, 'q'},          {WM_KEYUP, 'Q'},
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reached, expected);
}

// Control with a letter types a control character: the editor sees the
// letter with Control held (Control+A selects a field's text), and the key
// reaches the host's window only when the editor leaves it. Its release is
// the host's at once.
TEST_F(Win32EditorWindowTest, ControlWithALetterIsTheLetterWithControlHeld)
{
    BYTE saved[256] = {};
    ASSERT_TRUE(::GetKeyboardState(saved));
    BYTE keys[256];
    std::copy(std::begin(saved), std::end(saved), std::begin(keys));
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    for (const WPARAM code : {WPARAM('A'), WPARAM('S')}) {
        ::PostMessageW(hwnd, WM_KEYDOWN, code, keyFlags(code));
        serveMessages();
    }
    // The editor takes Control+A and leaves Control+S.
    RecordingSink sink;
    sink.onEvent = [this](const WindowEvent& event) {
        if (event.character == U's')
            window->leaveKeyToHost();
    };
    window->pumpEvents(sink);
    serveMessages();
    std::vector<WindowEvent> events = win32test::inputOf(sink.events);
    const std::vector<WindowEvent> released = post(WM_KEYUP, 'A', keyFlags('A', true));
    ::SetKeyboardState(saved);

    ASSERT_EQ(events.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].kind, WindowEventKind::KeyDown);
        EXPECT_EQ(events[i].virtualKey, platform::kVirtualKeyNone);
        EXPECT_EQ(events[i].character, i == 0 ? U'a' : U's');
        EXPECT_EQ(events[i].modifiers, platform::kModifierControl);
    }
    EXPECT_TRUE(released.empty());
    std::vector<std::pair<UINT, WPARAM>> reached;
    for (const TestParent::Key& key : parent.keys)
        reached.emplace_back(key.message, key.code);
    const auto has = [&](UINT message, WPARAM code) {
        return std::find(reached.begin(), reached.end(), std::pair{message, code}) != reached.end();
    };
    EXPECT_TRUE(has(WM_KEYDOWN, 'S')) << "left to the host";
    EXPECT_FALSE(has(WM_KEYDOWN, 'A')) << "taken by the editor";
    EXPECT_FALSE(has(WM_CHAR, 1));
    EXPECT_TRUE(has(WM_KEYUP, 'A'));
}

TEST_F(Win32EditorWindowTest, FocusComesAndGoes)
{
    ::SetFocus(parent.hwnd());
    pump();
    window->takeFocus();
    EXPECT_EQ(::GetFocus(), hwnd);
    std::vector<WindowEvent> events = pump();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, WindowEventKind::FocusGained);
    ::SetFocus(parent.hwnd());
    events = pump();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, WindowEventKind::FocusLost);
}

// A frame of the test's: each pixel's colour tells where it is.
std::vector<uint8_t> patternFrame(int width, int height)
{
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = frame.data() + (static_cast<size_t>(y) * width + x) * 4;
            p[0] = static_cast<uint8_t>(x * 5);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>(0x80 + x + y);
            p[3] = 0xff;
        }
    }
    return frame;
}

class Win32EditorSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = platform::openWin32HostWindow("surface test", kWidth, kHeight);
        ASSERT_NE(host, nullptr);
        window = platform::openWin32EditorWindow(host->nativeHandle(), kWidth, kHeight);
        ASSERT_NE(window, nullptr);
        host->pump();
    }
    // The host window's pixels as 0xRRGGBB.
    uint32_t shown(int x, int y)
    {
        std::vector<uint8_t> bgra;
        int width = 0;
        int height = 0;
        host->sync();
        if (!host->capture(bgra, width, height) || x >= width || y >= height)
            return 0xdeadbeef;
        const uint8_t* p = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    static uint32_t framePixel(const std::vector<uint8_t>& frame, int width, int x, int y)
    {
        const uint8_t* p = frame.data() + (static_cast<size_t>(y) * width + x) * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    std::unique_ptr<platform::HostWindow> host;
    std::unique_ptr<platform::EditorWindow> window;
};

TEST_F(Win32EditorSurfaceTest, PresentedRectanglesAreShownAndRepaintedWithoutTheEditor)
{
    constexpr int kFrameWidth = 40;
    constexpr int kFrameHeight = 30;
    const std::vector<uint8_t> frame = patternFrame(kFrameWidth, kFrameHeight);
    const platform::FrameView view{frame.data(), kFrameWidth, kFrameHeight, kFrameWidth * 4};
    // The frame's part (10, 5, 20 x 10) at (100, 60); and a rectangle that
    // runs past the window's corner is cut there.
    window->surface().present(view, platform::PixelRect{10, 5, 20, 10}, 100, 60);
    window->surface().present(view, platform::PixelRect{0, 0, 40, 30}, kWidth - 8, kHeight - 6);
    for (const auto& [x, y] : {std::pair{0, 0}, {19, 0}, {0, 9}, {19, 9}, {7, 4}})
        EXPECT_EQ(shown(100 + x, 60 + y), framePixel(frame, kFrameWidth, 10 + x, 5 + y))
            << x << "," << y;
    EXPECT_EQ(shown(kWidth - 1, kHeight - 1), framePixel(frame, kFrameWidth, 7, 5));
    const uint32_t around = shown(99, 60);
    RecordingSink before;
    window->pumpEvents(before);

    // The system asks for a repaint: the kept pixels are shown again at
    // once, and the editor hears what was exposed.
    RECT area{90, 50, 130, 80};
    ::InvalidateRect(reinterpret_cast<HWND>(window->nativeHandle()), &area, TRUE);
    host->pump();
    RecordingSink sink;
    window->pumpEvents(sink);
    const std::vector<WindowEvent> exposed = sink.ofKind(WindowEventKind::Exposed);
    ASSERT_EQ(exposed.size(), 1u);
    EXPECT_EQ(exposed[0].area.x, 90);
    EXPECT_EQ(exposed[0].area.y, 50);
    EXPECT_EQ(exposed[0].area.w, 40);
    EXPECT_EQ(exposed[0].area.h, 30);
    EXPECT_EQ(shown(105, 62), framePixel(frame, kFrameWidth, 15, 7));
    EXPECT_EQ(shown(99, 60), around) << "no background was painted";
}

TEST_F(Win32EditorSurfaceTest, TheHostDestroyingTheParentIsToldAndSafe)
{
    const HWND child = reinterpret_cast<HWND>(window->nativeHandle());
    host.reset();
    EXPECT_FALSE(::IsWindow(child));
    RecordingSink sink;
    window->pumpEvents(sink);
    ASSERT_FALSE(sink.events.empty());
    EXPECT_EQ(sink.events.back().kind, WindowEventKind::Destroyed);
    EXPECT_FALSE(window->alive());
    EXPECT_FALSE(window->resize(10, 10));
    const std::vector<uint8_t> frame = patternFrame(4, 4);
    window->surface().present(platform::FrameView{frame.data(), 4, 4, 16},
                              platform::PixelRect{0, 0, 4, 4}, 0, 0);
    window->takeFocus();
    window.reset();
    EXPECT_EQ(platform::win32EditorWindowCount(), 0);
}

TEST(Win32EditorWindowClass, IsRegisteredWhileAWindowIsOpen)
{
    TestParent parent(100, 100);
    const auto registered = [] {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        HMODULE module = nullptr;
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                 GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCWSTR>(&platform::openWin32EditorWindow), &module);
        wchar_t name[64] = {};
        std::swprintf(name, 64, L"Orlen.window.%p", static_cast<void*>(module));
        return ::GetClassInfoExW(module, name, &info) != 0;
    };
    EXPECT_FALSE(registered());
    auto first = platform::openWin32EditorWindow(parent.handle(), 10, 10);
    auto second = platform::openWin32EditorWindow(parent.handle(), 10, 10);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(registered());
    first.reset();
    EXPECT_TRUE(registered());
    second.reset();
    EXPECT_FALSE(registered());
}

// How a host that does not size its windows holds the editor: its own
// top-level window, with or without a window of its layout between them.
struct GrowthCase {
    const char* what;
    SIZE client;         // the host's window's client area
    bool inner;          // a window of the host's fills that area and holds the editor
    POINT at;            // where the host places the editor in its window
    SIZE editor;         // the editor's window before (opened at the new size, or not)
    SIZE size;           // the new size
    SIZE expectedClient; // the host's window's client area after
};

SIZE clientOf(HWND window)
{
    RECT r{};
    ::GetClientRect(window, &r);
    return SIZE{r.right, r.bottom};
}

// Grown before the editor takes its new size, or right after it opened at
// it, the host's window keeps its frame and the room its layout keeps
// around the editor, so that the whole editor shows; one with more room
// than a frame is the host's layout and is left as it is.
TEST(Win32HostWindowGrowth, TheHostsWindowShowsTheWholeEditor)
{
    const GrowthCase cases[] = {
        {"the host's own window, the editor opened larger than it", {320, 240}, false, {0, 0},
         {500, 400}, {500, 400}, {500, 400}},
        {"a window of the host's between", {320, 240}, true, {0, 0}, {500, 400}, {500, 400},
         {500, 400}},
        {"the editor under a tool bar of 30 pixels", {320, 270}, false, {0, 30}, {320, 240},
         {500, 400}, {500, 430}},
        {"smaller again", {500, 400}, false, {0, 0}, {500, 400}, {320, 240}, {320, 240}},
        {"a panel with more room than a frame", {600, 500}, false, {0, 0}, {320, 240},
         {500, 400}, {600, 500}},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.what);
        RECT outer{0, 0, c.client.cx, c.client.cy};
        ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
        const HWND frame = ::CreateWindowExW(
            0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
            outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
            ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(clientOf(frame).cx, c.client.cx);
        HWND holder = frame;
        if (c.inner) {
            holder = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, c.client.cx,
                                       c.client.cy, frame, nullptr, ::GetModuleHandleW(nullptr),
                                       nullptr);
            ASSERT_NE(holder, nullptr);
        }
        auto window = platform::openWin32EditorWindow(reinterpret_cast<uintptr_t>(holder),
                                                      c.editor.cx, c.editor.cy);
        ASSERT_NE(window, nullptr);
        const HWND editor = reinterpret_cast<HWND>(window->nativeHandle());
        ::SetWindowPos(editor, nullptr, c.at.x, c.at.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        window->growHostWindow(c.size.cx, c.size.cy);
        window->resize(c.size.cx, c.size.cy);
        serveMessages();
        const SIZE client = clientOf(frame);
        EXPECT_EQ(client.cx, c.expectedClient.cx);
        EXPECT_EQ(client.cy, c.expectedClient.cy);
        if (c.inner) {
            EXPECT_EQ(clientOf(holder).cx, c.size.cx);
            EXPECT_EQ(clientOf(holder).cy, c.size.cy);
        }
        EXPECT_EQ(clientOf(editor).cx, c.size.cx);
        window.reset();
        ::DestroyWindow(frame);
    }
}

// Counts the idle calls the window asks for.
struct CountingIdle final : platform::IdleClient {
    void idleNow() override { ++calls; }
    int calls = 0;
};

TEST_F(Win32EditorWindowTest, AHeldButtonRunsTheEditorsIdleFromTheWindowsTimer)
{
    CountingIdle idle;
    window->setIdleClient(&idle);
    post(WM_LBUTTONDOWN, MK_LBUTTON, pointWord(5, 5));
    EXPECT_TRUE(serveUntil([&] { return idle.calls >= 3; }));
    post(WM_LBUTTONUP, 0, pointWord(5, 5));
    window->setIdleClient(nullptr);
}

} // namespace

namespace {

// Input as the system delivers it from the devices (SendInput), with time
// stamps of the test's choosing.
class Win32EditorInputTest : public Win32EditorWindowTest {
protected:
    void mouse(DWORD flags, int x = 0, int y = 0, DWORD time = 0)
    {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        input.mi.time = time;
        if (flags & MOUSEEVENTF_MOVE) {
            POINT screen{x, y};
            ::ClientToScreen(hwnd, &screen);
            const int width = ::GetSystemMetrics(SM_CXSCREEN);
            const int height = ::GetSystemMetrics(SM_CYSCREEN);
            input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
            // Rounded up: the system truncates when it maps back to pixels.
            input.mi.dx = static_cast<LONG>((screen.x * 65536 + width - 1) / width);
            input.mi.dy = static_cast<LONG>((screen.y * 65536 + height - 1) / height);
        }
        ::SendInput(1, &input, sizeof input);
    }
    // Serves messages and pumps until count input events came.
    std::vector<WindowEvent> inputEvents(size_t count)
    {
        std::vector<WindowEvent> events;
        serveUntil([&] {
            RecordingSink sink;
            window->pumpEvents(sink);
            for (const WindowEvent& e : win32test::inputOf(sink.events))
                events.push_back(e);
            return events.size() >= count;
        });
        return events;
    }
};

TEST_F(Win32EditorInputTest, TheSystemsDoubleClickTimeCountsBetweenTheInputsTimes)
{
    const DWORD limit = ::GetDoubleClickTime();
    const DWORD start = ::GetTickCount();
    mouse(MOUSEEVENTF_MOVE, 40, 30, start);
    mouse(MOUSEEVENTF_LEFTDOWN, 0, 0, start);
    mouse(MOUSEEVENTF_LEFTUP, 0, 0, start + 10);
    mouse(MOUSEEVENTF_LEFTDOWN, 0, 0, start + limit);
    mouse(MOUSEEVENTF_LEFTUP, 0, 0, start + limit + 10);
    mouse(MOUSEEVENTF_LEFTDOWN, 0, 0, start + 3 * limit);
    mouse(MOUSEEVENTF_LEFTUP, 0, 0, start + 3 * limit);
    std::vector<WindowEvent> events = inputEvents(6);
    events = win32test::onlyKinds(events, {WindowEventKind::ButtonDown});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FALSE(events[0].doubleClick);
    EXPECT_TRUE(events[1].doubleClick) << "within the system's time";
    EXPECT_FALSE(events[2].doubleClick) << "past it";
    EXPECT_EQ(events[0].x, 40);
    EXPECT_EQ(events[0].y, 30);
    EXPECT_EQ(events[2].time - events[0].time, 3 * limit);
}

} // namespace

} // namespace Win32EditorWindow_test
