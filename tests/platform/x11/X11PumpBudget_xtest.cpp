// Another client on the display floods the editor's window; every pump takes
// no more than its budget, leaves the rest for the next one, shows what was
// exposed once and answers a run of drag positions once, from the latest. It
// reads the server only when Xlib's queue is empty, and neither it nor a
// present waits for the server. What other clients make up of the window's
// size is not taken for it.
#include "X11TestDisplay.h"

#include "platform/Clock.h"
#include "platform/x11/X11EditorWindow.h"
#include "platform/x11/X11EventReader.h"
#include "platform/x11/X11Surface.h"
#include "platform/x11/X11Window.h"

#include <X11/Xproto.h>

#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <vector>

namespace X11PumpBudget_xtest {

namespace {

using namespace platform;
using x11test::RecordingSink;

struct CountingDropTarget : DropTarget {
    bool dragOver(int x, int y, int) override
    {
        ++overs;
        lastX = x;
        lastY = y;
        return true;
    }
    void dragLeave() override { ++leaves; }
    DropResult drop(int, int, int, const uint8_t*, size_t) override { return DropResult::Refused; }
    DropResult dropResult() override { return DropResult::Refused; }
    int overs = 0;
    int leaves = 0;
    int lastX = -1;
    int lastY = -1;
};

class X11PumpBudgetTest : public x11test::X11TestDisplay {
protected:
    static constexpr int kHostX = 20;
    static constexpr int kHostY = 30;
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 200;
    static constexpr int kEventBudget = 200;

    void SetUp() override
    {
        X11TestDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only the event count binds: what a pump takes does not depend on
        // how fast the machine is.
        x11::X11Window::setPumpBudgetForTests(kEventBudget, 600000);
        host_ = makeHostWindow(kHostX, kHostY, kWidth, kHeight);
        window_ = openX11EditorWindow(host_, kWidth, kHeight);
        ASSERT_NE(window_, nullptr);
        x11_ = &dynamic_cast<x11::X11Window&>(*window_);
        window_->setDropTarget(&target_);
        pumpFor(*window_, sink_, 30);
        Window unused = 0;
        XTranslateCoordinates(display_, child(), DefaultRootWindow(display_), 0, 0, &originX_,
                              &originY_, &unused);
        // The foreign drag's source: it hears the statuses.
        source_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        sink_.events.clear();
    }
    void TearDown() override
    {
        window_.reset();
        x11::X11Window::setPumpBudgetForTests(0, 0);
        if (display_ != nullptr && source_ != 0)
            XDestroyWindow(display_, source_);
        X11TestDisplay::TearDown();
    }
    Window child() const { return Window(window_->nativeHandle()); }

    void sendToChild(Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = child();
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(source_);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(display_, child(), False, NoEventMask, &event);
    }
    void enter()
    {
        const auto& atoms = x11_->atoms();
        sendToChild(atoms.xdndEnter, 5L << 24, static_cast<long>(atoms.privateData), 0, 0);
    }
    // A position at window point (x, y).
    void position(int x, int y)
    {
        const auto& atoms = x11_->atoms();
        sendToChild(atoms.xdndPosition, 0, (long(originX_ + x) << 16) | long(originY_ + y),
                    CurrentTime, static_cast<long>(atoms.xdndActionCopy));
    }
    void leave() { sendToChild(x11_->atoms().xdndLeave, 0, 0, 0, 0); }
    void expose(int x, int y, int w, int h)
    {
        XEvent event{};
        event.xexpose.type = Expose;
        event.xexpose.window = child();
        event.xexpose.x = x;
        event.xexpose.y = y;
        event.xexpose.width = w;
        event.xexpose.height = h;
        XSendEvent(display_, child(), False, ExposureMask, &event);
    }
    // A configure of the child that the server did not make.
    void madeUpConfigure(int w, int h)
    {
        XEvent event{};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.event = child();
        event.xconfigure.window = child();
        event.xconfigure.width = w;
        event.xconfigure.height = h;
        XSendEvent(display_, child(), False, StructureNotifyMask, &event);
    }
    // Events read from the server and not taken yet.
    int queuedInXlib() const { return XEventsQueued(x11_->display(), QueuedAlready); }
    // Bytes waiting on the window's connection, not read yet.
    int bytesArrived() const
    {
        int bytes = 0;
        ::ioctl(ConnectionNumber(x11_->display()), FIONREAD, &bytes);
        return bytes;
    }
    bool waitForBytes(int bytes)
    {
        const uint64_t start = tickCount64();
        while (bytesArrived() < bytes) {
            if (tickCount64() - start > uint64_t(kPatientMs))
                return false;
            ::poll(nullptr, 0, 1);
        }
        return true;
    }
    // Requests the window's connection has made so far.
    unsigned long requestsMade() const { return NextRequest(x11_->display()); }
    // The statuses the source has been sent so far.
    int statusesReceived()
    {
        XSync(display_, False);
        int count = 0;
        XEvent event;
        while (XCheckTypedWindowEvent(display_, source_, ClientMessage, &event))
            count += event.xclient.message_type == x11_->atoms().xdndStatus ? 1 : 0;
        return count;
    }
    int exposedEvents() const
    {
        int n = 0;
        for (const WindowEvent& e : sink_.events)
            n += e.kind == WindowEventKind::Exposed ? 1 : 0;
        return n;
    }

