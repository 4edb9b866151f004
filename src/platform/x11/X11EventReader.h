#pragma once
// Brings what the server has sent into Xlib's queue, at most a given number
// of events at a time. Xlib itself (XPending, XEventsQueued, XFlush) reads
// for as long as anything comes, so a client flooding our window holds such
// a call for as long as it keeps sending, and everything read piles up in
// the queue. Here the connection's own reader (XCB, which Xlib is built on)
// takes the events piece by piece (a socket read of a few kilobytes at most
// each), and each goes into Xlib's queue as Xlib would put it there (errors
// to the error handler); what is left stays with the server. Without the
// library that hands out the XCB connection, Xlib reads as usual.
//
// Only while Xlib has no reply outstanding, which is always the case between
// our calls (we make no call that returns before its reply has come).
//
// GUI thread only.

#include <X11/Xlib.h>

#include <cstdint>

namespace platform::x11 {

class X11EventReader {
public:
    // Reads at most maxEvents events (our requests went out when the traps
    // they were made in ended), and stops
    // early once budgetMs have passed since startMs (the tick count). At
    // least a socket's read is taken. Returns the length of Xlib's queue
    // afterwards, or -1 when the connection is lost.
    static int read(Display* display, int maxEvents, uint32_t startMs, uint32_t budgetMs);
    // True when reads stop at the limit (the XCB connection is at hand).
    static bool bounded();
};

} // namespace platform::x11
