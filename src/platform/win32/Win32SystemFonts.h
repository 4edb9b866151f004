#pragma once
// The font lookup of the Win32 half (SystemFonts.h), in pieces that tests can
// feed: the fonts the registry lists and the search through them.
// Not on a real-time thread.

#include <string>
#include <vector>
#include <windows.h>

namespace platform::win32 {

// One value of a registry font list: the face names with the font's kind
// ("Arial Bold (TrueType)", "Cambria & Cambria Math (TrueType)") and the
// font's file, a path or a name in the fonts folder.
struct ListedFont {
    std::wstring faces;
    std::wstring file;
};

// The fonts listed under root\subkey (its string values); none when the key
// cannot be read.
std::vector<ListedFont> listedFonts(HKEY root, const wchar_t* subkey);

// The font file for name, a font file's name ("Vera.ttf") or a face name
// ("Bitstream Vera Sans", a trailing ".ttf" or ".otf" ignored), compared
// without regard to case: a file of that name in fontsFolder, else the first
// listed font whose file is so named, else the first that has a face so
// named (a family's regular face carries the family's name). Only files that
// exist answer; names holding a path are no font names. The path is
// answered in the program's form (UTF-8, '/' between names).
bool findFont(const std::wstring& fontsFolder, const std::vector<ListedFont>& fonts,
              const char* name, std::string& path);

} // namespace platform::win32
