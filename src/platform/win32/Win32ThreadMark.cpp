#include "platform/ThreadMark.h"

#include <windows.h>

namespace platform {
namespace {

// A slot of the system's thread storage, taken when the module loads and
// given back when it unloads; until then (another module-load initialiser
// that traces) no thread is marked. Reading a slot never allocates; the
// first write on a thread may only once the process has used up the slots
// every thread has from the start (64), which is why the flag is written
// only when it changes.
constinit DWORD g_markIndex = TLS_OUT_OF_INDEXES;

struct MarkSlot {
    MarkSlot() { g_markIndex = ::TlsAlloc(); }
    ~MarkSlot()
    {
        if (g_markIndex != TLS_OUT_OF_INDEXES)
            ::TlsFree(g_markIndex);
        g_markIndex = TLS_OUT_OF_INDEXES;
    }
    MarkSlot(const MarkSlot&) = delete;
    MarkSlot& operator=(const MarkSlot&) = delete;
};
const MarkSlot g_markSlot;

} // namespace

bool threadMark()
{
    if (g_markIndex == TLS_OUT_OF_INDEXES)
        return false;
    // TlsGetValue sets the thread's last error: a caller between a failing
    // system call and its GetLastError keeps its error.
    const DWORD error = ::GetLastError();
    const bool marked = ::TlsGetValue(g_markIndex) != nullptr;
    ::SetLastError(error);
    return marked;
}

void setThreadMark(bool marked)
{
    if (g_markIndex == TLS_OUT_OF_INDEXES || threadMark() == marked)
        return;
    const DWORD error = ::GetLastError();
    ::TlsSetValue(g_markIndex, marked ? reinterpret_cast<void*>(1) : nullptr);
    ::SetLastError(error);
}

} // namespace platform
