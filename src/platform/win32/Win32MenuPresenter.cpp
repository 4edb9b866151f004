/*
 * Shows the editor's popup menus through the system's own menu tracking, in a run that the
 * presenter and the tracking loop share. open builds the menu into a new run, numbers its items by
 * command, and posts the start message instead of tracking at once. The window procedure takes the
 * run from postedRun and calls the static track, which blocks in the system's loop, then destroys
 * the menu and records the answer. menuIdle replays the keys to the initial item on that loop's
 * first idle, and deliver, from the pump, gives the answer of an ended run to the client. close
 * marks the run closed, so its answer is dropped.
 */
#include "platform/win32/Win32MenuPresenter.h"

#include "platform/Trace.h"
#include "platform/win32/Win32Text.h"

#include <string>

namespace platform::win32 {

namespace {

// TPM_RETURNCMD makes TrackPopupMenuEx return the chosen command number, or 0 when nothing was
// chosen, instead of sending WM_COMMAND to the owner.
constexpr UINT kTrackFlags =
    TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NOANIMATION;
// Menu command numbers are 16-bit words in parts of the system.
constexpr size_t kMostCommands = 0xffff;

// The text as the menu shows it: '&' stands for itself, not for a mnemonic.
std::wstring menuText(const std::string& utf8)
{
    std::wstring text;
    // Each '&' is doubled, so "Save & Load" becomes "Save && Load" and the menu draws one
    // ampersand with no underlined key.
    for (const wchar_t c : toWide(utf8)) {
        if (c == L'&')
            text += L'&';
        text += c;
    }
    return text;
}

// Appends the entries to menu; false when the system refused one or there
// are more items than command numbers.
bool build(HMENU menu, const std::vector<MenuEntry>& entries, std::vector<uint32_t>& ids)
{
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::kSeparator:
            // Separators take no command number and no slot in ids.
            if (!::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr))
                return false;
            break;
        case MenuEntry::Kind::kSubmenu: {
            // The submenu is filled before it is appended: until then the parent does not own it,
            // so each failure path must destroy it, with any nested submenus already appended to
            // it.
            HMENU sub = ::CreatePopupMenu();
            if (sub == nullptr)
                return false;
            const UINT flags = MF_POPUP | MF_STRING | (entry.enabled ? 0 : MF_GRAYED);
            if (!build(sub, entry.children, ids) ||
                !::AppendMenuW(menu, flags, reinterpret_cast<UINT_PTR>(sub),
                               menuText(entry.text).c_str())) {
                ::DestroyMenu(sub);
                return false;
            }
            break;
        }
        case MenuEntry::Kind::kItem: {
            // Command numbers are the size of ids right after the push, counted depth-first across
            // all levels: the third item built gets command 3 and ids[2]. The limit keeps them
            // within 1..0xffff.
            if (ids.size() >= kMostCommands)
                return false;
            ids.push_back(entry.id);
            // A check mark is drawn only when the entry is both checkable and checked.
            const UINT flags = MF_STRING | (entry.checkable && entry.checked ? MF_CHECKED : 0) |
                               (entry.enabled ? 0 : MF_GRAYED);
            if (!::AppendMenuW(menu, flags, ids.size(), menuText(entry.text).c_str()))
                return false;
            break;
        }
        }
    }
    return true;
}

// Entries before position that keyboard navigation stops on (all but
// separators).
size_t stopsBefore(const std::vector<MenuEntry>& entries, size_t position)
{
    // Example: entries [item, separator, item, submenu] with position 3 give 2 stops.
    size_t stops = 0;
    for (size_t i = 0; i < position; ++i)
        if (entries[i].kind != MenuEntry::Kind::kSeparator)
            ++stops;
    return stops;
}

// The positions that lead to the item with the id, one per level.
bool pathTo(const std::vector<MenuEntry>& entries, uint32_t id, std::vector<size_t>& path)
{
    // Depth-first, so with duplicate ids the first match wins. A failed branch pops its index, so
    // path holds only the successful route.
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        path.push_back(i);
        if (entry.kind == MenuEntry::Kind::kItem && entry.id == id)
            return true;
        if (entry.kind == MenuEntry::Kind::kSubmenu && pathTo(entry.children, id, path))
            return true;
        path.pop_back();
    }
    return false;
}

// The keys that walk a fresh menu to the item: Down selects the first stop
// of the menu, each further Down the next; Right opens the selected submenu
// on its first stop.
std::vector<WPARAM> keysTo(const PopupMenu& menu)
{
    std::vector<WPARAM> keys;
    std::vector<size_t> path;
    // With no initial id, or an id that is not found, no keys are sent and the menu opens with
    // nothing selected.
    if (menu.initialId == kNoMenuChoice || !pathTo(menu.entries, menu.initialId, path))
        return keys;
    const std::vector<MenuEntry>* entries = &menu.entries;
    // Example: path {2, 1}, where the top level is [item, separator, submenu] and the submenu
    // holds two items. This gives Down, then one more Down to reach the submenu, because the
    // separator is skipped. Then Right opens it on its first item, and one Down moves to the
    // second item.
    for (size_t level = 0; level < path.size(); ++level) {
        if (level == 0)
            keys.push_back(VK_DOWN);
        else
            keys.push_back(VK_RIGHT);
        keys.insert(keys.end(), stopsBefore(*entries, path[level]), VK_DOWN);
        // At the last level this points at an item's children, which are never read.
        entries = &(*entries)[path[level]].children;
    }
    return keys;
}

} // namespace

