#pragma once
// Sends the requests made on a connection so far, without reading from it.
// XFlush (like XPending) also reads everything the server has sent meanwhile
// into Xlib's queue, which under a flood from another client is the whole
// backlog, for as long as it keeps coming: this only writes.
//
// GUI thread only.

#include <X11/Xlib.h>

namespace platform::x11 {

// Nothing happens on a lost connection.
void sendRequests(Display* display);

} // namespace platform::x11
