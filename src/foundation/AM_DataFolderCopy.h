#pragma once
// A user's copy of the data folder, kept up to date with the installed
// folder it was made from (one the user may not write: Program Files,
// /usr/lib/vst).
//
// The copy's record (AM_DataFolderRecord.h) says which factory files it was
// given, in which version. At every start the installed folder is listed
// and each file's size and modification time compared with the record; when
// all agree nothing more is done. Otherwise every file that changed, or is
// new, is read and handled by what the copy holds at its place:
// - nothing, and the record has no such file: a new factory file, copied in;
// - nothing, but the record has it: the user removed it; it stays removed;
// - the factory version the record names: replaced by the new version;
// - the new version already: left as it is;
// - anything else: the user's (a factory file the user changed, or a file
//   of the user's own of that name): kept, and the new version written
//   beside it under the same name with ".factory" added (the plug-in reads
//   no such file; renamed, it takes the user's place);
// - one of the files the plug-in itself keeps in its folder (tags, the
//   controller map, the bank cache, the editor's preferences, backups): kept
//   whatever it holds.
// A copy without a record (made before copies kept one) has no versions to
// compare with: there a file counts as the factory's when it was copied with
// its factory time and not written since (AM_FileInfo placedMs), else as
// the user's. The user's files that no factory file names are never
// touched, and nothing is ever removed from the copy.
//
// Every file is written whole under a temporary name and renamed into place,
// and the record last, so an update cut short leaves a usable copy that the
// next start finishes. Two processes updating at once write the same files;
// each rename is whole, so the copy ends the same.
//
// Blocks on the file system: never on the audio thread.

#include <string>

struct AM_DataFolderUpdate {
    int added = 0;         // new factory files copied in
    int replaced = 0;      // factory files replaced by their new version
    int kept = 0;          // files of the user's kept where a new version came
    int failed = 0;        // files that could not be read or written
    bool compared = false; // the installed folder had changed (or there was no record)
};

// Brings the copy up to date with the installed folder (both paths of
// existing folders, or of a copy to be made), creating it and its folders
// as needed. True when every factory file is where it belongs; false when
// some could not be copied (the copy is usable; the next call tries them
// again).
bool AM_updateDataFolderCopy(const std::string& installed, const std::string& copy,
                             AM_DataFolderUpdate* report = nullptr);
