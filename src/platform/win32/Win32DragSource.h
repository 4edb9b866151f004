#pragma once
// The drag side of OLE drag and drop from the editor's Win32 window. start
// keeps a copy of the bytes and posts a message to the window, then returns;
// when the window's procedure gets that message (from the host's message
// loop) it runs the drag: DoDragDrop with a data object in the private
// format, allowing a copy only (a target that moves what the data names does
// so itself; the source has nothing to delete), which follows the pointer in
// the system's own loop until the button that started it is released or
// Escape pressed.
// Its outcome reaches the client from the window's next pump: a drop a
// target took (copied or moved) as Dropped, none as Refused, Escape as
// Cancelled, a drag OLE could not run as Failed.
//
// The drag loop serves the host's messages: the editor may be idled, or
// even closed, inside it. Everything a running drag needs lives in a run
// shared with the loop, so neither the sender nor the window need outlive
// it; a sender that goes (or cancels) while its drag runs makes the drag end
// as cancelled at the loop's next look at the keys.
//
// GUI thread only.

#include "platform/DragDrop.h"
#include "platform/win32/Win32ComObject.h"

#include <memory>
#include <ole2.h>
#include <vector>
#include <windows.h>

namespace platform::win32 {

// One drag, shared by the sender and the loop that runs it.
struct Win32DragRun {
    enum class State { kPosted, kRunning, kEnded };

    std::vector<uint8_t> data;
    // The MK_* bits of the buttons whose release drops.
    DWORD buttons = MK_LBUTTON;
    State state = State::kPosted;
    // Taken back by the sender: end as cancelled, tell nobody.
    bool cancelled = false;
    // The window that started it went while it ran: the loop ends the
    // window's hold on OLE once it is out.
    bool uninitializeOle = false;
    DragResult result = DragResult::Failed;
};

// The drop source of a run: Escape or a cancelled run cancels, the release
// of the run's buttons drops, the system's cursors show the effect.
class Win32DropSource final : public ComObject<IDropSource> {
public:
    explicit Win32DropSource(std::shared_ptr<Win32DragRun> run)
        : ComObject(IID_IDropSource), run_(std::move(run))
    {
    }

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    ~Win32DropSource() override = default;

    std::shared_ptr<Win32DragRun> run_;
};

class Win32DragSender final : public DragSource {
public:
    // startMessage is posted to window to run a drag.
    Win32DragSender(HWND window, UINT startMessage) : window_(window), startMessage_(startMessage)
    {
    }
    // A drag still on is cancelled.
    ~Win32DragSender() override;
    Win32DragSender(const Win32DragSender&) = delete;
    Win32DragSender& operator=(const Win32DragSender&) = delete;

    // False while a drag is on, when OLE is not usable on the thread, or when
    // the window is gone.
    bool start(const uint8_t* data, size_t size, DragSourceClient* client) override;
    // True from start until the client was told the outcome.
    bool dragging() const override { return run_ != nullptr; }
    void cancel() override;

    // Whether the drag can be had: OLE is initialised on the thread.
    void setUsable(bool usable) { usable_ = usable; }
    // The buttons held in the window when the next drag starts (MK_* bits).
    void setHeldButtons(DWORD buttons) { heldButtons_ = buttons; }
    // The run the start message is for (null when it was taken back).
    std::shared_ptr<Win32DragRun> postedRun() const;
    // True while the drag loop runs.
    bool running() const { return run_ != nullptr && run_->state == Win32DragRun::State::kRunning; }
    // Runs the drag (the system's loop) and records its outcome. Static: the
    // sender may be gone when it returns.
    static void run(const std::shared_ptr<Win32DragRun>& run);
    // From the window's pump: tells the client how an ended drag went.
    void deliver();
    // The window is gone: no drag starts any more.
    void detach();
    // The window is going while the drag loop runs: the loop, once out, ends
    // the window's hold on OLE. False (nothing handed over) when no loop runs.
    bool handOverOleUninitialize();

private:
    HWND window_;
    UINT startMessage_;
    bool usable_ = false;
    DWORD heldButtons_ = 0;
    std::shared_ptr<Win32DragRun> run_;
    DragSourceClient* client_ = nullptr;
};

} // namespace platform::win32
