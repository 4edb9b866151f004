#include "platform/win32/Win32EditorWindow.h"

#include "platform/DoubleClickDetector.h"
#include "platform/Trace.h"
#include "platform/win32/Win32DragSource.h"
#include "platform/win32/Win32DropTarget.h"
#include "platform/win32/Win32EditorEvents.h"
#include "platform/win32/Win32EditorSurface.h"
#include "platform/win32/Win32MenuPresenter.h"
#include "platform/win32/Win32Module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <array>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

namespace platform::win32 {

namespace {

constexpr int kMaxSide = 16384;
// Messages the window posts to itself to start a menu or a drag from the
// host's message loop.
constexpr UINT kStartMenuMessage = WM_APP + 0x4b1;
constexpr UINT kStartDragMessage = WM_APP + 0x4b2;
// The timer that runs the editor's idle while a button is held or a drag
// of ours is on. A timer fires on the first tick of the system's clock at or
// after its period: on the default clock of 15.6 ms a period of 16 ms waits
// for the second tick (32 Hz), 15 ms takes every tick (64 Hz), and where a
// program has set a finer clock it gives 66 Hz: about 60 Hz either way.
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleTimerMs = 15;
// Events kept for the next pump at most (motion is compressed; what comes
// beyond this, with no idle call for a long time, is dropped).
constexpr size_t kMostQueuedEvents = 4096;
// Win32 virtual-key codes are bytes.
constexpr size_t kKeyCodes = 256;

// The open editor windows of the process and the window class they share:
// the first registers it, the last unregisters it. Hosts open editors on
// threads of their own, two at once as well.
std::mutex g_classMutex;
int g_openWindows = 0;

// The editor window's class name, "Orlen.window." with this module's handle
// (two copies of the plug-in in one process never share a class, whose
// procedure would go with the copy that registered it), and its title.
const std::wstring& className()
{
    static const std::wstring name = [] {
        wchar_t text[64] = {};
        std::swprintf(text, std::size(text), L"Orlen.window.%p", static_cast<void*>(thisModule()));
        return std::wstring(text);
    }();
    return name;
}
constexpr wchar_t kWindowTitle[] = L"Window";

// The message a key event came from, to hand it to the host's window.
struct NativeKey {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct Queued {
    WindowEvent event;
    NativeKey key;
};

bool isPointerEvent(WindowEventKind kind)
{
    return kind == WindowEventKind::ButtonDown || kind == WindowEventKind::ButtonUp ||
           kind == WindowEventKind::PointerMove || kind == WindowEventKind::Wheel;
}

DWORD buttonBit(PointerButton button)
{
    return button == PointerButton::Secondary ? MK_RBUTTON : MK_LBUTTON;
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Counts a window that opens, registering the class for the first; false
// when it cannot be registered.
bool countWindow()
{
    std::lock_guard<std::mutex> lock(g_classMutex);
    if (g_openWindows == 0) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // No CS_DBLCLKS: double clicks are decided from the presses.
        windowClass.style = CS_OWNDC | CS_GLOBALCLASS;
        windowClass.lpfnWndProc = &windowProcedure;
        windowClass.hInstance = thisModule();
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        // No background: the frame covers the window, nothing is erased.
        windowClass.hbrBackground = nullptr;
        windowClass.lpszClassName = className().c_str();
        // Still registered: an earlier unregistration failed (a window of
        // the class was left), and the class is as it was.
        if (::RegisterClassExW(&windowClass) == 0 &&
            ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            debugOutput("editor window: can't register the window class\n");
            return false;
        }
    }
    ++g_openWindows;
    return true;
}

// Counts a window that closed, unregistering the class after the last.
void uncountWindow()
{
    std::lock_guard<std::mutex> lock(g_classMutex);
    if (--g_openWindows == 0 && !::UnregisterClassW(className().c_str(), thisModule()))
        debugOutput("editor window: can't unregister the window class\n");
}

class Win32Window final : public EditorWindow {
public:
    static std::unique_ptr<Win32Window> open(HWND parent, int width, int height);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool resize(int width, int height) override;
    void pumpEvents(WindowEventSink& sink) override;
    Surface& surface() override { return surface_; }
    DragSource& dragSource() override { return *sender_; }
    void setDropTarget(DropTarget* target) override;
    // The menus are the system's: there are no popup windows of ours.
    std::unique_ptr<PopupHost> openPopupHost() override { return nullptr; }
    void leaveKeyToHost() override;
    void takeFocus() override;
    uintptr_t nativeHandle() const override { return reinterpret_cast<uintptr_t>(hwnd_); }
    bool alive() const override { return alive_; }
    MenuPresenter* nativeMenus() override { return menus_.get(); }
    void setIdleClient(IdleClient* client) override;
    bool growHostWindow(int width, int height) override;

