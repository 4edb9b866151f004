#pragma once
// The module (the plug-in's DLL, or the program) this code is linked into.

#include <string>
#include <windows.h>

namespace platform::win32 {

HINSTANCE thisModule();

// A window class name of this module's own, for the given role: two copies
// of the plug-in in one process never share a class (whose window procedure
// would go with the copy that registered it).
std::wstring moduleWindowClassName(const wchar_t* role);

} // namespace platform::win32
