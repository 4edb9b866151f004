#include "platform/EditorWindow.h"

#include <windows.h>

namespace platform {

namespace {

constexpr float kStandardDpi = 96.0f;

using DpiForWindow = UINT(WINAPI*)(HWND);

// GetDpiForWindow (Windows 10 1607 and later): the window's own DPI, per
// monitor for hosts that are aware of it.
DpiForWindow dpiForWindow()
{
    static const DpiForWindow call = [] {
        const HMODULE user = ::GetModuleHandleW(L"user32.dll");
        void* found =
            user != nullptr ? reinterpret_cast<void*>(::GetProcAddress(user, "GetDpiForWindow"))
                            : nullptr;
        return reinterpret_cast<DpiForWindow>(found);
    }();
    return call;
}

} // namespace

float displayScaleOf(uintptr_t parent)
{
    HWND window = reinterpret_cast<HWND>(parent);
    if (window != nullptr && !::IsWindow(window))
        return 1.0f;
    UINT dpi = 0;
    if (window != nullptr) {
        if (const DpiForWindow call = dpiForWindow())
            dpi = call(window);
    }
    // Older systems, and no window yet (a window the host makes will most
    // likely have it): the system's DPI as the host sees it, from the
    // window's or the screen's device context.
    if (dpi == 0) {
        if (HDC dc = ::GetDC(window)) {
            dpi = UINT(::GetDeviceCaps(dc, LOGPIXELSX));
            ::ReleaseDC(window, dc);
        }
    }
    return dpi > 0 ? float(dpi) / kStandardDpi : 1.0f;
}

} // namespace platform
