// Narrow paths for libraries that open files by narrow names (FreeType): a
// file named in any script is reached through the narrow file calls.
#include "platform/NarrowPath.h"
#include "platform/win32/Win32Text.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace Win32NarrowPath_test {

namespace {

void writeWide(const std::string& path, const std::string& contents)
{
    const HANDLE file = ::CreateFileW(platform::win32::toWide(path).c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    ::CloseHandle(file);
}

// What the narrow call reads through the name ("" when it cannot open it).
std::string readNarrow(const std::string& narrow)
{
    const HANDLE file = ::CreateFileA(narrow.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    char buffer[64] = {};
    DWORD read = 0;
    ::ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    ::CloseHandle(file);
    return std::string(buffer, read);
}

TEST(Win32NarrowPath, FilesNamedInAnyScriptAreReachedByTheNarrowCalls)
{
    testsupport::TempDir dir;
    for (const char* name : {"plain.ttf", "Schrift \xC3\x84.ttf",
                             "\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82.ttf",
                             "\xE5\xAD\x97 \xE2\x9C\x93/inner \xF0\x9F\x8E\xB9.ttf"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        const size_t slash = path.rfind('/');
        ::CreateDirectoryW(platform::win32::toWide(path.substr(0, slash)).c_str(), nullptr);
        writeWide(path, name);
        const std::string narrow = platform::narrowFilePath(path);
        ASSERT_FALSE(narrow.empty());
        EXPECT_EQ(readNarrow(narrow), name);
    }
    // A plain path needs no file behind it; one beyond the code page does.
    EXPECT_EQ(platform::narrowFilePath("C:/no/such/plain.ttf"), "C:/no/such/plain.ttf");
    EXPECT_EQ(platform::narrowFilePath(dir.file("\xE5\xAD\x97-missing.ttf")), "");
    EXPECT_EQ(platform::narrowFilePath(""), "");
}

} // namespace

} // namespace Win32NarrowPath_test
