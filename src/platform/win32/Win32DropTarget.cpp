#include "platform/win32/Win32DropTarget.h"

#include "platform/Trace.h"
#include "platform/WindowEvent.h"
#include "platform/win32/Win32DragData.h"

#include <cstring>

namespace platform::win32 {

namespace {

DWORD firstAllowed(DWORD allowed, DWORD preferred, DWORD fallback)
{
    if ((allowed & preferred) != 0)
        return preferred;
    if ((allowed & fallback) != 0)
        return fallback;
    return DROPEFFECT_NONE;
}

} // namespace

DWORD dropEffectFor(DWORD keyState, DWORD allowed, bool accepted)
{
    if (!accepted)
        return DROPEFFECT_NONE;
    if ((keyState & MK_CONTROL) != 0)
        return firstAllowed(allowed, DROPEFFECT_COPY, DROPEFFECT_MOVE);
    return firstAllowed(allowed, DROPEFFECT_MOVE, DROPEFFECT_COPY);
}

DWORD droppedEffect(DropResult result, DWORD allowed)
{
    switch (result) {
    case DropResult::Moved:
        return firstAllowed(allowed, DROPEFFECT_MOVE, DROPEFFECT_COPY);
    case DropResult::Copied:
    case DropResult::Pending:
        return (allowed & DROPEFFECT_COPY) != 0 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    case DropResult::Refused:
        break;
    }
    return DROPEFFECT_NONE;
}

int modifiersOfKeyState(DWORD keyState)
{
    int bits = 0;
    if (keyState & MK_SHIFT)
        bits |= kModifierShift;
    if (keyState & MK_RBUTTON)
        bits |= kModifierSecondaryButton;
    if (keyState & MK_CONTROL)
        bits |= kModifierControl;
    if (keyState & MK_ALT)
        bits |= kModifierAlt;
    return bits;
}

void Win32DropTarget::setTarget(DropTarget* target)
{
    if (target != target_)
        leave();
    target_ = target;
}

void Win32DropTarget::detach()
{
    leave();
    target_ = nullptr;
    window_ = nullptr;
}

POINT Win32DropTarget::clientPoint(POINTL screen) const
{
    POINT point{screen.x, screen.y};
    if (window_ != nullptr)
        ::ScreenToClient(window_, &point);
    return point;
}

DWORD Win32DropTarget::over(DWORD keyState, POINTL screen, DWORD allowed)
{
    if (!accepted_ || target_ == nullptr || window_ == nullptr)
        return DROPEFFECT_NONE;
    const POINT point = clientPoint(screen);
    const bool welcome = target_->dragOver(point.x, point.y, modifiersOfKeyState(keyState));
    over_ = welcome;
    return dropEffectFor(keyState, allowed, welcome);
}

void Win32DropTarget::leave()
{
    if (over_ && target_ != nullptr)
        target_->dragLeave();
    over_ = false;
}

HRESULT Win32DropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (effect == nullptr)
        return E_INVALIDARG;
    FORMATETC format = privateFormatEtc();
    accepted_ = data != nullptr && format.cfFormat != 0 && data->QueryGetData(&format) == S_OK;
    *effect = over(keyState, point, *effect);
    return S_OK;
}

HRESULT Win32DropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    if (effect == nullptr)
        return E_INVALIDARG;
    *effect = over(keyState, point, *effect);
    return S_OK;
}

HRESULT Win32DropTarget::DragLeave()
{
    leave();
    accepted_ = false;
    return S_OK;
}

HRESULT Win32DropTarget::Drop(IDataObject* data, DWORD keyState, POINTL screen, DWORD* effect)
{
    if (effect == nullptr)
        return E_INVALIDARG;
    const DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    const bool accepted = accepted_;
    accepted_ = false;
    over_ = false;
    if (!accepted || data == nullptr || target_ == nullptr || window_ == nullptr)
        return S_OK;
    FORMATETC format = privateFormatEtc();
    STGMEDIUM medium{};
    if (data->QueryGetData(&format) != S_OK || data->GetData(&format, &medium) != S_OK)
        return S_OK;
    DropResult result = DropResult::Refused;
    const void* block = medium.tymed == TYMED_HGLOBAL ? ::GlobalLock(medium.hGlobal) : nullptr;
    if (block != nullptr) {
        // The block up to and with its first zero byte (a source may hand
        // more than it wrote).
        const size_t size = ::GlobalSize(medium.hGlobal);
        const void* zero = std::memchr(block, 0, size);
        const size_t length = zero != nullptr
                                  ? static_cast<size_t>(static_cast<const uint8_t*>(zero) -
                                                        static_cast<const uint8_t*>(block)) +
                                        1
                                  : size;
        if (length > kMaxDropBytes) {
            debugOutput("drop refused: more data than the editor takes\n");
        } else {
            const POINT point = clientPoint(screen);
            result = target_->drop(point.x, point.y, modifiersOfKeyState(keyState),
                                   static_cast<const uint8_t*>(block), length);
        }
        ::GlobalUnlock(medium.hGlobal);
    }
    ::ReleaseStgMedium(&medium);
    *effect = droppedEffect(result, allowed);
    return S_OK;
}

} // namespace platform::win32
