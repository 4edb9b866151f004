#include "platform/FileSystemPath.h"

namespace platform {

// POSIX names are bytes: the program's path is the native one.
std::filesystem::path fileSystemPath(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string programPath(const std::filesystem::path& path) { return path.native(); }

std::string shownPath(const std::string& utf8)
{
    return utf8;
}

} // namespace platform
