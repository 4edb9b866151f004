#include "platform/x11/X11EventReader.h"

#include "platform/Clock.h"
#include "platform/x11/X11ConnectionWatch.h"

#include <xcb/xcb.h>
// Xlib's own queueing and error delivery, which its extensions use.
#include <X11/Xlibint.h>

#include <dlfcn.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

using GetConnection = xcb_connection_t* (*)(Display*);

constexpr char kLibraryName[] = "libX11-xcb.so.1";
constexpr char kGetConnectionSymbol[] = "XGetXCBConnection";
// What one socket read brings at most (XCB reads 4 kB, events are 32 bytes):
// the clock is looked at after each such piece.
constexpr int kEventsPerClockLook = 128;
// A generic event's length counts 32-bit words.
constexpr size_t kBytesPerWord = 4;

GetConnection connectionGetter()
{
    // Looked up at run time: the library is everywhere Xlib is, but its
    // development files need not be. It stays loaded for the process.
    static const GetConnection function = [] {
        void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return GetConnection{nullptr};
        return reinterpret_cast<GetConnection>(::dlsym(library, kGetConnectionSymbol));
    }();
    return function;
}

// Puts one response XCB read (an event or an error) where Xlib would.
void hand(Display* display, xcb_generic_event_t* response)
{
    if (response->response_type == X_Error) {
        _XError(display, reinterpret_cast<xError*>(response));
        return;
    }
    // A long generic event carries its extra words after XCB's own sequence
    // field: Xlib wants them right after the first 32 bytes.
    if (response->response_type == GenericEvent) {
        auto* generic = reinterpret_cast<xcb_ge_event_t*>(response);
        if (generic->length != 0)
            std::memmove(&generic->full_sequence, generic + 1,
                         size_t(generic->length) * kBytesPerWord);
    }
    _XEnq(display, reinterpret_cast<xEvent*>(response));
}

// What Xlib's own read does besides: an input method may talk to us over
// connections of its own, served when they have something.
void serveInternalConnections(Display* display)
{
    int* descriptors = nullptr;
    int count = 0;
    if (!XInternalConnectionNumbers(display, &descriptors, &count))
        return;
    for (int i = 0; i < count; ++i) {
        pollfd connection{descriptors[i], POLLIN, 0};
        if (::poll(&connection, 1, 0) > 0)
            XProcessInternalConnection(display, descriptors[i]);
    }
    if (descriptors != nullptr)
        XFree(descriptors);
}

} // namespace

bool X11EventReader::bounded()
{
    return connectionGetter() != nullptr;
}

int X11EventReader::read(Display* display, int maxEvents, uint32_t startMs, uint32_t budgetMs)
{
    if (!X11ConnectionWatch::check(display))
        return -1;
    const GetConnection getConnection = connectionGetter();
    if (getConnection == nullptr)
        return X11ConnectionWatch::readPending(display);
    xcb_connection_t* connection = getConnection(display);
    bool drained = false;
    LockDisplay(display);
    for (int taken = 0; taken < maxEvents; ++taken) {
        if (taken % kEventsPerClockLook == kEventsPerClockLook - 1 &&
            tickCount() - startMs >= budgetMs)
            break;
        xcb_generic_event_t* response = xcb_poll_for_event(connection);
        if (response == nullptr) {
            drained = true;
            break;
        }
        hand(display, response);
        std::free(response);
    }
    UnlockDisplay(display);
    // A broken connection: Xlib's own read meets the loss (inside the
    // recovery point).
    if (xcb_connection_has_error(connection))
        return X11ConnectionWatch::readPending(display);
    if (drained)
        serveInternalConnections(display);
    return XEventsQueued(display, QueuedAlready);
}

} // namespace platform::x11
