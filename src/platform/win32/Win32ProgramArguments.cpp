/*
 * Gives the program's arguments as UTF-8, without the program's name, split from the wide command
 * line; the narrow argv stands in only when the system cannot split it.
 */
#include "platform/ProgramArguments.h"

#include "platform/win32/Win32Text.h"

#include <cwchar>
#include <windows.h>
#include <shellapi.h>

namespace platform {

std::vector<std::string> programArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        // The narrow arguments are better than none.
        if (argc < 1 || argv == nullptr)
            return {};
        return std::vector<std::string>(argv + 1, argv + argc);
    }
    std::vector<std::string> arguments;
    // Index 0 is the program's name and is skipped.
    for (int i = 1; i < count; ++i)
        arguments.push_back(win32::toUtf8(wide[i], std::wcslen(wide[i])));
    ::LocalFree(wide);
    return arguments;
}

} // namespace platform
