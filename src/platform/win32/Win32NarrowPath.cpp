// Narrow paths on Windows: the code page of the narrow file calls (the ANSI
// one unless the process switched them to the OEM one), else the short form.
#include "platform/NarrowPath.h"

#include "platform/win32/Win32Text.h"

#include <windows.h>

namespace platform {
namespace {

// The text in the narrow file calls' code page; false when a character has no
// exact counterpart there (no best-fit look-alikes: they would name another
// file).
bool inFileCodePage(const std::wstring& wide, std::string& narrow)
{
    if (wide.empty())
        return false;
    const UINT codePage = ::AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    BOOL lossy = FALSE;
    const int units = static_cast<int>(wide.size());
    const int bytes = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.c_str(), units,
                                            nullptr, 0, nullptr, &lossy);
    if (bytes <= 0 || lossy)
        return false;
    narrow.assign(static_cast<size_t>(bytes), '\0');
    return ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.c_str(), units,
                                 narrow.data(), bytes, nullptr, &lossy) == bytes &&
           !lossy;
}

} // namespace

std::string narrowFilePath(const std::string& path)
{
    const std::wstring wide = win32::toWide(path);
    std::string narrow;
    if (inFileCodePage(wide, narrow))
        return narrow;
    const DWORD length = ::GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (length == 0)
        return {};
    std::wstring shortPath(length, L'\0');
    const DWORD written = ::GetShortPathNameW(wide.c_str(), shortPath.data(), length);
    if (written == 0 || written >= length)
        return {};
    shortPath.resize(written);
    return inFileCodePage(shortPath, narrow) ? narrow : std::string();
}

} // namespace platform
