#pragma once
// A program's command-line arguments (after its own name) as UTF-8. On
// Windows they are read from the process's UTF-16 command line: the narrow
// argv main gets is in the system's code page, where a path named in any
// other script has lost its characters. Main thread, at start.

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> programArguments(int argc, char** argv);

} // namespace platform
