// The editor's menus and dialogs.

#include "editor/AM_EditorDialogs.h"

#include "editor/forms/AM_EditorForms.h"

struct AM_EditorDialogs::Parts {
    Parts(platform::EditorWindow& window, float zoom) : forms(window, zoom) {}
    AM_EditorForms forms;
};

AM_EditorDialogs::AM_EditorDialogs(platform::EditorWindow& window, float zoom)
    : parts_(std::make_unique<Parts>(window, zoom))
{
}

platform::Surface& AM_EditorDialogs::surface()
{
    return parts_->forms.surface();
}

AM_PlatformDialogs AM_EditorDialogs::dialogs()
{
    return parts_->forms.dialogs();
}

bool AM_EditorDialogs::takeEvent(const platform::WindowEvent& event)
{
    return parts_->forms.takeEvent(event);
}

void AM_EditorDialogs::tick(uint32_t nowMs)
{
    parts_->forms.tick(nowMs);
}

void AM_EditorDialogs::setZoom(float zoom)
{
    parts_->forms.setZoom(zoom);
}

bool AM_EditorDialogs::overlayOpen() const
{
    return parts_->forms.overlayOpen();
}

bool AM_EditorDialogs::menuOpen() const
{
    return parts_->forms.menuOpen();
}

void AM_EditorDialogs::closeAll()
{
    parts_->forms.closeAll();
}

AM_EditorDialogs::~AM_EditorDialogs()
{
    closeAll();
}
