#pragma once
// One flag per thread (the real-time marker of the trace), read and written
// without allocating or locking on any thread, a new one included, and
// without anything per thread that outlives the module: the POSIX half keeps
// a native thread-local of a trivial type, the Win32 half a slot of the
// system's own thread storage (MinGW's thread_local is emulated and
// allocates on a thread's first use).

namespace platform {

bool threadMark();
void setThreadMark(bool marked);

} // namespace platform
