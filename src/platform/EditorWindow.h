#pragma once
// The editor's child window inside the host's window, as the editor sees it:
// its size, the surface its frame is shown on, the events it reports, and
// drag and drop. The X11 window (platform/x11/X11EditorWindow.h) and the
// Win32 window (platform/win32/Win32EditorWindow.h) implement it;
// HeadlessEditorWindow keeps everything in memory for tests.
//
// GUI thread only (the host's user-interface thread).

#include "platform/DragDrop.h"
#include "platform/MenuPresenter.h"
#include "platform/PopupHost.h"
#include "platform/Surface.h"
#include "platform/WindowEvent.h"

#include <cstdint>
#include <memory>

namespace platform {

// Runs the editor's idle when its window asks for it between the host's
// idle calls (EditorWindow::setIdleClient).
class IdleClient {
public:
    virtual ~IdleClient() = default;
    // Does what the host's idle call does: the window's pump, then the tick.
    virtual void idleNow() = 0;
};

class EditorWindow {
public:
    // Destroying the object destroys the window and closes its connection.
    virtual ~EditorWindow() = default;

    // The window's size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Resizes the window (and its surface); false when it failed.
    virtual bool resize(int width, int height) = 0;
    // For a host that does not size its windows itself, before this window
    // becomes width x height (or right after it opened at that size): grows
    // (or shrinks) the host's window that holds this one so that it keeps
    // the margin it has around this one (its frame and the room its layout
    // keeps; never less than none, however large this window already is),
    // when that margin is at most kMaxHostMargin pixels each way (a window
    // with more room is the host's layout, and left alone); on Windows the
    // walk goes on up the chain of windows while each adds no more than
    // that margin. False when nothing was resized (no such window here, or
    // it failed).
    static constexpr int kMaxHostMargin = 80;
    virtual bool growHostWindow(int width, int height)
    {
        (void)width;
        (void)height;
        return false;
    }
    // Hands the events that arrived since the last call to the sink (pointer
    // motion compressed to the latest position), then returns. A window may
    // take only a budget of them per call and leave the rest for the next, so
    // that no other client can hold the host's idle call. Called from the
    // host's idle call; nothing runs between calls.
    virtual void pumpEvents(WindowEventSink& sink) = 0;
    // Where the editor's frame is presented.
    virtual Surface& surface() = 0;
    // Drags bytes out of this window.
    virtual DragSource& dragSource() = 0;
    // Who is told about drops on this window (null: drops are refused).
    virtual void setDropTarget(DropTarget* target) = 0;
    // Popup windows for the editor's menus, whose input this window's pump
    // gathers (null when there are none). One at a time; it must go before
    // the window.
    virtual std::unique_ptr<PopupHost> openPopupHost() = 0;
    // Hands the key event the sink is being told of back to the host's
    // window (call it from the sink, for keys the editor does not take).
    virtual void leaveKeyToHost() = 0;
    // Gives the window the keyboard focus.
    virtual void takeFocus() = 0;
    // The native window id (for the host and for tests).
    virtual uintptr_t nativeHandle() const = 0;
    // False once the window was destroyed from outside (its parent went away).
    virtual bool alive() const = 0;

    // The windowing system's own popup menus, when the editor is to show its
    // menus with them instead of drawing them (null: the editor draws its
    // own in the popup host). Owned by the window; valid while it lives.
    virtual MenuPresenter* nativeMenus() { return nullptr; }
    // Who runs the editor's idle when the window asks between the host's
    // idle calls (null: nobody; the window never asks by default). The
    // Win32 window asks from a timer of its own, at about 60 Hz, while a
    // button is held in it or a drag of its own is on, so that what is
    // dragged follows the pointer even in a host that idles rarely. It never
    // asks from inside pumpEvents or the client's own idleNow.
    virtual void setIdleClient(IdleClient* client) { (void)client; }
};

// The platform's own editor window (X11 on Linux, Win32 on Windows), a child
// of the host's window parent, width x height pixels. Null (with a trace
// line) when it cannot be made.
std::unique_ptr<EditorWindow> openNativeEditorWindow(uintptr_t parent, int width, int height);

// The scale the display of the host's window parent asks for: its DPI over
// 96 on Windows (1.5 at 144 DPI), the system's for a parent of 0 (no
// window yet); 1 where the platform has none (X11) or the window is gone.
float displayScaleOf(uintptr_t parent);

// The work area (pixels) of the screen the host's window `parent` lies on:
// the screen less the panels and docks the desktop keeps for itself, as
// far as the windowing system says; the whole screen otherwise. An empty
// rectangle when it cannot be found (no display).
PixelRect screenWorkArea(uintptr_t parent);

} // namespace platform
