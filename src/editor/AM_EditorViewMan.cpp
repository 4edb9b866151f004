// The editor window's view manager.

#include "editor/AM_EditorViewMan.h"

#include "editor/AM_EditorSurface.h"
#include "editor/AM_PrivateDataFormat.h"
#include "foundation/AM_STD.h"
#include "gui/controls/AM_StandardControls.h"
#include "gui/editors/AM_EditorControls.h"
#include "gui/views/AM_ViewControl.h"
#include "platform/DragDrop.h"

#include <cmath>
#include <cstring>
#include <vector>

bool AM_EditorViewMan::init(const AM_Rect* bounds)
{
    const bool ok = AM_AGG_ViewMan::init(bounds);
    if (!defaultsRegistered_)
        registerDefaults();
    return ok;
}

void AM_EditorViewMan::registerDefaults()
{
    AM_AGG_ViewMan::registerDefaults();
    defaultsRegistered_ = true;
    installedControlTypes_ = AM_installStandardControls(this);
    installedControlTypes_ += AM_installEditorControls(this);
}

void AM_EditorViewMan::showAlert(const char* title, const char* text)
{
    AM_AGG_ViewMan::showAlert(title, text);
    if (noticeSurface_ == nullptr)
        return;
    const bool replacing = noticeSurface_->noticeUp();
    const platform::PixelRect before = noticeSurface_->noticeArea();
    noticeSurface_->showNotice(title, text, static_cast<int>(getCanvasBounds().w), getZoom(),
                               getPath(kPathFonts));
    // Only the notice's place is drawn again, and the place of the notice
    // it replaces (which may have been larger).
    invalidateWindowPixels(noticeSurface_->noticeArea());
    if (replacing)
        invalidateWindowPixels(before);
}

void AM_EditorViewMan::invalidateWindowPixels(const platform::PixelRect& area)
{
    const float zoom = getZoom();
    if (!(zoom > 0.0f) || area.w <= 0 || area.h <= 0)
        return;
    // The GUI units that cover the pixels, whole units outward.
    const float left = std::floor(static_cast<float>(area.x) / zoom);
    const float top = std::floor(static_cast<float>(area.y) / zoom);
    const float right = std::ceil(static_cast<float>(area.x + area.w) / zoom);
    const float bottom = std::ceil(static_cast<float>(area.y + area.h) / zoom);
    const AM_Rect units{left, top, right - left, bottom - top};
    invalidateRect(&units);
}

bool AM_EditorViewMan::startDragDrop(AM_ViewControl* source, uint32_t kind, uint32_t length,
                                     const char* text)
{
    AM_STD::printv("init DragDrop Win");
    if (source != nullptr) {
        if (const char* own = source->getDragData()) {
            text = own;
            length = kAM_DragLengthOfText;
        }
    }
    if (dragSource_ == nullptr) {
        AM_STD::printv("DragDrop: no drag source");
        return false;
    }
    const std::vector<uint8_t> block = AM_encodePrivateData(kind, text, length);
    if (!dragSource_->start(block.data(), block.size(), dragClient_))
        AM_STD::printv("DragDrop: the drag could not start");
    return false;
}
