// The screen's work area: the desktop's _NET_WORKAREA for its current
// desktop, inside the screen of the host's window; the whole screen when
// the desktop says nothing (no window manager).

#include "platform/EditorWindow.h"
#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace platform {

namespace {

constexpr int kWorkAreaFields = 4;

// The CARDINAL values of a root property (at most `count` of them, from
// `offset`); false when it is missing or has another type.
bool readCardinals(Display* display, Window root, Atom property, long offset, long count,
                   long* values, unsigned long& got)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, root, property, offset, count, False,
                                          XA_CARDINAL, &type, &format, &items, &after, &data);
    got = 0;
    if (status != Success || data == nullptr) {
        return false;
    }
    if (type == XA_CARDINAL && format == 32) {
        // Format 32 comes as longs whatever the long's size.
        const auto* longs = reinterpret_cast<const long*>(data);
        got = std::min<unsigned long>(items, static_cast<unsigned long>(count));
        std::copy(longs, longs + got, values);
    }
    XFree(data);
    return got > 0;
}

} // namespace

PixelRect screenWorkArea(uintptr_t parent)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return PixelRect{};
    }
    int screen = DefaultScreen(display);
    {
        // The host's window may be on another screen, or gone already.
        x11::X11ErrorTrap trap(display);
        XWindowAttributes attributes{};
        if (parent != 0 &&
            XGetWindowAttributes(display, static_cast<Window>(parent), &attributes) &&
            attributes.screen != nullptr) {
            screen = XScreenNumberOfScreen(attributes.screen);
        }
        (void)trap.failed();
    }
    const Window root = RootWindow(display, screen);
    PixelRect area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
    const Atom currentDesktop = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    long desktop = 0;
    unsigned long got = 0;
    if (!readCardinals(display, root, currentDesktop, 0, 1, &desktop, got) || desktop < 0) {
        desktop = 0;
    }
    long fields[kWorkAreaFields] = {};
    if (readCardinals(display, root, workArea, desktop * kWorkAreaFields, kWorkAreaFields, fields,
                      got) &&
        got == kWorkAreaFields && fields[2] > 0 && fields[3] > 0) {
        // Kept inside the screen, whatever the property says.
        const long x1 = std::clamp<long>(fields[0], 0, area.w);
        const long y1 = std::clamp<long>(fields[1], 0, area.h);
        const long x2 = std::clamp<long>(fields[0] + fields[2], x1, area.w);
        const long y2 = std::clamp<long>(fields[1] + fields[3], y1, area.h);
        if (x2 > x1 && y2 > y1) {
            area = PixelRect{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                             static_cast<int>(y2 - y1)};
        }
    }
    XCloseDisplay(display);
    x11::X11ErrorTrap::forget(display);
    return area;
}

} // namespace platform
