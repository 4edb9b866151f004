// Parts of a path.

#include "platform/PathParts.h"

namespace platform {

bool hasParentFolderPart(const char* path)
{
    if (path == nullptr)
        return false;
    const char* part = path;
    for (const char* p = path;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return true;
            if (*p == '\0')
                return false;
            part = p + 1;
        }
    }
}

} // namespace platform
