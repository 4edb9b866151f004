// The editor's window opener.

#include "editor/AM_EditorWindowOpener.h"

#ifndef _WIN32
#include "platform/x11/X11EditorWindow.h"
#endif

namespace {

AM_EditorWindowOpener g_opener = nullptr;

// The platform's child window of the host's window: X11 on Linux. The
// Windows build has no child window of its own yet, so it opens none and
// its plug-in announces no editor (hosts show their own view of the
// parameters).
#ifdef _WIN32
constexpr bool kPlatformWindows = false;

std::unique_ptr<platform::EditorWindow> openPlatformWindow(uintptr_t, int, int)
{
    return nullptr;
}
#else
constexpr bool kPlatformWindows = true;

std::unique_ptr<platform::EditorWindow> openPlatformWindow(uintptr_t parent, int width,
                                                           int height)
{
    return platform::openX11EditorWindow(parent, width, height);
}
#endif

} // namespace

std::unique_ptr<platform::EditorWindow> AM_openEditorWindow(uintptr_t parent, int width,
                                                            int height)
{
    if (g_opener != nullptr)
        return g_opener(parent, width, height);
    return openPlatformWindow(parent, width, height);
}

void AM_setEditorWindowOpener(AM_EditorWindowOpener opener)
{
    g_opener = opener;
}

bool AM_platformHasEditorWindows()
{
    return kPlatformWindows;
}
