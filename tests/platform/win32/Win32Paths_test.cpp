// Full paths on Windows: a drive with its root, or a network path.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace Win32Paths_test {

namespace {

TEST(Win32FullPaths, AreADrivesRootOrANetworkPath)
{
    for (const char* full : {"C:/Presets/Bass.h2p", "c:\\Presets\\Bass.h2p", "Z:/",
                             "//server/share", "\\\\server\\share\\Bass.h2p"})
        EXPECT_TRUE(platform::isFullPath(full)) << full;
    // The working folder's, the current drive's root, a drive's own working
    // folder, a separator pair with no server.
    for (const char* relative : {"", "Bass.h2p", "Presets/Bass.h2p", "/Presets/Bass.h2p",
                                 "\\Presets", "C:Bass.h2p", "1:/x", "///x", "//"})
        EXPECT_FALSE(platform::isFullPath(relative)) << relative;
    EXPECT_FALSE(platform::isFullPath(nullptr));
}

TEST(Win32FolderNames, NamesWithADriveRootOrParentLeaveTheirFolder)
{
    for (const char* inside : {"Main.txt", "Themes\\Dark\\Main.txt", "Themes/Main.txt", "..x"})
        EXPECT_TRUE(platform::staysInsideFolder(inside)) << inside;
    // A full path, the current drive's root, a server, a drive's working
    // folder, a stream of a file, the folder above.
    for (const char* outside : {"C:/Windows/win.ini", "/Windows", "\\Windows", "//server/x",
                                "C:win.ini", "Main.txt:hidden", "..\\Main.txt", "a/../../x"})
        EXPECT_FALSE(platform::staysInsideFolder(outside)) << outside;
}

} // namespace

} // namespace Win32Paths_test
