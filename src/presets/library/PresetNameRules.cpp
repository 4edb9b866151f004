#include "presets/library/PresetNameRules.h"

#include "foundation/AM_STD.h"

#include <array>
#include <string>
#include <string_view>

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7f;
// Bytes of a refused name shown in its trace line.
constexpr size_t kShownBytes = 80;
// What Windows takes in no file name, beside the separators and control
// characters.
constexpr std::string_view kWindowsForbidden = "<>:\"|?*";
// The device names Windows keeps, upper case; COM and LPT take a digit or a
// superscript one to three (UTF-8) behind them.
constexpr std::array<std::string_view, 4> kDeviceNames = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};
constexpr std::array<std::string_view, 3> kSuperscriptDigits = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

bool isControl(unsigned char c)
{
    return c < kFirstPrintable || c == kDelete;
}

// Null when the name is a valid component, else the reason.
const char* whyRefused(const char* name, size_t maxBytes)
{
    if (name == nullptr || name[0] == 0)
        return "A name cannot be empty.";
    const std::string text(name);
    if (text == "." || text == "..")
        return "\".\" and \"..\" stand for folders themselves and cannot be a name.";
    if (text.size() > maxBytes)
        return "The name is too long.";
    for (const char c : text) {
        if (c == '/' || c == '\\')
            return "A name cannot hold '/' or '\\': they separate folders.";
        if (isControl(static_cast<unsigned char>(c)))
            return "A name cannot hold control characters such as tabs or line breaks.";
    }
    return nullptr;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsUpper(std::string_view text, std::string_view upperCase)
{
    if (text.size() != upperCase.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (upper(text[i]) != upperCase[i])
            return false;
    return true;
}

// Whether Windows takes the name for a device: its part before the first
// dot, trailing spaces dropped, is one of the device names.
bool isDeviceName(std::string_view name)
{
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    for (const std::string_view device : kDeviceNames)
        if (equalsUpper(stem, device))
            return true;
    for (const std::string_view device : kNumberedDevices) {
        if (stem.size() < device.size() || !equalsUpper(stem.substr(0, device.size()), device))
            continue;
        const std::string_view number = stem.substr(device.size());
        if (number.size() == 1 && number[0] >= '1' && number[0] <= '9')
            return true;
        for (const std::string_view superscript : kSuperscriptDigits)
            if (number == superscript)
                return true;
    }
    return false;
}

// Null when the name stands on Windows too, else the reason.
const char* whyNotPortable(const char* name, size_t maxBytes)
{
    if (const char* reason = whyRefused(name, maxBytes))
        return reason;
    const std::string_view text(name);
    if (text.find_first_of(kWindowsForbidden) != std::string_view::npos)
        return "A name cannot hold < > : \" | ? or *: Windows takes none of them in a file name.";
    if (text.back() == '.' || text.back() == ' ')
        return "A name cannot end in a dot or a space: Windows drops them from a file name.";
    if (isDeviceName(text))
        return "CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices on Windows, "
               "with or without an extension: they cannot name a file.";
    return nullptr;
}

// The refusal's trace line.
void traceRefusal(const char* name, const char* purpose, const char* reason)
{
    std::string shown(name ? name : "");
    if (shown.size() > kShownBytes)
        shown.resize(kShownBytes);
    for (char& c : shown)
        if (isControl(static_cast<unsigned char>(c)))
            c = '?';
    AM_STD::printv("Refused the %s name '%s': %s", purpose ? purpose : "file", shown.c_str(),
                   reason);
}

} // namespace

bool isPathComponent(const char* name, size_t maxBytes)
{
    return whyRefused(name, maxBytes) == nullptr;
}

bool isValidPathComponent(const char* name, size_t maxBytes, const char* purpose)
{
    const char* reason = whyRefused(name, maxBytes);
    if (reason == nullptr)
        return true;
    traceRefusal(name, purpose, reason);
    return false;
}

const char* portableNameProblem(const char* name, size_t maxBytes, const char* purpose)
{
    const char* reason = whyNotPortable(name, maxBytes);
    if (reason != nullptr)
        traceRefusal(name, purpose, reason);
    return reason;
}
