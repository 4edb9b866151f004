#include "platform/ThreadMark.h"

namespace platform {
namespace {

// Initial-exec storage: reading or writing the flag never makes the C
// library allocate this module's thread-local block on a new thread.
__attribute__((tls_model("initial-exec"))) thread_local bool tl_marked = false;

} // namespace

bool threadMark() { return tl_marked; }

void setThreadMark(bool marked) { tl_marked = marked; }

} // namespace platform
