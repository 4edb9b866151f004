#pragma once
// The OLE drop target of the editor's Win32 window: takes drags whose data
// answers the private clipboard format, asks the editor's DropTarget where
// they are and hands it the dropped block. OLE calls it on the GUI thread
// (from the host's message loop, or from the drag loop of a drag of ours);
// every answer is given at once.
//
// While a drag moves over the window, the effect told to its source follows
// the keys held and the effects the source allows (dropEffectFor). A drop is
// told as what the editor did with it (droppedEffect): a source that is told
// of a move may delete what it dragged, so a move is told only once the
// editor has moved everything.
//
// The reference count is changed with interlocked operations; everything
// else is for the GUI thread.

#include "platform/DragDrop.h"
#include "platform/win32/Win32ComObject.h"

#include <cstddef>
#include <ole2.h>
#include <windows.h>

namespace platform::win32 {

// The effect of a drag over the window, from the key state (MK_* bits) and
// the effects the source allows: Control prefers a copy, Shift or no key a
// move; an effect the source does not allow gives way to the other one.
// None when the data is not accepted.
DWORD dropEffectFor(DWORD keyState, DWORD allowed, bool accepted);

// The effect told to the source of a drop the editor answered with result:
// a move (where the source allows it, else a copy) only for Moved; a copy
// for Copied and for Pending (taken for later, which may yet copy or
// refuse); none for Refused, and none where the source does not allow the
// copy it would be told.
DWORD droppedEffect(DropResult result, DWORD allowed);

// The editor's modifier bits of an OLE key state (Shift, the secondary
// button, Control, Alt).
int modifiersOfKeyState(DWORD keyState);

class Win32DropTarget final : public ComObject<IDropTarget> {
public:
    // The longest block handed to the editor; longer drops are refused.
    static constexpr size_t kMaxDropBytes = size_t(64) << 20;

    // window: whose client coordinates the editor is told. The reference
    // count starts at 1.
    explicit Win32DropTarget(HWND window) : ComObject(IID_IDropTarget), window_(window) {}

    // Who is told (null: every drag is refused).
    void setTarget(DropTarget* target);
    // The window is going: no call reaches the editor any more.
    void detach();

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point,
                                   DWORD* effect) override;

private:
    ~Win32DropTarget() override = default;
    // The point in the window's client pixels.
    POINT clientPoint(POINTL screen) const;
    // Asks the editor about the drag at the point: the effect to tell.
    DWORD over(DWORD keyState, POINTL point, DWORD allowed);
    void leave();

    HWND window_;
    DropTarget* target_ = nullptr;
    // The data of the current drag answers our format.
    bool accepted_ = false;
    // The editor was told the drag is over the window (and not yet that it
    // left).
    bool over_ = false;
};

} // namespace platform::win32
