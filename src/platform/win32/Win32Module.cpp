// The module's file from its handle: the DLL that holds the given address,
// or the program itself.
#include "platform/Module.h"

#include "platform/win32/Win32Module.h"
#include "platform/win32/Win32Text.h"
#include "platform/ModuleState.h"

#include <cstdio>
#include <iterator>
#include <windows.h>

namespace platform {
namespace {

// Longest path GetModuleFileNameW can give (the extended-length limit).
constexpr DWORD kMaxModulePath = 32768;

bool fileOfModule(HMODULE module, std::string& path)
{
    // GetModuleFileNameW fills the whole buffer and returns its size when the path does not fit.
    // The buffer starts at MAX_PATH and doubles: 260, 520, and so on up to 33280, which passes the
    // limit and fails if it is still too short.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return false;
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        if (buffer.size() >= kMaxModulePath)
            return false;
        buffer.resize(buffer.size() * 2);
    }
    path = win32::toProgramPath(buffer);
    return !path.empty();
}

} // namespace

bool getExecutablePath(std::string& path)
{
    path.clear();
    return fileOfModule(nullptr, path);
}

bool getModulePath(std::string& path)
{
    path.clear();
    const void* address = nullptr;
    // When the override answers, its path is the result; otherwise it may supply the address whose
    // module is looked up.
    if (detail::moduleOverride(path, address))
        return !path.empty();
    // The address of a function of this code names the module this code is linked into.
    if (address == nullptr)
        address = reinterpret_cast<const void*>(&getModulePath);
    HMODULE module = nullptr;
    // UNCHANGED_REFCOUNT takes no reference on the module, so there is nothing to release.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module))
        return false;
    return fileOfModule(module, path);
}

} // namespace platform

namespace platform::win32 {

HINSTANCE thisModule()
{
    // If the lookup fails, the result stays null.
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

std::wstring moduleWindowClassName(const wchar_t* role)
{
    wchar_t text[96] = {};
    // The module's load address in the name keeps each loaded copy's class apart.
    std::swprintf(text, std::size(text), L"KestanK4.%ls.%p", role,
                  static_cast<void*>(thisModule()));
    return text;
}

} // namespace platform::win32
