#include "platform/win32/Win32EditorEvents.h"

namespace platform::win32 {

namespace {

constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kDelete = 0x7f;
constexpr uint32_t kFirstC1 = 0x80;
constexpr uint32_t kLastC1 = 0x9f;
constexpr uint32_t kFirstHighSurrogate = 0xd800;
constexpr uint32_t kFirstLowSurrogate = 0xdc00;
constexpr uint32_t kLastLowSurrogate = 0xdfff;
constexpr uint32_t kSurrogateBits = 10;
constexpr uint32_t kFirstSupplementary = 0x10000;
// GetKeyState's bit for a key that is down.
constexpr SHORT kKeyDownBit = static_cast<SHORT>(0x8000);

struct KeyEntry {
    WPARAM code;
    int virtualKey;
};

constexpr KeyEntry kKeys[] = {
    {VK_BACK, kVirtualKeyBack},     {VK_TAB, kVirtualKeyTab},      {VK_RETURN, kVirtualKeyReturn},
    {VK_ESCAPE, kVirtualKeyEscape}, {VK_END, kVirtualKeyEnd},      {VK_HOME, kVirtualKeyHome},
    {VK_LEFT, kVirtualKeyLeft},     {VK_UP, kVirtualKeyUp},        {VK_RIGHT, kVirtualKeyRight},
    {VK_DOWN, kVirtualKeyDown},     {VK_PRIOR, kVirtualKeyPageUp}, {VK_NEXT, kVirtualKeyPageDown},
    {VK_DELETE, kVirtualKeyDelete}, {VK_F1, kVirtualKeyF1},        {VK_F2, kVirtualKeyF2},
    {VK_F3, kVirtualKeyF3},         {VK_F4, kVirtualKeyF4},        {VK_F5, kVirtualKeyF5},
};

bool keyDown(int code)
{
    return (::GetKeyState(code) & kKeyDownBit) != 0;
}

} // namespace

void pointOfMessage(LPARAM lParam, int& x, int& y)
{
    const auto bits = static_cast<uint32_t>(lParam);
    x = static_cast<int16_t>(bits & 0xffff);
    y = static_cast<int16_t>((bits >> 16) & 0xffff);
}

int modifiersOfMouseKeys(WPARAM keys, bool alt)
{
    int bits = 0;
    if (keys & MK_SHIFT)
        bits |= kModifierShift;
    if (keys & MK_RBUTTON)
        bits |= kModifierSecondaryButton;
    if (keys & MK_CONTROL)
        bits |= kModifierControl;
    if (alt)
        bits |= kModifierAlt;
    return bits;
}

bool altDown()
{
    return keyDown(VK_MENU);
}

int modifiersOfKeyboard()
{
    int bits = 0;
    if (keyDown(VK_SHIFT))
        bits |= kModifierShift;
    if (keyDown(VK_RBUTTON))
        bits |= kModifierSecondaryButton;
    if (keyDown(VK_CONTROL))
        bits |= kModifierControl;
    if (keyDown(VK_MENU))
        bits |= kModifierAlt;
    return bits;
}

int modifiersOfTypedCharacter()
{
    return modifiersOfKeyboard() & ~(kModifierControl | kModifierAlt);
}

int virtualKeyOfCode(WPARAM code)
{
    for (const KeyEntry& entry : kKeys)
        if (entry.code == code)
            return entry.virtualKey;
    return kVirtualKeyNone;
}

bool typesCharacter(uint32_t c)
{
    return c >= kFirstPrintable && c != kDelete && (c < kFirstC1 || c > kLastC1);
}

uint32_t controlLetterOfCharacter(uint32_t c, WPARAM keyCode)
{
    constexpr uint32_t kLetters = 'Z' - 'A' + 1;
    if (c < 1 || c > kLetters || keyCode != 'A' + (c - 1))
        return 0;
    return 'a' + (c - 1);
}

uint32_t Utf16Joiner::add(wchar_t unit)
{
    const auto u = static_cast<uint32_t>(static_cast<uint16_t>(unit));
    if (u >= kFirstHighSurrogate && u < kFirstLowSurrogate) {
        high_ = u;
        return 0;
    }
    if (u >= kFirstLowSurrogate && u <= kLastLowSurrogate) {
        const uint32_t high = high_;
        high_ = 0;
        if (high == 0)
            return 0;
        return kFirstSupplementary + ((high - kFirstHighSurrogate) << kSurrogateBits) +
               (u - kFirstLowSurrogate);
    }
    high_ = 0;
    return u;
}

int WheelAccumulator::add(int delta)
{
    if ((delta > 0 && kept_ < 0) || (delta < 0 && kept_ > 0))
        kept_ = 0;
    kept_ += delta;
    const int steps = kept_ / WHEEL_DELTA;
    kept_ -= steps * WHEEL_DELTA;
    return steps;
}

} // namespace platform::win32
