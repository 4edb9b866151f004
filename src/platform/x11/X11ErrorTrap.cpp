#include "platform/x11/X11ErrorTrap.h"

#include "platform/x11/X11ConnectionWatch.h"
#include "platform/x11/X11Send.h"

#include <algorithm>
#include <array>

namespace platform::x11 {

namespace {

// The requests of a trap that ended before the server answered them all.
struct Unanswered {
    Display* display;
    unsigned long first;
    unsigned long last;
};

// Enough for every connection of the process: when it is full, a range
// joins the latest one of its connection (what lies between was ours too).
constexpr size_t kMaxUnanswered = 32;

struct TrapState {
    X11ErrorTrap* innermost = nullptr;
    std::array<Unanswered, kMaxUnanswered> unanswered{};
    size_t unansweredCount = 0;
};

TrapState& state()
{
    static TrapState s;
    return s;
}

// Drops the ranges of the display that the server has answered up to
// `answered` (no error of them can come any more).
void forgetAnswered(Display* display, unsigned long answered)
{
    TrapState& s = state();
    auto* end = s.unanswered.begin() + s.unansweredCount;
    end = std::remove_if(s.unanswered.begin(), end, [&](const Unanswered& u) {
        return u.display == display && u.last <= answered;
    });
    s.unansweredCount = static_cast<size_t>(end - s.unanswered.begin());
}

void rememberUnanswered(Display* display, unsigned long first, unsigned long last)
{
    TrapState& s = state();
    if (s.unansweredCount == kMaxUnanswered) {
        for (size_t i = s.unansweredCount; i-- > 0;) {
            Unanswered& u = s.unanswered[i];
            if (u.display == display) {
                u.first = std::min(u.first, first);
                u.last = std::max(u.last, last);
                return;
            }
        }
        // The oldest range of another connection gives way.
        std::move(s.unanswered.begin() + 1, s.unanswered.end(), s.unanswered.begin());
        --s.unansweredCount;
    }
    s.unanswered[s.unansweredCount++] = Unanswered{display, first, last};
}

bool isUnanswered(Display* display, unsigned long serial)
{
    const TrapState& s = state();
    for (size_t i = 0; i < s.unansweredCount; ++i) {
        const Unanswered& u = s.unanswered[i];
        if (u.display == display && serial >= u.first && serial <= u.last)
            return true;
    }
    return false;
}

// A connection that broke takes no request, not even the sync.
bool usable(Display* display)
{
    return display != nullptr && !X11ConnectionWatch::lost(display);
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : display_(display), previousHandler_(nullptr), outer_(state().innermost)
{
    if (display_ != nullptr) {
        firstSerial_ = NextRequest(display_);
        forgetAnswered(display_, LastKnownRequestProcessed(display_));
    }
    previousHandler_ = XSetErrorHandler(&X11ErrorTrap::onError);
    state().innermost = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
    if (display_ != nullptr) {
        const unsigned long last = NextRequest(display_) - 1;
        if (last >= firstSerial_ && LastKnownRequestProcessed(display_) < last)
            rememberUnanswered(display_, firstSerial_, last);
        sendRequests(display_);
    }
    XSetErrorHandler(previousHandler_);
    state().innermost = outer_;
}

bool X11ErrorTrap::failed()
{
    if (!usable(display_))
        return display_ != nullptr;
    const unsigned long last = NextRequest(display_) - 1;
    if (last >= firstSerial_ && LastKnownRequestProcessed(display_) < last) {
        XSync(display_, False);
        if (X11ConnectionWatch::lost(display_))
            return true;
    }
    return errorCount_ > 0;
}

void X11ErrorTrap::forget(Display* display)
{
    if (display == nullptr)
        return;
    TrapState& s = state();
    for (X11ErrorTrap* trap = s.innermost; trap != nullptr; trap = trap->outer_)
        if (trap->display_ == display)
            trap->display_ = nullptr;
    forgetAnswered(display, ~0ul);
}

int X11ErrorTrap::onError(Display* display, XErrorEvent* event)
{
    TrapState& s = state();
    // A trap that ended before its answers came: dropped.
    if (isUnanswered(display, event->serial)) {
        forgetAnswered(display, event->serial - 1);
        return 0;
    }
    forgetAnswered(display, event->serial);
    for (X11ErrorTrap* trap = s.innermost; trap != nullptr; trap = trap->outer_) {
        if (trap->display_ == display && event->serial >= trap->firstSerial_) {
            if (trap->errorCount_++ == 0)
                trap->firstError_ = event->error_code;
            return 0;
        }
    }
    // Not ours: the handler that was there before the outermost trap.
    X11ErrorTrap* outermost = s.innermost;
    while (outermost != nullptr && outermost->outer_ != nullptr)
        outermost = outermost->outer_;
    if (outermost != nullptr && outermost->previousHandler_ != nullptr)
        return outermost->previousHandler_(display, event);
    return 0;
}

} // namespace platform::x11
