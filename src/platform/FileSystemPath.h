#pragma once
// The program's UTF-8 paths as std::filesystem paths and back, exactly: on
// Windows a std::filesystem path made from a plain string reads it in the
// system's narrow code page (a name outside it is then not found), and one
// made from UTF-8 text refuses the bytes that are no UTF-8 which the
// program's paths may hold (TextConversion.h). Pure; any thread.

#include <filesystem>
#include <string>

namespace platform {

std::filesystem::path fileSystemPath(const std::string& utf8);
std::string programPath(const std::filesystem::path& path);
// The path as the system's own file windows write it, for texts a user
// reads: '\\' between names on Windows, unchanged elsewhere.
std::string shownPath(const std::string& utf8);

} // namespace platform
