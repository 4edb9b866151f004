#pragma once
// The editor's X11 child window: its own connection, the child of the host's
// window with the parent's visual and depth, the surface, the event pump and
// the two directions of drag and drop.
//
// GUI thread only.

#include "platform/DoubleClickDetector.h"
#include "platform/EditorWindow.h"
#include "platform/x11/X11Atoms.h"
#include "platform/x11/X11EditorWindow.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace platform::x11 {

class X11Surface;
class X11DropReceiver;
class X11DragSender;

// Windows of ours on the window's connection other than the editor window
// (the menus' popups): the pump hands their events over.
class X11SideWindows {
public:
    virtual ~X11SideWindows() = default;
    // True when the event is addressed to one of them (it is taken).
    virtual bool takeEvent(const XEvent& event) = 0;
    // The pump has taken what it takes this time: what was exposed of them
    // is shown again now, once.
    virtual void pumpDone() {}
};

// What one pump did (for tests and the window's own bookkeeping).
struct X11PumpReport {
    // Events taken off the connection's queue (coalesced ones included).
    int taken = 0;
    // Events left queued because the budget ran out.
    bool stoppedByBudget = false;
    // The server was read: Xlib's queue was empty when the pump began (it
    // is read at most once per pump, and never while events are queued).
    bool read = false;
    // Exposed areas shown again (at most one per pump).
    int exposuresShown = 0;
    // The damaged region shown (empty when nothing was exposed).
    PixelRect damage;
};

class X11Window final : public EditorWindow {
public:
    static std::unique_ptr<X11Window> open(uintptr_t parent, int width, int height,
                                           const X11WindowOptions& options);
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool resize(int width, int height) override;
    // The parent the host handed over is the host's window that holds ours.
    bool growHostWindow(int width, int height) override;
    // Takes at most a budget of events (count and time) and leaves the rest
    // for the next call; exposures are gathered into one damaged rectangle
    // shown once at the end, and drag positions are answered from the latest.
    // Never waits for the server: it reads what has come only when Xlib's
    // queue is empty, and ignores configures other clients make up.
    void pumpEvents(WindowEventSink& sink) override;
    Surface& surface() override;
    DragSource& dragSource() override;
    void setDropTarget(DropTarget* target) override;
    std::unique_ptr<PopupHost> openPopupHost() override;
    void takeFocus() override;
    void leaveKeyToHost() override;
    uintptr_t nativeHandle() const override { return window_; }
    bool alive() const override { return alive_; }

    Display* display() const { return display_; }
    Window window() const { return window_; }
    const X11Atoms& atoms() const { return atoms_; }
    X11Surface& x11Surface() { return *surface_; }
    X11DropReceiver& dropReceiver() { return *receiver_; }
    X11DragSender& dragSender() { return *sender_; }
    // Who takes the events of our other windows (null: nobody).
    void setSideWindows(X11SideWindows* side) { side_ = side; }

    // Drag-and-drop and selection traffic of this window: true when the event
    // is one (handled or not).
    bool isTransferEvent(const XEvent& event) const;
    void handleTransferEvent(XEvent& event);

    // Open X11 windows of the process.
    static int openWindowCount();

    // How much one pump may take: events, and milliseconds (checked between
    // events, so one long event may go past it). At least one event is
    // taken by every pump.
    static constexpr int kPumpEventBudget = 4096;
    static constexpr uint32_t kPumpTimeBudgetMs = 8;
    // Tests set other budgets (0: these).
    static void setPumpBudgetForTests(int events, uint32_t ms)
    {
        pumpEventsForTests_ = events;
        pumpMsForTests_ = ms;
    }
    // What the last pump of this window did.
    const X11PumpReport& lastPump() const { return lastPump_; }

private:
    X11Window() = default;
    void close();
    // True once the connection broke; the first time, the sink hears of it.
    bool connectionLost(WindowEventSink& sink);
    // Takes the later moves of a run of pointer motion on our window: event
    // becomes the latest. Returns how many were taken.
    int compressMotion(XEvent& event);
    // Shows the damaged rectangle again and tells the sink.
    void showDamage(const PixelRect& damage, WindowEventSink& sink);
    // Typed text comes through the display's input method as UTF-8 where
    // there is one; without it keys go through XLookupString.
    void openInputMethod();
    void closeInputMethod();

    Display* display_ = nullptr;
    Window parent_ = 0;
    Window window_ = 0;
    X11Atoms atoms_;
    std::unique_ptr<X11Surface> surface_;
    std::unique_ptr<X11DropReceiver> receiver_;
    std::unique_ptr<X11DragSender> sender_;
    X11SideWindows* side_ = nullptr;
    DoubleClickDetector doubleClicks_;
    int width_ = 0;
    int height_ = 0;
    bool alive_ = true;
    bool lostReported_ = false;
    XIM inputMethod_ = nullptr;
    XIC inputContext_ = nullptr;
    // The events of the X event being dispatched.
    std::vector<WindowEvent> translated_;
    // The key event being dispatched (type 0 when none).
    XEvent currentKey_{};
    X11PumpReport lastPump_;
    static inline int pumpEventsForTests_ = 0;
    static inline uint32_t pumpMsForTests_ = 0;
};

} // namespace platform::x11