// track nulls menu after destroying it, so only a menu that was never tracked is destroyed here: a
// failed build, or a run dropped while still posted.
Win32MenuRun::~Win32MenuRun()
{
    if (menu != nullptr)
        ::DestroyMenu(menu);
}

Win32MenuPresenter::~Win32MenuPresenter()
{
    // A tracked menu is ended and the client is not told.
    close();
}

bool Win32MenuPresenter::open(const PopupMenu& menu, int x, int y, MenuClient* client)
{
    // Only one run at a time: a second open fails until the first is delivered or closed.
    if (run_ != nullptr) {
        debugOutput("Menu: a menu is up already, the new one is not shown\n");
        return false;
    }
    if (owner_ == nullptr || !::IsWindow(owner_)) {
        debugOutput("Menu: the window is gone, menu not shown\n");
        return false;
    }
    auto run = std::make_shared<Win32MenuRun>();
    run->owner = owner_;
    run->menu = ::CreatePopupMenu();
    // On failure the local run's destructor frees the partly built menu, and the presenter is left
    // as it was.
    if (run->menu == nullptr || !build(run->menu, menu.entries, run->ids)) {
        debugOutput("Menu: the menu could not be built\n");
        return false;
    }
    run->at = POINT{x, y};
    ::ClientToScreen(owner_, &run->at);
    run->initialKeys = keysTo(menu);
    // Posting lets open return before the blocking loop starts; the run is kept only once the post
    // succeeded, so a failed open leaves isOpen false.
    if (!::PostMessageW(owner_, startMessage_, 0, 0)) {
        debugOutput("Menu: the window does not take the start message\n");
        return false;
    }
    run_ = std::move(run);
    client_ = client;
    return true;
}

void Win32MenuPresenter::close()
{
    if (run_ == nullptr)
        return;
    // The flag lives in the shared run, so track, which still holds the run inside the loop,
    // records no answer after EndMenu.
    run_->closed = true;
    // The loop ends at its next message; the menu goes when it returns.
    if (run_->state == Win32MenuRun::State::kTracking)
        ::EndMenu();
    // The loop's own reference keeps the run alive until track returns; with run_ gone, deliver
    // finds nothing, so the client is never told.
    run_.reset();
    client_ = nullptr;
}

std::shared_ptr<Win32MenuRun> Win32MenuPresenter::postedRun() const
{
    // A start message for a run that was closed, or that is already tracking, gets null and tracks
    // nothing.
    if (run_ == nullptr || run_->state != Win32MenuRun::State::kPosted)
        return nullptr;
    return run_;
}

void Win32MenuPresenter::track(const std::shared_ptr<Win32MenuRun>& run)
{
    // Set before the loop so that tracking(), close and menuIdle see it while the loop runs.
    run->state = Win32MenuRun::State::kTracking;
    const BOOL chosen =
        ::TrackPopupMenuEx(run->menu, kTrackFlags, run->at.x, run->at.y, run->owner, nullptr);
    ::DestroyMenu(run->menu);
    run->menu = nullptr;
    // The BOOL carries the command number; casting through UINT keeps it unsigned.
    const auto command = static_cast<size_t>(static_cast<UINT>(chosen));
    // A dismissed menu (0), an out-of-range number or a closed run keeps kNoMenuChoice. Command 3
    // answers ids[2].
    if (!run->closed && command >= 1 && command <= run->ids.size())
        run->answer = run->ids[command - 1];
    // kEnded is what lets the next deliver hand the answer on.
    run->state = Win32MenuRun::State::kEnded;
}

void Win32MenuPresenter::menuIdle(HWND menuWindow)
{
    // WM_ENTERIDLE repeats while the menu is up; only the first one with a menu window walks to
    // the initial item.
    if (!tracking() || run_->initialShown || menuWindow == nullptr)
        return;
    run_->initialShown = true;
    // The keys are queued in order and handled by the menu's own keyboard navigation.
    for (const WPARAM key : run_->initialKeys)
        ::PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
}

void Win32MenuPresenter::deliver()
{
    if (run_ == nullptr || run_->state != Win32MenuRun::State::kEnded)
        return;
    // The answer and client are copied and the state cleared before the call, so menuClosed may
    // open a new menu.
    const uint32_t answer = run_->answer;
    MenuClient* client = client_;
    run_.reset();
    client_ = nullptr;
    if (client != nullptr)
        client->menuClosed(answer);
}

void Win32MenuPresenter::detach()
{
    close();
    // A null owner makes every later open fail at its window check.
    owner_ = nullptr;
}

} // namespace platform::win32
