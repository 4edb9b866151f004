// A stand-in opener for the URL opener's tests: writes the arguments it was
// started with (after its own name), one a line in UTF-8, to the file that
// KK_ARGUMENT_FILE names.
#include <string>
#include <windows.h>
#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    wchar_t file[MAX_PATH] = {};
    if (arguments == nullptr ||
        ::GetEnvironmentVariableW(L"KK_ARGUMENT_FILE", file, MAX_PATH) == 0)
        return 2;
    std::string text;
    for (int i = 1; i < count; ++i) {
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, nullptr, 0,
                                                nullptr, nullptr);
        std::string argument(static_cast<size_t>(bytes), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, argument.data(), bytes, nullptr,
                              nullptr);
        argument.pop_back();
        text += argument + "\n";
    }
    ::LocalFree(arguments);
    const HANDLE out = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(out);
    return 0;
}
