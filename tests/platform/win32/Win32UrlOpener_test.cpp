// Web addresses on Windows: the opener program gets the address as its one
// argument, whatever quotes, backslashes or characters it holds, and
// addresses that are refused start nothing. (The shell's own handler is not
// started here: under Wine it would open the machine's browser.)
#include "platform/UrlOpener.h"
#include "platform/win32/Win32Text.h"

#include "TempDir.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace Win32UrlOpener_test {

namespace {

constexpr const char* kEcho = KK_ARGUMENT_ECHO;

class Win32UrlOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::SetEnvironmentVariableW(L"KK_ARGUMENT_FILE",
                                  platform::win32::toWide(dir.file("arguments.txt")).c_str());
    }
    void TearDown() override
    {
        platform::reapUrlOpeners(true);
        ::SetEnvironmentVariableW(L"KK_ARGUMENT_FILE", nullptr);
    }

    testsupport::TempDir dir;
};

TEST_F(Win32UrlOpener, TheOpenerGetsTheAddressAsItsOneArgument)
{
    for (const char* url : {"https://example.org/", "https://example.org/a\"b",
                            "https://example.org/a\\\"b", "https://example.org/end\\",
                            "https://example.org/end\\\\", "https://example.org/?q=1&r=%20|x^",
                            "https://example.org/Gl\xC3\xB6" "ckchen/\xE2\x9C\x93"}) {
        SCOPED_TRACE(url);
        ASSERT_TRUE(platform::openUrlWith(kEcho, url));
        EXPECT_EQ(platform::reapUrlOpeners(true), 1);
        EXPECT_EQ(dir.readFile("arguments.txt"), std::string(url) + "\n");
    }
    EXPECT_EQ(platform::reapUrlOpeners(true), 0);
}

TEST_F(Win32UrlOpener, RefusedAddressesStartNothing)
{
    testsupport::TraceCapture trace;
    const std::string tooLong = "https://example.org/" + std::string(platform::kMaxUrlLength, 'x');
    for (const char* url : {"", "-https://example.org/", "https://example.org/a b",
                            "https://example.org/\t", "https://example.org/\x7f",
                            tooLong.c_str()}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(platform::openUrlWith(kEcho, url));
        EXPECT_FALSE(platform::openUrl(url));
    }
    EXPECT_FALSE(platform::openUrlWith(kEcho, nullptr));
    EXPECT_EQ(trace.count("openUrl: address refused\n"), 13);
    EXPECT_EQ(platform::reapUrlOpeners(true), 0);
    EXPECT_FALSE(dir.exists("arguments.txt"));

    // The shell runs programs and opens documents: only web pages go to it.
    for (const char* url : {"file:///C:/windows/system32/cmd.exe", "C:\\windows\\notepad.exe",
                            "notepad", "ftp://example.org/"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(platform::openUrl(url));
    }
    EXPECT_EQ(trace.count("openUrl: only web pages are opened\n"), 4);
}

TEST_F(Win32UrlOpener, AMissingOpenerIsTraced)
{
    testsupport::TraceCapture trace;
    EXPECT_FALSE(platform::openUrlWith(dir.file("no-such-opener.exe").c_str(),
                                       "https://example.org/"));
    EXPECT_TRUE(trace.contains("openUrl: can't start ")) << trace.text();
    EXPECT_EQ(platform::reapUrlOpeners(true), 0);
}

} // namespace

} // namespace Win32UrlOpener_test