    // The window class's procedure (windowProcedure).
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    Win32Window() = default;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void queue(const WindowEvent& event, const NativeKey& key = {});
    WindowEvent eventOfKind(WindowEventKind kind) const;
    void forwardKey(const NativeKey& key);
    void pressed(PointerButton button, WPARAM keys, LPARAM point);
    void released(PointerButton button, WPARAM keys, LPARAM point);
    void moved(WPARAM keys, LPARAM point);
    void wheel(WPARAM wParam, LPARAM screenPoint);
    void keyDown(WPARAM code, LPARAM flags);
    void keyUp(WPARAM code, LPARAM flags);
    void character(WPARAM unit, LPARAM flags);
    void painted();
    void sized(int width, int height);
    void captureChanged(HWND newOwner);
    void releaseCapture();
    void destroyedFromOutside();
    void updateIdleTimer();
    void runIdleClient();
    // Around the system's loop of a menu or drag of ours: it takes the
    // pointer, and the press it started from is over for the window.
    void beforeNestedLoop();
    void afterNestedLoop();

    HWND parent_ = nullptr;
    HWND hwnd_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool alive_ = true;
    bool closing_ = false;
    bool counted_ = false;
    bool oleInitialized_ = false;
    Win32EditorSurface surface_;
    std::unique_ptr<Win32MenuPresenter> menus_;
    std::unique_ptr<Win32DragSender> sender_;
    Win32DropTarget* dropTarget_ = nullptr;
    bool dropRegistered_ = false;
    DoubleClickDetector doubleClicks_{::GetDoubleClickTime()};
    std::vector<Queued> queue_;
    bool queueFullReported_ = false;
    // The key message of the event the sink is being told of.
    NativeKey currentKey_;
    // A key that types: its WM_KEYDOWN waits for the WM_CHAR it gives.
    NativeKey pendingKeyDown_;
    // The character each key code being held typed (0: none), so that its
    // release is the editor's as its press was.
    std::array<uint32_t, kKeyCodes> typedBy_{};
    Utf16Joiner joiner_;
    WheelAccumulator wheelSteps_;
    // The buttons pressed in the window and not yet released (MK_* bits);
    // the window holds the mouse capture while there are some.
    DWORD heldButtons_ = 0;
    bool releasingCapture_ = false;
    // A menu or drag of ours runs: the capture went to it.
    bool inNestedLoop_ = false;
    int pointerX_ = 0;
    int pointerY_ = 0;
    IdleClient* idleClient_ = nullptr;
    bool idleTimerOn_ = false;
    int pumpDepth_ = 0;
    bool inIdleClient_ = false;
    // Expires with the object: code after a nested loop checks it.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

std::unique_ptr<Win32Window> Win32Window::open(HWND parent, int width, int height)
{
    if (parent == nullptr || !::IsWindow(parent)) {
        debugOutput("editor window: the parent is not a window\n");
        return nullptr;
    }
    std::unique_ptr<Win32Window> self(new Win32Window());
    if (!countWindow())
        return nullptr;
    self->counted_ = true;
    self->parent_ = parent;
    self->width_ = std::clamp(width, 1, kMaxSide);
    self->height_ = std::clamp(height, 1, kMaxSide);

    const HRESULT ole = ::OleInitialize(nullptr);
    self->oleInitialized_ = SUCCEEDED(ole);
    if (ole == S_FALSE)
        debugOutput("OLE was already initialized\n");
    else if (ole == OLE_E_WRONGCOMPOBJ)
        debugOutput("OLE was OLE_E_WRONGCOMPOBJ\n");
    else if (ole == RPC_E_CHANGED_MODE)
        debugOutput("OLE was RPC_E_CHANGED_MODE: no drag and drop in this editor\n");
    else if (FAILED(ole))
        debugOutput("OLE could not be initialized: no drag and drop in this editor\n");

    const HWND hwnd = ::CreateWindowExW(0, className().c_str(), kWindowTitle,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, self->width_,
                                        self->height_, parent, nullptr, thisModule(), self.get());
    if (hwnd == nullptr) {
        debugOutput("editor window: can't create the window\n");
        return nullptr;
    }
    self->surface_.setWindow(hwnd);
    self->surface_.resize(self->width_, self->height_);
    self->menus_ = std::make_unique<Win32MenuPresenter>(hwnd, kStartMenuMessage);
    self->sender_ = std::make_unique<Win32DragSender>(hwnd, kStartDragMessage);
    self->sender_->setUsable(self->oleInitialized_);
    self->dropTarget_ = new Win32DropTarget(hwnd);
    if (self->oleInitialized_) {
        const HRESULT registered = ::RegisterDragDrop(hwnd, self->dropTarget_);
        self->dropRegistered_ = registered == S_OK;
        if (!self->dropRegistered_)
            debugOutput("editor window: the drop target was not registered\n");
    }
    return self;
}

Win32Window::~Win32Window()
{
    closing_ = true;
    if (menus_)
        menus_->detach();
    // A drag loop of ours further up the stack ends the hold on OLE itself.
    const bool oleHandedOver = sender_ && sender_->handOverOleUninitialize();
    if (sender_)
        sender_->detach();
    if (hwnd_ != nullptr) {
        ::KillTimer(hwnd_, kIdleTimer);
        if (dropRegistered_)
            ::RevokeDragDrop(hwnd_);
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    if (dropTarget_ != nullptr) {
        dropTarget_->detach();
        dropTarget_->Release();
    }
    if (oleInitialized_ && !oleHandedOver)
        ::OleUninitialize();
    if (counted_)
        uncountWindow();
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Win32Window::procedure(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // The menu's and the drag's loops: the window may be gone when they
    // return, and only what they share with it stays.
    if (message == kStartMenuMessage || message == kStartDragMessage) {
        const std::weak_ptr<int> life = self->lifetime_;
        if (message == kStartMenuMessage) {
            const std::shared_ptr<Win32MenuRun> run = self->menus_->postedRun();
            if (run == nullptr)
                return 0;
            self->beforeNestedLoop();
            Win32MenuPresenter::track(run);
        } else {
            const std::shared_ptr<Win32DragRun> run = self->sender_->postedRun();
            if (run == nullptr)
                return 0;
            self->beforeNestedLoop();
            Win32DragSender::run(run);
        }
        if (!life.expired())
            self->afterNestedLoop();
        return 0;
    }
    return self->handle(message, wParam, lParam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        painted();
        return 0;
    case WM_PRINTCLIENT: {
        const RECT all{0, 0, width_, height_};
        surface_.paint(reinterpret_cast<HDC>(wParam), all);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        pressed(PointerButton::Primary, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        pressed(PointerButton::Secondary, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        released(PointerButton::Primary, wParam, lParam);
        return 0;
    case WM_RBUTTONUP:
        released(PointerButton::Secondary, wParam, lParam);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // The middle button means nothing to the editor.
        return 0;
    case WM_MOUSEMOVE:
        moved(wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        wheel(wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        keyDown(wParam, lParam);
        return 0;
    case WM_KEYUP:
        keyUp(wParam, lParam);
        return 0;
    case WM_CHAR:
        character(wParam, lParam);
        return 0;
    case WM_GETDLGCODE:
        // Arrows, Tab, Return and characters are the editor's, in a host's
        // dialog too.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_SETFOCUS:
        queue(eventOfKind(WindowEventKind::FocusGained));
        return 0;
    case WM_KILLFOCUS:
        queue(eventOfKind(WindowEventKind::FocusLost));
        return 0;
    case WM_SIZE:
        sized(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        captureChanged(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_TIMER:
        if (wParam != kIdleTimer)
            break;
        runIdleClient();
        return 0;
    case WM_ENTERIDLE:
        if (wParam == MSGF_MENU && menus_)
            menus_->menuIdle(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_DESTROY:
        if (!closing_)
            destroyedFromOutside();
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        alive_ = false;
        surface_.setWindow(nullptr);
        if (menus_)
            menus_->detach();
        if (sender_)
            sender_->detach();
        if (dropTarget_ != nullptr)
            dropTarget_->detach();
        hwnd_ = nullptr;
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Win32Window::queue(const WindowEvent& event, const NativeKey& key)
{
    // Only the latest position of a run of moves counts.
    if (event.kind == WindowEventKind::PointerMove && !queue_.empty() &&
        queue_.back().event.kind == WindowEventKind::PointerMove) {
        queue_.back().event = event;
        return;
    }
    if (queue_.size() >= kMostQueuedEvents) {
        if (!queueFullReported_)
            debugOutput("editor window: no idle call for long, events dropped\n");
        queueFullReported_ = true;
        return;
    }
    queueFullReported_ = false;
    queue_.push_back(Queued{event, key});
}

WindowEvent Win32Window::eventOfKind(WindowEventKind kind) const
{
    WindowEvent event;
    event.kind = kind;
    event.x = pointerX_;
    event.y = pointerY_;
    event.time = static_cast<uint32_t>(::GetMessageTime());
    return event;
}

void Win32Window::forwardKey(const NativeKey& key)
{
    if (key.message != 0 && parent_ != nullptr && ::IsWindow(parent_))
        ::PostMessageW(parent_, key.message, key.wParam, key.lParam);
}

void Win32Window::pressed(PointerButton button, WPARAM keys, LPARAM point)
{
    if (::GetFocus() != hwnd_)
        ::SetFocus(hwnd_);
    pointOfMessage(point, pointerX_, pointerY_);
    WindowEvent event = eventOfKind(WindowEventKind::ButtonDown);
    event.button = button;
    // The key state has the button itself: only the secondary button's own
    // press carries its bit.
    event.modifiers = modifiersOfMouseKeys(keys & ~MK_RBUTTON, altDown());
    if (button == PointerButton::Secondary)
        event.modifiers |= kModifierSecondaryButton;
    event.doubleClick = doubleClicks_.press(event.time, event.x, event.y);
    if (heldButtons_ == 0)
        ::SetCapture(hwnd_);
    heldButtons_ |= buttonBit(button);
    sender_->setHeldButtons(heldButtons_);
    queue(event);
    updateIdleTimer();
}

void Win32Window::released(PointerButton button, WPARAM keys, LPARAM point)
{
    // A release whose press was not in the window (or went to a menu or
    // drag of ours) is not the editor's.
    if ((heldButtons_ & buttonBit(button)) == 0)
        return;
    pointOfMessage(point, pointerX_, pointerY_);
    WindowEvent event = eventOfKind(WindowEventKind::ButtonUp);
    event.button = button;
    event.modifiers = modifiersOfMouseKeys(keys & ~MK_RBUTTON, altDown());
    heldButtons_ &= ~buttonBit(button);
    sender_->setHeldButtons(heldButtons_);
    if (heldButtons_ == 0)
        releaseCapture();
    queue(event);
    updateIdleTimer();
}

void Win32Window::moved(WPARAM keys, LPARAM point)
{
    pointOfMessage(point, pointerX_, pointerY_);
    WindowEvent event = eventOfKind(WindowEventKind::PointerMove);
    event.modifiers = modifiersOfMouseKeys(keys, altDown());
    queue(event);
}

void Win32Window::wheel(WPARAM wParam, LPARAM screenPoint)
{
    const int delta = static_cast<int16_t>(HIWORD(wParam));
    if (delta == 0)
        return;
    POINT at{};
    int x = 0;
    int y = 0;
    pointOfMessage(screenPoint, x, y);
    at.x = x;
    at.y = y;
    ::ScreenToClient(hwnd_, &at);
    pointerX_ = at.x;
    pointerY_ = at.y;
    // A fine wheel or a touchpad sends parts of a notch (WHEEL_DELTA): they
    // add up to steps, one per notch; a turn the other way starts afresh.
    const int steps = wheelSteps_.add(delta);
    if (steps == 0)
        return;
    WindowEvent event = eventOfKind(WindowEventKind::Wheel);
    event.wheel = steps > 0 ? +1 : -1;
    event.modifiers = modifiersOfMouseKeys(LOWORD(wParam), altDown());
    for (int i = 0; i < std::abs(steps); ++i)
        queue(event);
}

void Win32Window::keyDown(WPARAM code, LPARAM flags)
{
    const NativeKey native{WM_KEYDOWN, code, flags};
    pendingKeyDown_ = NativeKey{};
    if (const int virtualKey = virtualKeyOfCode(code); virtualKey != kVirtualKeyNone) {
        WindowEvent event = eventOfKind(WindowEventKind::KeyDown);
        event.virtualKey = virtualKey;
        event.modifiers = modifiersOfKeyboard();
        queue(event, native);
        return;
    }
    // A key that types comes back as the character it gives; any other
    // key is the host's at once.
    MSG next{};
    if (::PeekMessageW(&next, hwnd_, WM_CHAR, WM_DEADCHAR, PM_NOREMOVE))
        pendingKeyDown_ = native;
    else
        forwardKey(native);
}

void Win32Window::keyUp(WPARAM code, LPARAM flags)
{
    const NativeKey native{WM_KEYUP, code, flags};
    const int virtualKey = virtualKeyOfCode(code);
    const uint32_t typed = code < kKeyCodes ? typedBy_[code] : 0;
    if (virtualKey == kVirtualKeyNone && typed == 0) {
        forwardKey(native);
        return;
    }
    if (code < kKeyCodes)
        typedBy_[code] = 0;
    WindowEvent event = eventOfKind(WindowEventKind::KeyUp);
    event.virtualKey = virtualKey;
    event.character = virtualKey == kVirtualKeyNone ? typed : 0;
    event.modifiers = event.character != 0 ? modifiersOfTypedCharacter() : modifiersOfKeyboard();
    queue(event, native);
}

void Win32Window::character(WPARAM unit, LPARAM flags)
{
    const auto u = static_cast<wchar_t>(unit);
    const uint32_t c = joiner_.add(u);
    // The first half of a pair waits for the second.
    if (IS_HIGH_SURROGATE(u))
        return;
    const NativeKey keyDown = pendingKeyDown_;
    pendingKeyDown_ = NativeKey{};
    if (c == 0)
        return;
    if (!typesCharacter(c)) {
        // Control with a letter: the letter with Control held, which the
        // editor takes (Control+A in a text field) or leaves to the host with
        // its key message. Its release is the host's at once.
        if (const uint32_t letter = controlLetterOfCharacter(c, keyDown.wParam);
            letter != 0 && keyDown.message != 0) {
            WindowEvent event = eventOfKind(WindowEventKind::KeyDown);
            event.character = letter;
            event.modifiers = modifiersOfKeyboard() & ~kModifierSecondaryButton;
            queue(event, keyDown);
            return;
        }
        // Other control characters: those of the table's keys were told as
        // their keys; a key that only gives one is the host's.
        forwardKey(keyDown);
        return;
    }
    WindowEvent event = eventOfKind(WindowEventKind::KeyDown);
    event.character = c;
    event.modifiers = modifiersOfTypedCharacter();
    if (keyDown.message != 0 && keyDown.wParam < kKeyCodes)
        typedBy_[keyDown.wParam] = c;
    queue(event, keyDown.message != 0 ? keyDown : NativeKey{WM_CHAR, unit, flags});
}

void Win32Window::painted()
{
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(hwnd_, &paint);
    if (dc == nullptr)
        return;
    surface_.paint(dc, paint.rcPaint);
    ::EndPaint(hwnd_, &paint);
    const RECT& r = paint.rcPaint;
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    WindowEvent event = eventOfKind(WindowEventKind::Exposed);
    event.area = PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    queue(event);
}

void Win32Window::sized(int width, int height)
{
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    surface_.resize(width, height);
    WindowEvent event = eventOfKind(WindowEventKind::Resized);
    event.area = PixelRect{0, 0, width, height};
    queue(event);
}

void Win32Window::captureChanged(HWND newOwner)
{
    if (releasingCapture_ || heldButtons_ == 0 || newOwner == hwnd_)
        return;
    const DWORD held = heldButtons_;
    heldButtons_ = 0;
    sender_->setHeldButtons(0);
    // Another window took the pointer while buttons were held here: for the
    // editor the buttons went up where the pointer was last seen.
    if (!inNestedLoop_) {
        for (const PointerButton button : {PointerButton::Primary, PointerButton::Secondary}) {
            if ((held & buttonBit(button)) == 0)
                continue;
            WindowEvent event = eventOfKind(WindowEventKind::ButtonUp);
            event.button = button;
            event.modifiers = modifiersOfKeyboard() & ~kModifierSecondaryButton;
            queue(event);
        }
    }
    updateIdleTimer();
}

void Win32Window::releaseCapture()
{
    if (::GetCapture() != hwnd_)
        return;
    releasingCapture_ = true;
    ::ReleaseCapture();
    releasingCapture_ = false;
}

void Win32Window::destroyedFromOutside()
{
    debugOutput("editor window: destroyed with its parent\n");
    alive_ = false;
    ::KillTimer(hwnd_, kIdleTimer);
    idleTimerOn_ = false;
    if (dropRegistered_)
        ::RevokeDragDrop(hwnd_);
    dropRegistered_ = false;
    heldButtons_ = 0;
    queue(eventOfKind(WindowEventKind::Destroyed));
}

void Win32Window::updateIdleTimer()
{
    const bool wanted = alive_ && hwnd_ != nullptr && idleClient_ != nullptr &&
                        (heldButtons_ != 0 || (sender_ && sender_->dragging()));
    if (wanted == idleTimerOn_)
        return;
    if (wanted)
        idleTimerOn_ = ::SetTimer(hwnd_, kIdleTimer, kIdleTimerMs, nullptr) != 0;
    else {
        ::KillTimer(hwnd_, kIdleTimer);
        idleTimerOn_ = false;
    }
}

void Win32Window::runIdleClient()
{
    if (idleClient_ != nullptr && pumpDepth_ == 0 && !inIdleClient_) {
        const std::weak_ptr<int> life = lifetime_;
        inIdleClient_ = true;
        idleClient_->idleNow();
        if (life.expired())
            return;
        inIdleClient_ = false;
    }
    updateIdleTimer();
}

void Win32Window::beforeNestedLoop()
{
    inNestedLoop_ = true;
    releaseCapture();
    heldButtons_ = 0;
    updateIdleTimer();
}

void Win32Window::afterNestedLoop()
{
    inNestedLoop_ = false;
    updateIdleTimer();
}

bool Win32Window::resize(int width, int height)
{
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (!alive_ || hwnd_ == nullptr)
        return false;
    if (!::SetWindowPos(hwnd_, nullptr, 0, 0, width, height,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        debugOutput("editor window: can't resize the window\n");
        return false;
    }
    // WM_SIZE came inside the call; told as the window's own change there,
    // nothing is left to report.
    if (width_ != width || height_ != height) {
        width_ = width;
        height_ = height;
        surface_.resize(width, height);
    }
    return true;
}

void Win32Window::pumpEvents(WindowEventSink& sink)
{
    const std::weak_ptr<int> life = lifetime_;
    ++pumpDepth_;
    // A menu or drag that ended did so before anything still queued came.
    if (menus_)
        menus_->deliver();
    if (life.expired())
        return;
    if (sender_)
        sender_->deliver();
    if (life.expired())
        return;
    // Taken out first: the sink may pump again (a nested dispatch).
    std::vector<Queued> events;
    events.swap(queue_);
    for (const Queued& queued : events) {
        // Once a drag of ours is on, the pointer is the drag's: the system's
        // loop drops where the button is released.
        if (sender_ && sender_->dragging() && isPointerEvent(queued.event.kind))
            continue;
        currentKey_ = queued.key;
        sink.onWindowEvent(queued.event);
        if (life.expired())
            return;
        currentKey_ = NativeKey{};
    }
    --pumpDepth_;
    updateIdleTimer();
}

void Win32Window::setDropTarget(DropTarget* target)
{
    if (dropTarget_ != nullptr)
        dropTarget_->setTarget(target);
}

void Win32Window::leaveKeyToHost()
{
    forwardKey(currentKey_);
    currentKey_ = NativeKey{};
}

void Win32Window::takeFocus()
{
    if (alive_ && hwnd_ != nullptr)
        ::SetFocus(hwnd_);
}

void Win32Window::setIdleClient(IdleClient* client)
{
    idleClient_ = client;
    updateIdleTimer();
}

// The window that holds this one; null for a top-level window (the
// desktop's children) and its owner.
HWND parentOf(HWND window)
{
    const HWND parent = ::GetAncestor(window, GA_PARENT);
    return parent == ::GetDesktopWindow() ? nullptr : parent;
}

bool isMdiClient(HWND window)
{
    wchar_t name[32] = {};
    return ::GetClassNameW(window, name, 32) > 0 && std::wcscmp(name, L"MDIClient") == 0;
}

void sizeTo(HWND window, int width, int height)
{
    ::SetWindowPos(window, nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// What parent adds around window, which its host laid out in it: the
// parent's frame (caption, borders, menu bar: its outer size less its
// client area) and the room the layout keeps beside window in the client
// area (window's offset in it, or what the area holds beyond window's
// extent, whichever is more). Measured without window's own size where
// it can be: window may have taken its new size already (the editor opens
// at it), and a parent that is still smaller than it has no negative room.
SIZE marginAround(HWND window, HWND parent)
{
    RECT outer{};
    RECT client{};
    RECT child{};
    ::GetWindowRect(parent, &outer);
    ::GetClientRect(parent, &client);
    ::GetWindowRect(window, &child);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&child), 2);
    const int frameX = (outer.right - outer.left) - client.right;
    const int frameY = (outer.bottom - outer.top) - client.bottom;
    const int roomX = std::max({0, int(child.left), int(client.right - (child.right - child.left))});
    const int roomY = std::max({0, int(child.top), int(client.bottom - (child.bottom - child.top))});
    return SIZE{std::max(frameX, 0) + roomX, std::max(frameY, 0) + roomY};
}

// Up the chain of the windows that hold this one, each is made as large as
// the editor with what its parent adds around it (marginAround) taken
// along: the walk stops at a top-level window, a document area of a
// multi-document host (MDIClient: its windows are the host's to arrange),
// or once what was added amounts to a window's frame (the host's frame
// window is reached). A parent that adds more than kMostGrowth around its
// child holds more than the editor (a panel of the host's), and nothing
// beyond it is sized. What a parent adds is measured before its child
// grows.
bool Win32Window::growHostWindow(int width, int height)
{
    constexpr int kMostGrowth = kMaxHostMargin;
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (!alive_ || hwnd_ == nullptr)
        return false;
    const int frame = 2 * ::GetSystemMetrics(SM_CYFRAME);
    int dw = 0;
    int dh = 0;
    HWND window = hwnd_;
    while (frame != 0) {
        const HWND parent = parentOf(window);
        if (parent == nullptr || isMdiClient(parent))
            break;
        const SIZE margin = marginAround(window, parent);
        sizeTo(window, width + dw, height + dh);
        dw += margin.cx;
        dh += margin.cy;
        if (dw > kMostGrowth || dh > kMostGrowth)
            return true;
        window = parent;
        if (dw == frame)
            break;
    }
    sizeTo(window, width + dw, height + dh);
    char line[64];
    std::snprintf(line, sizeof line, "WINDOW SET TO %d %d\n", width + dw, height + dh);
    debugOutput(line);
    return true;
}

} // namespace

} // namespace platform::win32

namespace platform {

std::unique_ptr<EditorWindow> openWin32EditorWindow(uintptr_t parent, int width, int height)
{
    return win32::Win32Window::open(reinterpret_cast<HWND>(parent), width, height);
}

std::unique_ptr<EditorWindow> openNativeEditorWindow(uintptr_t parent, int width, int height)
{
    return openWin32EditorWindow(parent, width, height);
}

int win32EditorWindowCount()
{
    std::lock_guard<std::mutex> lock(win32::g_classMutex);
    return win32::g_openWindows;
}

} // namespace platform
