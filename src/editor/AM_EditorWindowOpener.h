#pragma once
// Where the editor gets its window from: the platform's child window of the
// host's window (X11 on Linux, Win32 on Windows), or, in tests, a window of
// the test's choice.
//
// GUI thread only; process-wide (tests set it and reset it).

#include "platform/EditorWindow.h"

#include <cstdint>
#include <memory>

using AM_EditorWindowOpener = std::unique_ptr<platform::EditorWindow> (*)(uintptr_t parent,
                                                                          int width, int height);

// Opens a window through the current opener (null: the window could not be
// made).
std::unique_ptr<platform::EditorWindow> AM_openEditorWindow(uintptr_t parent, int width,
                                                            int height);
// Sets the opener (null: the platform's child window again).
void AM_setEditorWindowOpener(AM_EditorWindowOpener opener);

// Where the editor learns the work area of the screen it opens on.
using AM_ScreenAreaSource = platform::PixelRect (*)(uintptr_t parent);
// The work area through the current source; with a window opener set and
// no source, an empty rectangle (not known), so that tests with windows of
// their own never depend on the machine's screen.
platform::PixelRect AM_screenWorkArea(uintptr_t parent);
// Sets the source (null: the platform's again).
void AM_setScreenAreaSource(AM_ScreenAreaSource source);
