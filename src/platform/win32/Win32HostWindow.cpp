// A host's top-level window on Windows.

#include "platform/win32/Win32HostWindow.h"

#include "platform/Trace.h"
#include "platform/win32/Win32Module.h"
#include "platform/win32/Win32Text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <windows.h>

namespace platform {
namespace {

constexpr int kLargestSide = 16384;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExtendedStyle = 0;
// Messages served by one pump at most: it returns even when messages keep
// coming.
constexpr int kMostMessagesPerPump = 10000;
constexpr int kBytesPerPixel = 4;
constexpr uint8_t kOpaque = 0xff;

int g_hostWindows = 0;

int side(int value)
{
    return std::clamp(value, 1, kLargestSide);
}

using win32::thisModule;

const std::wstring& className()
{
    static const std::wstring name = win32::moduleWindowClassName(L"host");
    return name;
}

// The outer size of a window whose client area is width x height.
SIZE outerSize(int width, int height)
{
    RECT rect{0, 0, width, height};
    ::AdjustWindowRectEx(&rect, kStyle, FALSE, kExtendedStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

class Win32HostWindow final : public HostWindow {
public:
    static std::unique_ptr<Win32HostWindow> open(const char* title, int width, int height);
    ~Win32HostWindow() override;
    Win32HostWindow(const Win32HostWindow&) = delete;
    Win32HostWindow& operator=(const Win32HostWindow&) = delete;

    uintptr_t nativeHandle() const override { return reinterpret_cast<uintptr_t>(hwnd_); }
    int width() const override { return width_; }
    int height() const override { return height_; }

    bool resize(int width, int height) override
    {
        if (hwnd_ == nullptr)
            return false;
        const SIZE outer = outerSize(side(width), side(height));
        if (!::SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
            return false;
        // The client area is what was asked for, unless the screen holds
        // less: WM_SIZE told the size it has.
        return width_ == side(width) && height_ == side(height);
    }

    bool pump() override
    {
        MSG message{};
        for (int i = 0;
             i < kMostMessagesPerPump && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (message.message == WM_QUIT) {
                open_ = false;
                break;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        return open_;
    }

    void sync() override
    {
        if (hwnd_ != nullptr)
            ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        ::GdiFlush();
    }

    bool capture(std::vector<uint8_t>& bgra, int& width, int& height) override;

private:
    Win32HostWindow() = default;
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool open_ = true;
    bool counted_ = false;
};

std::unique_ptr<Win32HostWindow> Win32HostWindow::open(const char* title, int width, int height)
{
    std::unique_ptr<Win32HostWindow> self(new Win32HostWindow());
    if (g_hostWindows == 0) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Win32HostWindow::procedure;
        windowClass.hInstance = thisModule();
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH));
        windowClass.lpszClassName = className().c_str();
        if (::RegisterClassExW(&windowClass) == 0) {
            debugOutput("Host window: can't register the window class\n");
            return nullptr;
        }
    }
    ++g_hostWindows;
    self->counted_ = true;
    self->width_ = side(width);
    self->height_ = side(height);
    const SIZE outer = outerSize(self->width_, self->height_);
    const HWND hwnd = ::CreateWindowExW(
        kExtendedStyle, className().c_str(), win32::toWide(title != nullptr ? title : "").c_str(),
        kStyle, 0, 0, outer.cx, outer.cy, nullptr, nullptr, thisModule(), self.get());
    if (hwnd == nullptr) {
        debugOutput("Host window: can't create the window\n");
        return nullptr;
    }
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    ::UpdateWindow(hwnd);
    return self;
}

Win32HostWindow::~Win32HostWindow()
{
    if (hwnd_ != nullptr) {
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
    if (counted_ && --g_hostWindows == 0)
        ::UnregisterClassW(className().c_str(), thisModule());
}

LRESULT CALLBACK Win32HostWindow::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<Win32HostWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<Win32HostWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETMINMAXINFO: {
        // An editor may be larger than the screen: the window follows it.
        const SIZE largest = outerSize(kLargestSide, kLargestSide);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMaxTrackSize = POINT{largest.cx, largest.cy};
        limits->ptMaxSize = POINT{largest.cx, largest.cy};
        return 0;
    }
    case WM_SIZE:
        self->width_ = LOWORD(lParam);
        self->height_ = HIWORD(lParam);
        return 0;
    case WM_CLOSE:
        ::DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        self->open_ = false;
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Win32HostWindow::capture(std::vector<uint8_t>& bgra, int& width, int& height)
{
    if (hwnd_ == nullptr || width_ <= 0 || height_ <= 0)
        return false;
    width = width_;
    height = height_;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC window = ::GetDC(hwnd_);
    HDC memory = ::CreateCompatibleDC(window);
    HBITMAP bitmap = ::CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (window != nullptr && memory != nullptr && bitmap != nullptr && bits != nullptr) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ok = ::BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY) != 0;
        ::GdiFlush();
        if (ok) {
            bgra.resize(static_cast<size_t>(width) * height * kBytesPerPixel);
            std::memcpy(bgra.data(), bits, bgra.size());
            for (size_t i = 3; i < bgra.size(); i += kBytesPerPixel)
                bgra[i] = kOpaque;
        }
        ::SelectObject(memory, old);
    }
    if (bitmap != nullptr)
        ::DeleteObject(bitmap);
    if (memory != nullptr)
        ::DeleteDC(memory);
    if (window != nullptr)
        ::ReleaseDC(hwnd_, window);
    if (!ok)
        debugOutput("Host window: the pixels could not be read\n");
    return ok;
}

} // namespace

std::unique_ptr<HostWindow> openWin32HostWindow(const char* title, int width, int height)
{
    return Win32HostWindow::open(title, width, height);
}

} // namespace platform
