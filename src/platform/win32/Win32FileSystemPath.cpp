#include "platform/FileSystemPath.h"

#include "platform/win32/Win32Text.h"

namespace platform {

std::filesystem::path fileSystemPath(const std::string& utf8)
{
    return std::filesystem::path(win32::toWide(utf8));
}

std::string programPath(const std::filesystem::path& path)
{
    return win32::toProgramPath(path.native());
}

std::string shownPath(const std::string& utf8)
{
    std::string shown = utf8;
    for (char& c : shown)
        if (c == '/')
            c = '\\';
    return shown;
}

} // namespace platform
