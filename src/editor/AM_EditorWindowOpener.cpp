// The editor's window opener.

#include "editor/AM_EditorWindowOpener.h"

#include "platform/EditorWindow.h"

namespace {

AM_EditorWindowOpener g_opener = nullptr;
AM_ScreenAreaSource g_areaSource = nullptr;

} // namespace

std::unique_ptr<platform::EditorWindow> AM_openEditorWindow(uintptr_t parent, int width,
                                                            int height)
{
    if (g_opener != nullptr)
        return g_opener(parent, width, height);
    return platform::openNativeEditorWindow(parent, width, height);
}

void AM_setEditorWindowOpener(AM_EditorWindowOpener opener)
{
    g_opener = opener;
}

platform::PixelRect AM_screenWorkArea(uintptr_t parent)
{
    if (g_areaSource != nullptr)
        return g_areaSource(parent);
    if (g_opener != nullptr)
        return platform::PixelRect{};
    return platform::screenWorkArea(parent);
}

void AM_setScreenAreaSource(AM_ScreenAreaSource source)
{
    g_areaSource = source;
}