    Window host_ = 0;
    Window source_ = 0;
    int originX_ = 0;
    int originY_ = 0;
    std::unique_ptr<EditorWindow> window_;
    x11::X11Window* x11_ = nullptr;
    RecordingSink sink_;
    CountingDropTarget target_;
};

TEST_F(X11PumpBudgetTest, AFloodIsTakenABudgetAtATimeAndTheWindowStillDraws)
{
    constexpr int kRounds = 3000;
    enter();
    // A small exposure first: the first pump's damage is the whole window too.
    expose(5, 6, 7, 8);
    for (int i = 0; i < kRounds; ++i) {
        expose(0, 0, kWidth, kHeight);
        position(10 + i % 200, 20 + i % 150);
    }
    XSync(display_, False);
    const int sent = 1 + 2 * kRounds + 1;

    // A frame presented while the flood is being taken reaches the window.
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < frame.size(); i += 4) {
        frame[i] = 0x30;     // blue
        frame[i + 1] = 0x90; // green
        frame[i + 2] = 0xd0; // red
        frame[i + 3] = 0xff;
    }
    const FrameView view{frame.data(), kWidth, kHeight, kWidth * 4};

    int pumps = 0;
    int taken = 0;
    int shown = 0;
    bool presented = false;
    ASSERT_TRUE(pumpUntil(*window_, sink_, [&] {
        ++pumps;
        const x11::X11PumpReport& report = x11_->lastPump();
        EXPECT_LE(report.taken, kEventBudget);
        EXPECT_LE(report.exposuresShown, 1);
        taken += report.taken;
        shown += report.exposuresShown;
        if (report.exposuresShown == 1) {
            EXPECT_EQ(report.damage.x, 0);
            EXPECT_EQ(report.damage.y, 0);
            EXPECT_EQ(report.damage.w, kWidth);
            EXPECT_EQ(report.damage.h, kHeight);
        }
        if (!presented) {
            window_->surface().present(view, PixelRect{0, 0, kWidth, kHeight}, 0, 0);
            presented = true;
        }
        return taken >= sent && !report.stoppedByBudget;
    }));
    EXPECT_EQ(taken, sent);
    // The budget spread the flood: no pump took more than its share.
    EXPECT_GE(pumps, sent / kEventBudget);
    EXPECT_GE(shown, 1);
    EXPECT_EQ(exposedEvents(), shown);
    // One answer per pump at most, the last one from the latest position.
    EXPECT_GE(target_.overs, 1);
    EXPECT_LE(target_.overs, pumps);
    EXPECT_EQ(statusesReceived(), target_.overs);
    EXPECT_EQ(target_.lastX, 10 + (kRounds - 1) % 200);
    EXPECT_EQ(target_.lastY, 20 + (kRounds - 1) % 150);

