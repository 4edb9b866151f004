#pragma once
// Keeps X errors caused by our own requests away from the host's error
// handler without waiting for the server. A trap notes the serial of its
// first request and puts our handler in front while it lives; an error is
// matched to the requests it came from by its serial. Its end sends the
// requests made meanwhile to the server and puts the previous handler back,
// but does not wait for the answers: the errors of a trap that ended before
// they came are still recognised by their serials (kept until the server
// has answered past them) and are dropped whenever they arrive, which is
// inside a later trap, since everything of ours that reads the connection
// runs inside one. Only failed() waits for the server, and only when it has
// not answered every request yet (after a request with a reply it has).
// Errors on other connections (the host's), and errors of requests no trap
// covered, go on to the previous handler. Traps nest; an error counts for
// the innermost trap that made the request.
//
// GUI thread only.

#include <X11/Xlib.h>

namespace platform::x11 {

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Tells whether any request since the trap began failed: waits for the
    // server's answer to them first (one round trip, unless the server has
    // answered them already). True too once the connection is lost.
    bool failed();
    // The first error code caught (Success when none).
    int firstError() const { return firstError_; }
    int errorCount() const { return errorCount_; }

    // The display was closed: nothing of it is looked at any more (traps
    // on it stay quiet until they end, and the serials kept for it go, so
    // that a display opened later at the same address starts afresh). Call
    // it after XCloseDisplay; a close inside a trap on the display catches
    // what the close brings in.
    static void forget(Display* display);

private:
    static int onError(Display* display, XErrorEvent* event);

    Display* display_;
    XErrorHandler previousHandler_;
    X11ErrorTrap* outer_;
    unsigned long firstSerial_ = 0;
    int firstError_ = Success;
    int errorCount_ = 0;
};

} // namespace platform::x11
