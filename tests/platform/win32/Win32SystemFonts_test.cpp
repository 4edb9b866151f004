// Font names on Windows: the fonts folder and the registry's font lists,
// searched by file name and by face name.
#include "platform/win32/Win32SystemFonts.h"
#include "platform/win32/Win32Text.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include <windows.h>

namespace Win32SystemFonts_test {

namespace {

using platform::win32::ListedFont;
using platform::win32::toWide;

// A file of a few bytes, made through the wide-character call (the name may
// be no ASCII).
void touch(const std::string& path)
{
    HANDLE file = ::CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(file, "font", 4, &written, nullptr);
    ::CloseHandle(file);
}

// A path with '/' between names, as the lookup answers.
std::string programPath(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::wstring windowsPath(const std::string& programPath)
{
    std::wstring wide = toWide(programPath);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

// A fonts folder, fonts kept elsewhere, and a listing naming both.
class Win32FontLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.makeDir("fonts");
        dir.makeDir("fonts/Folder.ttf");
        dir.makeDir("elsewhere");
        touch(dir.file("fonts/Plain.ttf"));
        touch(dir.file("fonts/Other.otf"));
        touch(dir.file("fonts/\xc3\x84pfel.ttf")); // Äpfel.ttf
        touch(dir.file("elsewhere/Listed.ttf"));
        fonts = {
            {L"Listed Sans (TrueType)", windowsPath(dir.file("elsewhere/Listed.ttf"))},
            {L"Listed Sans Bold (TrueType)", windowsPath(dir.file("elsewhere/ListedBd.ttf"))},
            {L"Plain Face (TrueType)", L"Plain.ttf"},
            {L"First & Second (OpenType)", L"Other.otf"},
            {L"Ghost (TrueType)", L"Ghost.ttf"},
            {L"Obst \u00c4 (TrueType)", L"\u00c4pfel.ttf"},
        };
    }

    std::string find(const char* name) const
    {
        std::string path = "unchanged";
        return platform::win32::findFont(windowsPath(dir.file("fonts")), fonts, name, path)
                   ? path
                   : std::string();
    }

    testsupport::TempDir dir;
    std::vector<ListedFont> fonts;
};

TEST_F(Win32FontLookup, NamesResolveByFileOrFaceToFilesThatExist)
{
    struct Case {
        const char* name;
        const char* file; // relative to the test folder; null: no font
    };
    for (const Case c : {
             // A file of the fonts folder, in any case.
             Case{"Plain.ttf", "fonts/Plain.ttf"},
             Case{"PLAIN.TTF", "fonts/Plain.ttf"},
             Case{"\xc3\xa4pfel.TTF", "fonts/\xc3\x84pfel.ttf"},
             // A listed file outside the fonts folder, by its file name.
             Case{"listed.ttf", "elsewhere/Listed.ttf"},
             // Faces: the kind in parentheses and a ".ttf" or ".otf" are no
             // part of the name; every face of a collection answers.
             Case{"Listed Sans", "elsewhere/Listed.ttf"},
             Case{"listed sans.TTF", "elsewhere/Listed.ttf"},
             Case{"Plain Face", "fonts/Plain.ttf"},
             Case{"Second", "fonts/Other.otf"},
             Case{"first.otf", "fonts/Other.otf"},
             Case{"OBST \xc3\xa4", "fonts/\xc3\x84pfel.ttf"},
             // Listed fonts whose files are gone, a folder named like a font,
             // part of a face name, the kind alone, and names holding a path.
             Case{"Listed Sans Bold", nullptr},
             Case{"Ghost", nullptr},
             Case{"Ghost.ttf", nullptr},
             Case{"Folder.ttf", nullptr},
             Case{"Listed", nullptr},
             Case{"(TrueType)", nullptr},
             Case{"TrueType", nullptr},
             Case{"..\\elsewhere\\Listed.ttf", nullptr},
             Case{"elsewhere/Listed.ttf", nullptr},
             Case{"C:Listed.ttf", nullptr},
             Case{".ttf", nullptr},
             Case{"", nullptr},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find(c.name), c.file != nullptr ? programPath(dir.file(c.file)) : std::string());
    }
    std::string path = "unchanged";
    EXPECT_FALSE(platform::win32::findFont(L"", fonts, nullptr, path));
    EXPECT_FALSE(platform::win32::findFont(L"", fonts, "Plain.ttf", path))
        << "without a fonts folder a bare listed name has nowhere to be";
    EXPECT_EQ(path, "unchanged");
}

// A key of the test's own under the user's registry, removed afterwards.
class Win32FontList : public ::testing::Test {
protected:
    void SetUp() override
    {
        subkey = L"Software\\KestanK4 Tests\\Fonts " + std::to_wstring(::GetCurrentProcessId());
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0,
                                    KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        ::RegCloseKey(key);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, subkey.c_str());
        ::SetEnvironmentVariableW(L"KK_FONT_TEST", nullptr);
    }
    void setString(const wchar_t* name, DWORD type, const std::wstring& value) const
    {
        ::RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    std::wstring subkey;
    HKEY key = nullptr;
};

TEST_F(Win32FontList, ReadsTheStringValuesWithTheirVariablesExpanded)
{
    ::SetEnvironmentVariableW(L"KK_FONT_TEST", L"C:\\Fonts Here");
    setString(L"Plain (TrueType)", REG_SZ, L"plain.ttf");
    setString(L"Own (TrueType)", REG_EXPAND_SZ, L"%KK_FONT_TEST%\\own.ttf");
    setString(L"Empty", REG_SZ, L"");
    const DWORD number = 7;
    ::RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                     sizeof number);

    std::vector<ListedFont> fonts = platform::win32::listedFonts(HKEY_CURRENT_USER, subkey.c_str());
    std::sort(fonts.begin(), fonts.end(),
              [](const ListedFont& a, const ListedFont& b) { return a.faces < b.faces; });
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].faces, L"Own (TrueType)");
    EXPECT_EQ(fonts[0].file, L"C:\\Fonts Here\\own.ttf");
    EXPECT_EQ(fonts[1].faces, L"Plain (TrueType)");
    EXPECT_EQ(fonts[1].file, L"plain.ttf");

    EXPECT_TRUE(
        platform::win32::listedFonts(HKEY_CURRENT_USER, (subkey + L"\\Missing").c_str()).empty());
}

} // namespace

} // namespace Win32SystemFonts_test
