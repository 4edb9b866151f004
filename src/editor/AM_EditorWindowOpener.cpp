// The editor's window opener.

#include "editor/AM_EditorWindowOpener.h"

#ifdef _WIN32
#include "platform/win32/Win32EditorWindow.h"
#else
#include "platform/x11/X11EditorWindow.h"
#endif

namespace {

AM_EditorWindowOpener g_opener = nullptr;

// The platform's child window of the host's window: X11 on Linux, Win32 on
// Windows.
std::unique_ptr<platform::EditorWindow> openPlatformWindow(uintptr_t parent, int width,
                                                           int height)
{
#ifdef _WIN32
    return platform::openWin32EditorWindow(parent, width, height);
#else
    return platform::openX11EditorWindow(parent, width, height);
#endif
}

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
    // Both platforms of the build have one.
    return true;
}
