#include "platform/ThreadIdentity.h"

#include "platform/win32/Win32Module.h"

#include <windows.h>

// winpthreads' TLS callback, which the system calls for every thread that
// starts or ends and for the module's load and unload: at a thread's end it
// closes the handles of the thread's record and keeps the record for reuse;
// at the unload it frees the records kept. It lives in the static thread
// library linked into this module.
extern "C" const PIMAGE_TLS_CALLBACK __xl_f;

namespace platform {

uint64_t currentThreadId()
{
    return ::GetCurrentThreadId();
}

void releaseThreadRecord()
{
    // The system ends no thread here: the library is told the calling thread
    // ended, then that the module unloads (which the system tells it too,
    // perhaps before this runs; freeing the kept records twice frees nothing
    // twice).
    HINSTANCE module = win32::thisModule();
    __xl_f(module, DLL_THREAD_DETACH, nullptr);
    __xl_f(module, DLL_PROCESS_DETACH, nullptr);
}

} // namespace platform
