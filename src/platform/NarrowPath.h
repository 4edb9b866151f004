#pragma once
// Paths for libraries that open files by a narrow name of their own
// (FreeType opening a font file). Not on a real-time thread.

#include <string>

namespace platform {

// The path (UTF-8, as the program keeps its paths) in the form such a library
// opens: the same bytes on Linux; on Windows the path in the code page of the
// system's narrow file calls, or its short form where a name holds
// characters that code page lacks. "" when the file has no such name (short
// names are off on its volume, or it does not exist).
std::string narrowFilePath(const std::string& path);

} // namespace platform
