// System fonts on Windows: the shell's fonts folder and the fonts the
// registry lists, the machine's and then the user's own.
#include "platform/SystemFonts.h"

#include "platform/win32/Win32SystemFonts.h"
#include "platform/win32/Win32Text.h"

#include <cwchar>
#include <utility>
#include <shlobj.h>

namespace platform {
namespace win32 {
namespace {

constexpr wchar_t kFontListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr wchar_t kFaceSeparator[] = L" & ";
constexpr size_t kExtensionLength = 4;
// Characters of paths and patterns: a font name holding one is no name.
constexpr wchar_t kNotInNames[] = L"\\/:*?\"<>|";

// Compared ordinally with case ignored, without regard to locale; texts of different lengths never
// match.
bool sameText(const wchar_t* a, size_t aLength, const wchar_t* b, size_t bLength)
{
    return ::CompareStringOrdinal(a, static_cast<int>(aLength), b, static_cast<int>(bLength),
                                  TRUE) == CSTR_EQUAL;
}

bool sameText(const std::wstring& a, const std::wstring& b)
{
    return sameText(a.c_str(), a.size(), b.c_str(), b.size());
}

bool isPathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

std::wstring baseName(const std::wstring& path)
{
    // Both separators count: "C:\Fonts\a.ttf" and "C:/Fonts/a.ttf" both give "a.ttf", and a path
    // with no separator is returned whole.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool isExistingFile(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A listed file as a full path: a bare name lies in the fonts folder.
std::wstring fullPath(const std::wstring& fontsFolder, const std::wstring& file)
{
    // A drive letter (":" as the second character) or a leading separator, which includes UNC
    // paths, counts as absolute. A bare "a.ttf" with the folder "D:\F" becomes "D:\F\a.ttf".
    const bool absolute = (file.size() > 1 && file[1] == L':') ||
                          (!file.empty() && isPathSeparator(file[0]));
    if (absolute || fontsFolder.empty())
        return file;
    return fontsFolder + L"\\" + file;
}

// The face names of a listing ("A & B (TrueType)" -> A, B): the kind in
// parentheses at the end is no part of them.
std::vector<std::wstring> faceNames(std::wstring faces)
{
    // Only a trailing parenthesis is cut, at the last " (": "Cambria & Cambria Math (TrueType)"
    // leaves "Cambria & Cambria Math".
    if (!faces.empty() && faces.back() == L')') {
        const size_t open = faces.rfind(L" (");
        if (open != std::wstring::npos)
            faces.resize(open);
    }
    std::vector<std::wstring> names;
    size_t start = 0;
    for (;;) {
        const size_t separator = faces.find(kFaceSeparator, start);
        // With no further separator, substr takes the rest; an empty listing yields one empty
        // name.
        names.push_back(faces.substr(start, separator - start));
        if (separator == std::wstring::npos)
            return names;
        start = separator + std::wcslen(kFaceSeparator);
    }
}

// The name without a trailing ".ttf" or ".otf" (any case).
std::wstring withoutFontExtension(const std::wstring& name)
{
    // Only names longer than the extension are cut, so ".ttf" alone stays as it is.
    if (name.size() > kExtensionLength) {
        const wchar_t* extension = name.c_str() + name.size() - kExtensionLength;
        if (sameText(extension, kExtensionLength, L".ttf", kExtensionLength) ||
            sameText(extension, kExtensionLength, L".otf", kExtensionLength))
            return name.substr(0, name.size() - kExtensionLength);
    }
    return name;
}

// The file so named in the folder, under the name the folder gives it.
bool findInFolder(const std::wstring& folder, const std::wstring& name, std::string& path)
{
    WIN32_FIND_DATAW found{};
    // wanted holds no wildcard (checked in findFont), so the search matches that one name without
    // regard to case, and cFileName gives the folder's own spelling.
    const HANDLE search = ::FindFirstFileW((folder + L"\\" + name).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(search);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    path = toProgramPath(folder + L"\\" + found.cFileName);
    return true;
}

bool answer(const std::wstring& candidate, std::string& path)
{
    if (!isExistingFile(candidate))
        return false;
    path = toProgramPath(candidate);
    return true;
}

std::wstring fontsFolder()
{
    PWSTR wide = nullptr;
    std::wstring folder;
    // The folder text is freed whether or not the call succeeded; trailing separators are dropped
    // so that joining with "\" gives a single separator.
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &wide)) && wide != nullptr)
        folder = wide;
    ::CoTaskMemFree(wide);
    while (!folder.empty() && isPathSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

} // namespace

std::vector<ListedFont> listedFonts(HKEY root, const wchar_t* subkey)
{
    std::vector<ListedFont> fonts;
    HKEY key = nullptr;
    // A key that cannot be opened yields an empty list, so a missing list adds no fonts.
    if (::RegOpenKeyExW(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return fonts;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           &longestName, &longestData, nullptr, nullptr) == ERROR_SUCCESS) {
        // The longest name is given in characters without the terminator and the longest data in
        // bytes, hence the +1s. If this query fails, no values are read, but the key is still
        // closed.
        std::wstring name(longestName + 1, L'\0');
        std::wstring data(longestData / sizeof(wchar_t) + 1, L'\0');
        for (DWORD index = 0;; ++index) {
            DWORD nameLength = static_cast<DWORD>(name.size());
            // RegEnumValueW overwrites both lengths with what it read, so they are reset for each
            // value; a value that grew past the buffers fails and is skipped.
            DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            DWORD type = 0;
            const LSTATUS status =
                ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                reinterpret_cast<BYTE*>(data.data()), &dataBytes);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            // Values of other types, and failed reads, are skipped without ending the enumeration.
            if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
                continue;
            // Registry strings may lack a terminator, so the length is bounded by the bytes read.
            std::wstring file(data.c_str(), wcsnlen(data.c_str(), dataBytes / sizeof(wchar_t)));
            if (type == REG_EXPAND_SZ) {
                // The first call gives the needed size including the terminator; the second must
                // fill exactly that much, and the terminator is then cut off.
                const DWORD units = ::ExpandEnvironmentStringsW(file.c_str(), nullptr, 0);
                std::wstring expanded(units, L'\0');
                if (units == 0 ||
                    ::ExpandEnvironmentStringsW(file.c_str(), expanded.data(), units) != units)
                    continue;
                expanded.resize(units - 1);
                file = expanded;
            }
            // Values whose file is empty are left out.
            if (!file.empty())
                fonts.push_back({std::wstring(name.c_str(), nameLength), file});
        }
    }
    ::RegCloseKey(key);
    return fonts;
}

bool findFont(const std::wstring& fontsFolder, const std::vector<ListedFont>& fonts,
              const char* name, std::string& path)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    const std::wstring wanted = toWide(name);
    // A name with path or pattern characters, such as "..\x.ttf", is refused before any file is
    // touched.
    if (wanted.find_first_of(kNotInNames) != std::wstring::npos)
        return false;
    if (!fontsFolder.empty() && findInFolder(fontsFolder, wanted, path))
        return true;
    for (const ListedFont& font : fonts)
        if (sameText(baseName(font.file), wanted) &&
            answer(fullPath(fontsFolder, font.file), path))
            return true;
    // "Bitstream Vera Sans.ttf" is looked up as the face "Bitstream Vera Sans".
    const std::wstring face = withoutFontExtension(wanted);
    if (face.empty())
        return false;
    for (const ListedFont& font : fonts)
        for (const std::wstring& listed : faceNames(font.faces))
            if (sameText(listed, face) && answer(fullPath(fontsFolder, font.file), path))
                return true;
    return false;
}

} // namespace win32

bool findSystemFontFile(const char* name, std::string& path)
{
    // The machine's list comes before the user's, so among fonts of the same name a machine entry
    // is found first. Each call reads both lists anew.
    std::vector<win32::ListedFont> fonts = win32::listedFonts(HKEY_LOCAL_MACHINE, win32::kFontListKey);
    for (win32::ListedFont& font : win32::listedFonts(HKEY_CURRENT_USER, win32::kFontListKey))
        fonts.push_back(std::move(font));
    return win32::findFont(win32::fontsFolder(), fonts, name, path);
}

void resetSystemFonts()
{
    // Nothing is kept between calls: every lookup reads the lists anew.
}

} // namespace platform
