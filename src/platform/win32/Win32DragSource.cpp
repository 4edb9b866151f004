#include "platform/win32/Win32DragSource.h"

#include "platform/Trace.h"
#include "platform/win32/Win32DragData.h"

#include <new>

namespace platform::win32 {

HRESULT Win32DropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed || run_->cancelled)
        return DRAGDROP_S_CANCEL;
    if ((keyState & run_->buttons) == 0)
        return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT Win32DropSource::GiveFeedback(DWORD)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

Win32DragSender::~Win32DragSender()
{
    cancel();
}

bool Win32DragSender::start(const uint8_t* data, size_t size, DragSourceClient* client)
{
    if (run_ != nullptr) {
        debugOutput("drag: one is on already\n");
        return false;
    }
    if (!usable_ || window_ == nullptr) {
        debugOutput("drag: OLE drag and drop is not available here\n");
        return false;
    }
    auto run = std::make_shared<Win32DragRun>();
    if (data != nullptr && size > 0)
        run->data.assign(data, data + size);
    run->buttons = heldButtons_ != 0 ? heldButtons_ : MK_LBUTTON;
    if (!::PostMessageW(window_, startMessage_, 0, 0)) {
        debugOutput("drag: the window does not take the start message\n");
        return false;
    }
    run_ = std::move(run);
    client_ = client;
    return true;
}

void Win32DragSender::cancel()
{
    if (run_ == nullptr)
        return;
    // A running loop sees the flag at its next look at the keys; a posted
    // run never starts.
    run_->cancelled = true;
    run_.reset();
    client_ = nullptr;
}

std::shared_ptr<Win32DragRun> Win32DragSender::postedRun() const
{
    if (run_ == nullptr || run_->state != Win32DragRun::State::kPosted)
        return nullptr;
    return run_;
}

void Win32DragSender::run(const std::shared_ptr<Win32DragRun>& run)
{
    run->state = Win32DragRun::State::kRunning;
    IDataObject* data = createPrivateDataObject(run->data.data(), run->data.size());
    auto* source = new (std::nothrow) Win32DropSource(run);
    HRESULT status = E_OUTOFMEMORY;
    DWORD effect = DROPEFFECT_NONE;
    if (data != nullptr && source != nullptr)
        status = ::DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
    if (data != nullptr)
        data->Release();
    if (source != nullptr)
        source->Release();
    if (status == DRAGDROP_S_DROP)
        run->result = effect != DROPEFFECT_NONE ? DragResult::Dropped : DragResult::Refused;
    else if (status == DRAGDROP_S_CANCEL)
        run->result = DragResult::Cancelled;
    else
        run->result = DragResult::Failed;
    run->state = Win32DragRun::State::kEnded;
    if (run->uninitializeOle)
        ::OleUninitialize();
}

bool Win32DragSender::handOverOleUninitialize()
{
    if (!running())
        return false;
    run_->uninitializeOle = true;
    return true;
}

void Win32DragSender::deliver()
{
    if (run_ == nullptr || run_->state != Win32DragRun::State::kEnded)
        return;
    const DragResult result = run_->result;
    DragSourceClient* client = client_;
    run_.reset();
    client_ = nullptr;
    if (client != nullptr)
        client->dragEnded(result);
}

void Win32DragSender::detach()
{
    cancel();
    window_ = nullptr;
}

} // namespace platform::win32
