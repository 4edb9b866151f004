#pragma once
// Opens the editor's window as a Win32 child of the host's window. The
// header holds no Win32 types: the editor includes it without knowing them.
//
// The window's procedure runs whenever the host's message loop hands it a
// message, between the host's idle calls: it queues what happened as
// WindowEvents (pointer motion compressed to the latest position) and
// pumpEvents, from the editor's idle, hands them out. Its menus are the
// system's (nativeMenus), its drags OLE's; both run in the system's own
// loops, started from messages posted to the window, and their outcomes
// come out of the next pump. While a button is held in the window or a drag
// of its own is on, a timer of the window asks the idle client to run the
// editor's idle at about 60 Hz.
//
// GUI thread only (the thread of the host's window).

#include "platform/EditorWindow.h"

#include <cstdint>
#include <memory>

namespace platform {

// parent is the host's window handle (HWND). Returns null (with a trace
// line) when the parent is no window or the window cannot be made. Width
// and height are clamped to 1..16384. OLE is initialised for the thread
// while the window lives (a failure is only traced: the window then has no
// drag and drop).
std::unique_ptr<EditorWindow> openWin32EditorWindow(uintptr_t parent, int width, int height);

// Editor windows of the process that are open (their window class is
// registered while there is one).
int win32EditorWindowCount();

} // namespace platform