    const std::vector<uint32_t> pixels = grab(*window_, kWidth, kHeight);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(pixels[0], 0xd09030u);
    EXPECT_EQ(pixels[size_t(kHeight / 2) * kWidth + kWidth / 2], 0xd09030u);
}

// A pump reads at most its budget from the server, and only once Xlib's
// queue is empty (a reply waited for elsewhere may have filled it); the
// flood's rest waits with the connection. Neither a pump nor a present
// waits for the server: their only requests are the pictures they send.
TEST_F(X11PumpBudgetTest, APumpReadsItsBudgetIntoAnEmptyQueueAndNeitherItNorAPresentWaits)
{
    if (!x11::X11EventReader::bounded())
        GTEST_SKIP() << "without libX11-xcb a pump reads whatever Xlib reads";
    // A budget whose floods fit the connection's socket whole (a few
    // kilobytes; the server keeps the rest until it is read).
    constexpr int kBudget = 20;
    x11::X11Window::setPumpBudgetForTests(kBudget, 600000);
    // Exposures sent, and waited for until they have all reached the
    // window's connection (the server may still be writing them when the
    // sender's sync is answered).
    const auto flood = [&](int count) {
        const int before = bytesArrived();
        for (int i = 0; i < count; ++i)
            expose(i % kWidth, 0, 1, 1);
        XSync(display_, False);
        return waitForBytes(before + count * int(sizeof(xEvent)));
    };
    const auto pump = [&] {
        const unsigned long requests = requestsMade();
        const int queued = queuedInXlib();
        window_->pumpEvents(sink_);
        const x11::X11PumpReport& report = x11_->lastPump();
        EXPECT_EQ(requestsMade() - requests, unsigned(report.exposuresShown));
        EXPECT_LE(report.taken, kBudget);
        if (queued > 0) {
            EXPECT_FALSE(report.read);
            EXPECT_EQ(queuedInXlib(), queued - report.taken);
        }
        return report;
    };

    ASSERT_TRUE(flood(3 * kBudget));
    for (int i = 0; i < 3; ++i) {
        const x11::X11PumpReport report = pump();
        EXPECT_TRUE(report.read);
        EXPECT_EQ(report.taken, kBudget);
        EXPECT_EQ(report.exposuresShown, 1);
        EXPECT_EQ(queuedInXlib(), 0);
    }
    // Xlib reads all there is (as while waiting for a reply): the pumps take
    // the queue first, and the flood that came meanwhile afterwards.
    ASSERT_TRUE(flood(3 * kBudget));
    XEventsQueued(x11_->display(), QueuedAfterReading);
    ASSERT_GT(queuedInXlib(), kBudget);
    ASSERT_TRUE(flood(kBudget));
    while (queuedInXlib() > 0)
        EXPECT_GT(pump().taken, 0);
    const x11::X11PumpReport afterwards = pump();
    EXPECT_TRUE(afterwards.read);
    EXPECT_GT(afterwards.taken, 0);

    // One request per present: the picture, no sync.
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 4, 0x80);
    const FrameView view{frame.data(), kWidth, kHeight, kWidth * 4};
    const unsigned long requests = requestsMade();
    for (int i = 0; i < 3; ++i)
        window_->surface().present(view, PixelRect{i * 10, 0, 10, 10}, i * 10, 0);
    EXPECT_EQ(requestsMade() - requests, 3u);
}

// A configure another client makes up (one of 1 x 1 froze the picture and
// put every drop outside; a huge one took a gigabyte) changes neither the
// size the editor draws at nor where drops land; the server's own configure
// of a real resize does.
TEST_F(X11PumpBudgetTest, MadeUpConfiguresChangeNeitherTheSizeNorWhereDropsLand)
{
    madeUpConfigure(2 * kWidth, 3 * kHeight);
    madeUpConfigure(1, 1);
    enter();
    position(kWidth - 5, kHeight - 5);
    // The drag hears an answer either way.
    int statuses = 0;
    ASSERT_TRUE(pumpUntil(*window_, sink_, [&] {
        statuses += statusesReceived();
        return statuses >= 1;
    }));
    EXPECT_EQ(statuses, 1);
    EXPECT_EQ(target_.overs, 1);
    EXPECT_EQ(window_->width(), kWidth);
    EXPECT_EQ(window_->height(), kHeight);
    EXPECT_EQ(x11_->x11Surface().width(), kWidth);
    EXPECT_EQ(x11_->x11Surface().height(), kHeight);
    for (const WindowEvent& e : sink_.events)
        EXPECT_NE(e.kind, WindowEventKind::Resized);
    EXPECT_EQ(target_.lastX, kWidth - 5);
    EXPECT_EQ(target_.lastY, kHeight - 5);

    // The whole window still shows what is presented.
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < frame.size(); i += 4) {
        frame[i] = 0x11;
        frame[i + 1] = 0x22;
        frame[i + 2] = 0x33;
        frame[i + 3] = 0xff;
    }
    window_->surface().present(FrameView{frame.data(), kWidth, kHeight, kWidth * 4},
                               PixelRect{0, 0, kWidth, kHeight}, 0, 0);
    const std::vector<uint32_t> pixels = grab(*window_, kWidth, kHeight);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(pixels.back(), 0x332211u);

    // A real resize by another client is taken.
    XResizeWindow(display_, child(), kWidth / 2, kHeight / 2);
    XSync(display_, False);
    ASSERT_TRUE(pumpUntil(*window_, sink_, [&] { return window_->width() == kWidth / 2; }));
    EXPECT_EQ(window_->height(), kHeight / 2);
    EXPECT_EQ(x11_->x11Surface().width(), kWidth / 2);
}

// Positions are answered once per pump, but never after what followed them:
// a leave or a new enter first hears the latest position of the drag before.
TEST_F(X11PumpBudgetTest, TheLatestPositionIsAnsweredBeforeTheNextMessageOfTheDrag)
{
    enter();
    position(10, 10);
    position(11, 12);
    position(40, 50);
    leave();
    enter();
    position(60, 70);
    position(61, 71);
    XSync(display_, False);
    ASSERT_TRUE(pumpUntil(*window_, sink_, [&] { return target_.overs >= 2; }));
    EXPECT_EQ(target_.overs, 2);
    EXPECT_EQ(target_.leaves, 1);
    EXPECT_EQ(target_.lastX, 61);
    EXPECT_EQ(target_.lastY, 71);
    EXPECT_EQ(statusesReceived(), 2);
}

} // namespace

} // namespace X11PumpBudget_xtest
