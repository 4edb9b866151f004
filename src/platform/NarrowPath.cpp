#include "platform/NarrowPath.h"

namespace platform {

std::string narrowFilePath(const std::string& path)
{
    // POSIX names are bytes: the library opens the path as it is.
    return path;
}

} // namespace platform
