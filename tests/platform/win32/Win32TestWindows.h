#pragma once
// What the Win32 window tests share: a host-like parent window that records
// the key messages it is handed, the thread's message loop as a host runs
// it, bounded waits, an event sink that records, and finding the system's
// menu window from another thread.

#include "platform/WindowEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace win32test {

// Far longer than anything takes even on a loaded machine: it only ends a
// test that would otherwise wait for ever.
constexpr std::chrono::seconds kPatience{60};
constexpr std::chrono::milliseconds kSlice{2};

// Serves the thread's messages as a host's loop does, without waiting.
inline void serveMessages()
{
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// Serves messages until done() says so or the patience runs out.
inline bool serveUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
        serveMessages();
        if (done())
            return true;
        std::this_thread::sleep_for(kSlice);
    }
    return done();
}

// From any thread: waits until done() says so or the patience runs out.
inline bool waitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(kSlice);
    }
    return done();
}

// The events of the kinds asked for, in order (focus and exposure come and
// go as the system shows windows).
inline std::vector<platform::WindowEvent>
onlyKinds(const std::vector<platform::WindowEvent>& events,
          std::initializer_list<platform::WindowEventKind> kinds)
{
    std::vector<platform::WindowEvent> found;
    for (const platform::WindowEvent& event : events)
        for (const platform::WindowEventKind kind : kinds)
            if (event.kind == kind)
                found.push_back(event);
    return found;
}

// Pointer and key events only.
inline std::vector<platform::WindowEvent> inputOf(const std::vector<platform::WindowEvent>& events)
{
    using K = platform::WindowEventKind;
    return onlyKinds(events,
                     {K::ButtonDown, K::ButtonUp, K::PointerMove, K::Wheel, K::KeyDown, K::KeyUp});
}

struct RecordingSink final : platform::WindowEventSink {
    void onWindowEvent(const platform::WindowEvent& event) override
    {
        events.push_back(event);
        if (onEvent)
            onEvent(event);
    }
    // The events of one kind, in order.
    std::vector<platform::WindowEvent> ofKind(platform::WindowEventKind kind) const
    {
        std::vector<platform::WindowEvent> found;
        for (const platform::WindowEvent& event : events)
            if (event.kind == kind)
                found.push_back(event);
        return found;
    }
    std::vector<platform::WindowEvent> events;
    std::function<void(const platform::WindowEvent&)> onEvent;
};

// A visible top-level window standing for the host's: it records the key
// messages that reach it.
class TestParent {
public:
    TestParent(int width, int height)
    {
        RECT rect{0, 0, width, height};
        ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
        hwnd_ = ::CreateWindowExW(0, className(), L"test parent",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), this);
        ::ShowWindow(hwnd_, SW_SHOWNORMAL);
        ::UpdateWindow(hwnd_);
    }
    ~TestParent()
    {
        if (hwnd_ != nullptr)
            ::DestroyWindow(hwnd_);
    }
    TestParent(const TestParent&) = delete;
    TestParent& operator=(const TestParent&) = delete;

    HWND hwnd() const { return hwnd_; }
    uintptr_t handle() const { return reinterpret_cast<uintptr_t>(hwnd_); }

    // The class is registered once, before any window of it is made: parents
    // opened on several threads at once must not register it side by side
    // (the system may then refuse a window of a class another thread is
    // still registering).
    static const wchar_t* className()
    {
        static const wchar_t* const name = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = &TestParent::procedure;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
            windowClass.lpszClassName = L"KestanK4.test.parent";
            ::RegisterClassExW(&windowClass);
            return windowClass.lpszClassName;
        }();
        return name;
    }
    // Destroys the window (its children with it).
    void destroy()
    {
        ::DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    // The key messages that reached it: WM_KEYDOWN, WM_KEYUP, WM_CHAR.
    struct Key {
        UINT message;
        WPARAM code;
    };
    std::vector<Key> keys;

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(
                                    reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        }
        auto* self = reinterpret_cast<TestParent*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self != nullptr && (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR))
            self->keys.push_back(Key{message, wParam});
        if (message == WM_NCDESTROY && self != nullptr)
            self->hwnd_ = nullptr;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
};

// The lParam of a key message for the key: one repeat, its scan code.
inline LPARAM keyFlags(WPARAM code, bool release = false)
{
    const UINT scan = ::MapVirtualKeyW(static_cast<UINT>(code), MAPVK_VK_TO_VSC);
    LPARAM flags = 1 | static_cast<LPARAM>(scan) << 16;
    if (release)
        flags |= static_cast<LPARAM>(3) << 30;
    return flags;
}

// The position word of a mouse message.
inline LPARAM pointWord(int x, int y)
{
    return static_cast<LPARAM>(static_cast<uint16_t>(x) |
                               static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

// Input as the devices give it (SendInput): the pointer to a screen point,
// to a point of a window, a button.
inline void pointerToScreen(int x, int y)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The system maps the 0..65535 range back to pixels by truncating:
    // rounding up lands on the pixel itself on any screen width.
    input.mi.dx = static_cast<LONG>((x * 65536 + width - 1) / width);
    input.mi.dy = static_cast<LONG>((y * 65536 + height - 1) / height);
    ::SendInput(1, &input, sizeof input);
}

inline void pointerTo(HWND window, int x, int y)
{
    POINT screen{x, y};
    ::ClientToScreen(window, &screen);
    pointerToScreen(screen.x, screen.y);
}

// flags: MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP and the like.
inline void mouseButton(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
}

struct ThreadWindowSearch {
    const wchar_t* className;
    HWND found;
};

// The visible window of the class that the thread made (null: none now).
inline HWND visibleThreadWindow(DWORD thread, const wchar_t* className)
{
    ThreadWindowSearch search{className, nullptr};
    ::EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<ThreadWindowSearch*>(data);
            wchar_t name[64] = {};
            ::GetClassNameW(hwnd, name, 64);
            if (std::wstring(name) == s->className && ::IsWindowVisible(hwnd)) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The system's popup menu window of the thread, while a menu is up.
inline HWND menuWindowOf(DWORD thread)
{
    return visibleThreadWindow(thread, L"#32768");
}

} // namespace win32test
