#include "platform/win32/Win32Text.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/TextConversion.h"

#include <cstring>
#include <windows.h>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

namespace platform::win32 {

std::wstring toWide(const char* utf8)
{
    if (utf8 == nullptr)
        return {};
    const size_t length = std::strlen(utf8);
    const size_t units = utf16LengthOfUtf8(utf8, length);
    std::wstring wide(units, L'\0');
    utf8ToUtf16(reinterpret_cast<char16_t*>(wide.data()), units + 1, utf8, length);
    return wide;
}

std::string toUtf8(const wchar_t* wide, size_t length)
{
    if (wide == nullptr || length == 0)
        return {};
    const auto* units = reinterpret_cast<const char16_t*>(wide);
    const size_t bytes = utf8LengthOfUtf16(units, length);
    std::string text(bytes, '\0');
    utf16ToUtf8(text.data(), bytes + 1, units, length);
    return text;
}

std::string toUtf8(const std::wstring& wide)
{
    return toUtf8(wide.c_str(), wide.size());
}

std::string toProgramPath(const std::wstring& wide)
{
    std::string path = toUtf8(wide);
    for (char& c : path)
        if (c == '\\')
            c = kPathSeparator;
    return path;
}

std::wstring toFilePath(const std::string& utf8)
{
    std::wstring wide = toWide(utf8);
    const auto slash = [&](size_t i) { return wide[i] == L'\\' || wide[i] == L'/'; };
    // A device path ("\\?\...", "\\.\...") is taken as it is.
    const bool device = wide.size() >= 4 && slash(0) && slash(1) &&
                        (wide[2] == L'?' || wide[2] == L'.') && slash(3);
    if (wide.size() < kLongPathUnits || device || !isFullPath(utf8.c_str()))
        return wide;
    // The long form is taken as it stands: separators, "." and ".." are
    // resolved first.
    std::wstring full(wide.size() + MAX_PATH, L'\0');
    DWORD length = ::GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = ::GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return wide;
    full.resize(length);
    if (full.size() > 2 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return wide;
}

FileError lastError()
{
    const DWORD error = ::GetLastError();
    return error != 0 ? static_cast<FileError>(error) : fileerror::kGeneralFailure;
}

} // namespace platform::win32
