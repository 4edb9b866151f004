#pragma once
// Opens a top-level Win32 window as a plug-in host does for an editor: its
// client area is the editor's parent. The header holds no Win32 types.
//
// GUI thread only (the thread that made the window serves its messages).

#include "platform/HostWindow.h"

#include <memory>

namespace platform {

// Null (with a trace line) when the window cannot be made. Width and height
// (of the client area) are clamped to 1..16384. pump serves every message of
// the thread, as a host's message loop does, without waiting; the window's
// closing (WM_CLOSE, its destruction) makes pump answer false.
std::unique_ptr<HostWindow> openWin32HostWindow(const char* title, int width, int height);

} // namespace platform
