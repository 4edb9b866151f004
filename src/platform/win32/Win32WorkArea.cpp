// The screen's work area: the monitor of the host's window (the nearest
// one), less the task bar and docked bars.

#include "platform/EditorWindow.h"

#include <windows.h>

namespace platform {

PixelRect screenWorkArea(uintptr_t parent)
{
    HWND window = reinterpret_cast<HWND>(parent);
    HMONITOR monitor =
        MonitorFromWindow(IsWindow(window) ? window : nullptr, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) {
        RECT work{};
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
            return PixelRect{};
        }
        info.rcWork = work;
    }
    return PixelRect{static_cast<int>(info.rcWork.left), static_cast<int>(info.rcWork.top),
                     static_cast<int>(info.rcWork.right - info.rcWork.left),
                     static_cast<int>(info.rcWork.bottom - info.rcWork.top)};
}

} // namespace platform
