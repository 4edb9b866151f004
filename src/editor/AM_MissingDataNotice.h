#pragma once
// What the editor says when its surface script is missing, most often
// because the plug-in was installed without its data folder: what is
// missing, where it was looked for, and what to do.
//
// Pure; any thread.

#include <string>

struct AM_MissingDataPlaces {
    // A data folder beside the plug-in (or one its link names, or the
    // user's copy of one) is in use.
    bool dataFolderFound = false;
    std::string moduleFolder; // the plug-in file's folder; empty when unknown
    std::string scriptPath;   // the surface script looked for
};

struct AM_MissingDataNotice {
    std::string title;
    std::string text; // paragraphs end in LF
};

// Paths are shown as the system writes them.
AM_MissingDataNotice AM_missingDataNotice(const AM_MissingDataPlaces& places);
