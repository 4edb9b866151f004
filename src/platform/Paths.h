#pragma once
// Path conventions of the platform: the one folder separator, and the
// longest path the layer handles.

#include <cstddef>
#include <string>

namespace platform {

// Separates folders in a path; a folder path ends with it.
constexpr char kPathSeparator = '/';
// Longest path in bytes, terminator included.
constexpr size_t kMaxPathBytes = 4096;

// The path of name inside folder (one separator between them).
inline std::string joinedPath(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != kPathSeparator)
        path += kPathSeparator;
    return path + name;
}

} // namespace platform
