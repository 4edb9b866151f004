#pragma once
// The editor's popup menus as the system's own (TrackPopupMenuEx) on
// Windows. open builds the menu (submenus, separators, check marks, disabled
// items) and posts a message to the editor's window, then returns; when the
// window's procedure gets that message (from the host's message loop) the
// menu is tracked at its place in the system's own loop, which serves the
// host's messages too. The chosen item reaches the client from the window's
// next pump. The item the menu opens on is highlighted by the menu's own
// keyboard navigation once the menu is up (its submenus opened on the way).
//
// The editor may be idled or closed inside the menu's loop: everything a
// tracked menu needs lives in a run shared with the loop, and close (or the
// presenter going) ends a tracked menu with EndMenu, telling nobody.
//
// GUI thread only.

#include "platform/MenuPresenter.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <windows.h>

namespace platform::win32 {

// One menu, shared by the presenter and the loop that tracks it.
struct Win32MenuRun {
    enum class State { kPosted, kTracking, kEnded };

    Win32MenuRun() = default;
    ~Win32MenuRun();
    Win32MenuRun(const Win32MenuRun&) = delete;
    Win32MenuRun& operator=(const Win32MenuRun&) = delete;

    HMENU menu = nullptr;
    HWND owner = nullptr;
    // Where the menu's top-left corner goes, in screen pixels.
    POINT at{};
    // The caller's id of each command number (command n is ids[n - 1]).
    std::vector<uint32_t> ids;
    // Keys that walk the menu's keyboard navigation to the initial item.
    std::vector<WPARAM> initialKeys;
    bool initialShown = false;
    State state = State::kPosted;
    // Taken down by the presenter: tell nobody.
    bool closed = false;
    uint32_t answer = kNoMenuChoice;
};

class Win32MenuPresenter final : public MenuPresenter {
public:
    // startMessage is posted to owner (the editor's window) to track a menu.
    Win32MenuPresenter(HWND owner, UINT startMessage) : owner_(owner), startMessage_(startMessage)
    {
    }
    // The open menu goes down; its client is told nothing.
    ~Win32MenuPresenter() override;
    Win32MenuPresenter(const Win32MenuPresenter&) = delete;
    Win32MenuPresenter& operator=(const Win32MenuPresenter&) = delete;

    // (x, y): window pixels of the owner.
    bool open(const PopupMenu& menu, int x, int y, MenuClient* client) override;
    void close() override;
    // True from open until the client was told the answer (or close).
    bool isOpen() const override { return run_ != nullptr; }

    // The run the start message is for (null when it was taken back).
    std::shared_ptr<Win32MenuRun> postedRun() const;
    // True while the menu's loop runs.
    bool tracking() const
    {
        return run_ != nullptr && run_->state == Win32MenuRun::State::kTracking;
    }
    // Tracks the menu (the system's loop) and records the answer. Static:
    // the presenter may be gone when it returns.
    static void track(const std::shared_ptr<Win32MenuRun>& run);
    // WM_ENTERIDLE of the menu's loop (MSGF_MENU) with the menu's window:
    // the first one walks to the initial item.
    void menuIdle(HWND menuWindow);
    // From the window's pump: tells the client the answer of a menu that
    // ended.
    void deliver();
    // The window is going: no menu opens any more.
    void detach();

private:
    HWND owner_;
    UINT startMessage_;
    std::shared_ptr<Win32MenuRun> run_;
    MenuClient* client_ = nullptr;
};

} // namespace platform::win32
