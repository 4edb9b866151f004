#pragma once
// Which thread runs, and the thread library's record of it.
//
// currentThreadId: a number that no two threads running at once share.
// Asking never allocates, locks or makes anything that outlives the module:
// on Windows it is the system's thread id. The thread library's own id
// (pthread_self, which std::this_thread::get_id asks) is not: for a thread
// the library did not start, winpthreads makes a record with a thread and
// an event handle on the first such question, and gives it back only when
// the thread ends, so a module unloaded before then leaks them. The same
// record is made by the library's first run of a pthread_once on a thread
// (the C++ run-time's first guarded static of a module, std::call_once,
// thread_local and exceptions go through one).
//
// Any thread, the audio thread included.

#include <cstdint>

namespace platform {

uint64_t currentThreadId();

// Gives back the thread library's record of the calling thread and its
// handles, as the library does when the thread ends, and the memory of the
// records it keeps for reuse. For a module that unloads while the thread
// that unloads it goes on: the last thing the module does. Nothing where
// the library keeps no such record (POSIX).
void releaseThreadRecord();

} // namespace platform
