#include "platform/ThreadIdentity.h"

#include <pthread.h>

namespace platform {

uint64_t currentThreadId()
{
    return static_cast<uint64_t>(pthread_self());
}

void releaseThreadRecord() {}

} // namespace platform
