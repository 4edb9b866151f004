#pragma once
// Turns the window messages of the editor's Win32 window into the platform's
// WindowEvent: the point of a mouse message, the modifier bits, the table of
// virtual keys, and typed characters from WM_CHAR's UTF-16 units. Nothing
// else in the program sees a window message.
//
// GUI thread only (the modifier state is the calling thread's).

#include "platform/WindowEvent.h"

#include <cstdint>
#include <windows.h>

namespace platform::win32 {

// The point of a mouse message: each coordinate a signed 16-bit word (a
// pointer left of or above the window while the mouse is captured is
// negative).
void pointOfMessage(LPARAM lParam, int& x, int& y);

// The modifier bits of a mouse message's key state (MK_SHIFT, MK_CONTROL,
// MK_RBUTTON for the secondary button held) and of the Alt key.
int modifiersOfMouseKeys(WPARAM keys, bool altDown);
// The modifier bits of the keyboard as the message being handled found it.
int modifiersOfKeyboard();
// Whether Alt was held when the message being handled was sent.
bool altDown();
// The modifier bits of a character WM_CHAR typed, without Control and Alt:
// the keyboard layout has already applied the keys that chose the
// character, and AltGr, which many layouts need for '@', '\\' or accented
// letters, is reported by the system as Control and Alt held. A typed
// character is typed, not a shortcut, whatever else is down.
int modifiersOfTypedCharacter();

// The editor's virtual key of a Win32 virtual-key code; kVirtualKeyNone for
// keys outside the table (they type characters, or mean nothing here).
int virtualKeyOfCode(WPARAM code);

// Whether a code point is a character the editor types (no control
// characters, no Delete, no C1 controls).
bool typesCharacter(uint32_t c);

// The letter of a control character WM_CHAR gives for a letter key held
// with Control (1 to 26 for the keys A to Z, virtual-key codes 'A' to 'Z'),
// in lower case: the editor sees Control+A as 'a' with Control held, takes
// the shortcuts it has and leaves the others to the host. 0 for any other
// character or key (Return, Tab, Backspace and Escape give control
// characters of their own).
uint32_t controlLetterOfCharacter(uint32_t c, WPARAM keyCode);

// Joins the UTF-16 units of WM_CHAR into code points: a high surrogate waits
// for the low one that follows; a lone surrogate gives nothing.
class Utf16Joiner {
public:
    // The code point the unit completes, 0 when it completes none (yet).
    uint32_t add(wchar_t unit);
    void reset() { high_ = 0; }

private:
    uint32_t high_ = 0;
};

// Adds up the wheel's deltas, which a fine wheel or a touchpad sends in
// parts of a notch (WHEEL_DELTA), into whole steps: 4 x 30 or 15 x 8 make
// one step, as one notch of 120 does. A delta against the direction of what
// is kept starts afresh from it.
class WheelAccumulator {
public:
    // The steps (positive up) the delta completes.
    int add(int delta);
    void reset() { kept_ = 0; }

private:
    int kept_ = 0;
};

} // namespace platform::win32
