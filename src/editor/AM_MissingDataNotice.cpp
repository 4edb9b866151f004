#include "editor/AM_MissingDataNotice.h"

#include "foundation/AM_DataFolder.h"
#include "platform/FileSystemPath.h"
#include "platform/UserFolders.h"

AM_MissingDataNotice AM_missingDataNotice(const AM_MissingDataPlaces& places)
{
    const std::string folder = kAM_DataFolderName;
    const std::string script = platform::shownPath(places.scriptPath);
    const std::string restart = "then start the host again.";
    const platform::FolderLinkWords link = platform::folderLinkWords(kAM_DataFolderLinkName);
    AM_MissingDataNotice notice;
    if (places.dataFolderFound) {
        notice.title = "The surface script is missing";
        notice.text = "The editor draws its surface from a script that was not found at:\n" +
                      script + "\n\nThe data folder in use is incomplete. Install the plug-in's " +
                      folder + " again, " + restart;
        return notice;
    }
    notice.title = folder + " is missing";
    notice.text = "The editor draws its surface from the folder " + folder +
                  ", which comes with the plug-in and belongs beside its file.";
    if (!places.moduleFolder.empty())
        notice.text += " It was not found in:\n" + platform::shownPath(places.moduleFolder) + "\n";
    else
        notice.text += " It was not found there.\n";
    notice.text += "The surface script was not found in its place either:\n" + script + "\n\nPut " +
                   folder + " (or " + link.noun + " to it named " + link.shownName +
                   ") beside the plug-in's file, " + restart;
    return notice;
}
