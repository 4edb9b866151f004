// Web addresses on Windows: the shell's handler for the address opens it; a
// program of the caller's choice (tests) is started with it. Neither is
// waited for.
#include "platform/UrlOpener.h"

#include "platform/Trace.h"
#include "platform/win32/Win32Text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>
#include <shellapi.h>

namespace platform {
namespace {

// The shell runs whatever it is handed, programs and documents included:
// only web pages go to it.
constexpr const char* kWebSchemes[] = {"http://", "https://"};

// Openers started and not yet reaped.
std::vector<HANDLE>& pendingOpeners()
{
    static std::vector<HANDLE> handles;
    return handles;
}

bool isWebPage(const char* url)
{
    for (const char* scheme : kWebSchemes)
        if (::_strnicmp(url, scheme, std::strlen(scheme)) == 0)
            return true;
    return false;
}

// One argument of a command line, split again as the C run-time does: in
// quotes, a quote escaped with a backslash and the backslashes before a quote
// (or before the closing one) doubled.
std::wstring quotedArgument(const std::wstring& text)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

void traceFailure(const char* what, DWORD code)
{
    char line[200];
    std::snprintf(line, sizeof line, "openUrl: can't start %s (error %lu)\n", what,
                  static_cast<unsigned long>(code));
    debugOutput(line);
}

bool refused(const char* url)
{
    reapUrlOpeners(false);
    if (isOpenableUrl(url))
        return false;
    debugOutput("openUrl: address refused\n");
    return true;
}

} // namespace

int reapUrlOpeners(bool wait)
{
    auto& handles = pendingOpeners();
    int reaped = 0;
    for (size_t i = 0; i < handles.size();) {
        const DWORD state = ::WaitForSingleObject(handles[i], wait ? INFINITE : 0);
        if (state == WAIT_TIMEOUT) {
            ++i;
            continue;
        }
        ::CloseHandle(handles[i]);
        handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(i));
        ++reaped;
    }
    return reaped;
}

bool openUrlWith(const char* program, const char* url)
{
    if (refused(url))
        return false;
    std::wstring commandLine =
        quotedArgument(win32::toWide(program)) + L" " + quotedArgument(win32::toWide(url));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        traceFailure(program, ::GetLastError());
        return false;
    }
    ::CloseHandle(process.hThread);
    pendingOpeners().push_back(process.hProcess);
    return true;
}

bool openUrl(const char* url)
{
    if (refused(url))
        return false;
    if (!isWebPage(url)) {
        debugOutput("openUrl: only web pages are opened\n");
        return false;
    }
    const std::wstring address = win32::toWide(url);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_ASYNCOK | SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"open";
    execute.lpFile = address.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&execute)) {
        traceFailure("the shell's handler", ::GetLastError());
        return false;
    }
    return true;
}

} // namespace platform
