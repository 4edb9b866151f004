#include "platform/x11/X11Send.h"

#include "platform/x11/X11ConnectionWatch.h"

// The writing half of XFlush is Xlib's own _XSend, which extensions call
// with the display locked.
#include <X11/Xlibint.h>

namespace platform::x11 {

void sendRequests(Display* display)
{
    if (!X11ConnectionWatch::check(display))
        return;
    LockDisplay(display);
    _XSend(display, nullptr, 0);
    UnlockDisplay(display);
}

} // namespace platform::x11
