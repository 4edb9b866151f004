#pragma once
// The user's standard folders and folder links. Not on a real-time thread.

#include "platform/FileErrors.h"

#include <string>

namespace platform {

// The user's data home ($XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share), created when missing; the path has no trailing separator.
// Stands in for the program-files folder.
FileError getDataHomeFolder(std::string& path);
// The user's documents folder (~/Documents), created when missing.
FileError getDocumentsFolder(std::string& path);
// When linkPath is a symbolic link whose target is an existing folder, sets
// target to that folder's absolute path (no trailing separator) and answers
// true; otherwise false with target unchanged.
bool resolveFolderLink(const char* linkPath, std::string& target);

// For texts a user reads: what the user makes to stand for a folder kept
// elsewhere, in the system's own words, and the name it goes by in the
// system's file windows for the given link file name: on Windows "a
// shortcut", named without the ".lnk" that Explorer hides; elsewhere "a
// symbolic link", named as it is.
struct FolderLinkWords {
    const char* noun;
    std::string shownName;
};
FolderLinkWords folderLinkWords(const std::string& linkFileName);

} // namespace platform
