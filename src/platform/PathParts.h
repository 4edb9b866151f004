#pragma once
// Looking at the parts of a path: the names between its separators ('/'
// and '\\' both count, so a name that is harmless on one system is not
// taken apart differently on another).
//
// Pure; any thread.

namespace platform {

// Whether one of the path's parts is "..", the folder above.
bool hasParentFolderPart(const char* path);

} // namespace platform
