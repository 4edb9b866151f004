#include "foundation/AM_DataFolder.h"

#include "foundation/AM_DataFolderCopy.h"

#include "foundation/AM_STD.h"
#include "platform/FileSystem.h"
#include "platform/Module.h"
#include "platform/Paths.h"
#include "platform/TextConversion.h"
#include "platform/UserFolders.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kDataFolderName = kAM_DataFolderName;
constexpr const char* kDataFolderLinkName = kAM_DataFolderLinkName;
// The user's own copy of a data folder that cannot be written, below the
// data home, and the name it is built under until it is whole.
constexpr char kUserCopyName[] = "KestanK4.data";
constexpr char kUserCopyBuildingName[] = "KestanK4.data.incomplete";
// A cached root shorter than this is treated as not found yet.
constexpr int32_t kMinRootLength = 5;
constexpr char16_t kSeparator = static_cast<char16_t>(platform::kPathSeparator);

struct SearchState {
    std::recursive_mutex mutex;
    bool alternate = true; // until the first search says otherwise
    AM_String cachedRoot;
    AM_String lastResult;
};

SearchState& searchState()
{
    static SearchState s;
    return s;
}

void traceNarrow(const AM_String& text)
{
    AM_STD::printv("%S", &text);
}

struct KindLayout {
    const char* subFolder;
    bool makerLevel;   // normal layout: below the maker folder
    bool productLevel; // normal layout: below maker/product
};

// Kinds 1 to 9; kind 7 is not below the root.
const KindLayout* layoutOf(int32_t kind)
{
    static const KindLayout layouts[] = {
        {"Data", true, true},           {"Presets", true, false},   {"Modules", true, true},
        {"MetaAssignment", true, true}, {"Tunefiles", true, false}, {"CCMaps", true, false},
        {nullptr, false, false},        {"Support", true, false},   {"VST", false, false},
    };
    if (kind < kAM_FolderData || kind > kAM_FolderVST)
        return nullptr;
    return &layouts[kind - kAM_FolderData];
}

AM_FileErr setToDocuments(AM_Directory& folder)
{
    std::string documents;
    if (const AM_FileErr error = platform::getDocumentsFolder(documents))
        return error;
    folder.setPath(AM_String(documents.c_str()));
    return 0;
}

// The same folder, as far as the text of the two paths tells.
bool samePath(std::string a, std::string b)
{
    for (std::string* path : {&a, &b}) {
        for (char& c : *path)
            if (c == '\\')
                c = '/';
        while (path->size() > 1 && path->back() == '/')
            path->pop_back();
    }
    return a == b;
}

// The root the user's data goes to when the data folder found beside the
// plug-in is the given one. A host usually runs without the rights to write
// where plug-ins are installed (Program Files, /usr/lib/vst): then the user
// gets a copy of the folder below the data home and saves there. Once that
// copy exists it is the root for every process of the user, elevated or
// not, so that one user sees one library; at every start it is brought up
// to date with the installed folder (AM_DataFolderCopy.h), so that updates
// of the factory files reach it. Without a data home, or when the copy
// cannot be made, the folder itself.
std::string writableRoot(const std::string& found)
{
    std::string dataHome;
    if (platform::getDataHomeFolder(dataHome) != 0)
        return found;
    const std::string userCopy = platform::joinedPath(dataHome, kUserCopyName);
    if (samePath(found, userCopy))
        return found;
    if (platform::queryEntry(userCopy.c_str()) == platform::EntryKind::folder) {
        AM_STD::printv("using the user's copy of the data folder:");
        AM_STD::printv("%s", userCopy.c_str());
        if (!AM_updateDataFolderCopy(found, userCopy))
            AM_STD::printv("the user's copy is not wholly up to date: the next start goes on");
        return platform::joinedPath(userCopy, "");
    }
    if (platform::canCreateFilesIn(found.c_str()))
        return found;
    AM_STD::printv("the data folder can't be written, copying it for the user:");
    AM_STD::printv("%s", userCopy.c_str());
    // Built under another name and renamed when whole: a copy cut short
    // (the host quit, the disk filled) is finished by the next process.
    const std::string building = platform::joinedPath(dataHome, kUserCopyBuildingName);
    if (!AM_updateDataFolderCopy(found, building)) {
        AM_STD::printv("can't copy the data folder, it stays read-only");
        return found;
    }
    if (platform::moveFile(building.c_str(), userCopy.c_str()) != 0 &&
        platform::queryEntry(userCopy.c_str()) != platform::EntryKind::folder) {
        AM_STD::printv("can't copy the data folder, it stays read-only");
        return found;
    }
    // (Another process that built it at the same time may have renamed it.)
    return platform::joinedPath(userCopy, "");
}

} // namespace

bool resolveShellLink(char* path, uint32_t capacity)
{
    if (path == nullptr || capacity == 0)
        return false;
    std::string target;
    if (!platform::resolveFolderLink(path, target))
        return false;
    size_t length = target.size() < capacity - 1 ? target.size() : capacity - 1;
    if (length < target.size())
        length -= platform::incompleteUtf8Tail(target.data(), length);
    std::memcpy(path, target.data(), length);
    path[length] = 0;
    return true;
}

AM_String getAlternateDataFolder()
{
    SearchState& s = searchState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    AM_STD::printv("TRYING TO RETRIEVE");
    const AM_String moduleFolderPath = getModuleFolder();
    if (moduleFolderPath.length() == 0) {
        s.alternate = false;
        return s.lastResult;
    }
    AM_Directory moduleFolder{moduleFolderPath};

    bool isFolder = false;
    if (moduleFolder.exists(kDataFolderName, &isFolder) && isFolder) {
        s.lastResult = moduleFolder.path();
        s.lastResult.appendNarrow(kDataFolderName);
        s.lastResult.appendChar(kSeparator);
        AM_STD::printv("ALTERNATE_DIRECTORY, HERE WE GO:");
        traceNarrow(s.lastResult);
        s.alternate = true;
        AM_STD::printv("using ALTERNATE_DIRECTORY");
        s.lastResult = AM_String(writableRoot(s.lastResult.narrow()).c_str());
    } else if (moduleFolder.exists(kDataFolderLinkName)) {
        AM_String linkPath(moduleFolder.path());
        linkPath.appendNarrow(kDataFolderLinkName);
        char buffer[platform::kMaxPathBytes];
        linkPath.getNarrow(buffer, static_cast<int32_t>(sizeof buffer) - 1);
        AM_STD::printv("Link found, HERE WE GO:");
        AM_STD::printv("%s", buffer);
        if (resolveShellLink(buffer, sizeof buffer)) {
            s.lastResult = AM_String(buffer);
            s.lastResult.appendChar(kSeparator);
            AM_STD::printv("%s", buffer);
            s.lastResult = AM_String(writableRoot(s.lastResult.narrow()).c_str());
        } else {
            AM_STD::printv("WRONG Link");
            AM_STD::printv("%s", buffer);
            s.alternate = false;
        }
    } else {
        AM_STD::printv("DOESN'T USE ALT LINK");
        s.alternate = false;
    }
    return s.lastResult;
}

AM_FileErr getDataRootFolder(AM_Directory& folder)
{
    SearchState& s = searchState();
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        if (s.alternate) {
            if (s.cachedRoot.length() < kMinRootLength)
                s.cachedRoot = getAlternateDataFolder();
            if (s.alternate && s.cachedRoot.length() > 0) {
                folder.setPath(s.cachedRoot);
                return 0;
            }
        }
    }
    std::string dataHome;
    if (const AM_FileErr error = platform::getDataHomeFolder(dataHome))
        return error;
    folder.setPath(AM_String(dataHome.c_str()));
    return 0;
}

AM_FileErr getSpecialFolder(AM_Directory& folder, int32_t kind, int32_t option, const char* maker,
                            const char* product)
{
    (void)option; // both documents folders are the user's own here
    const KindLayout* layout = layoutOf(kind);
    if (layout == nullptr)
        return 0;
    if (kind == kAM_FolderDocuments)
        return setToDocuments(folder);

    if (const AM_FileErr error = getDataRootFolder(folder))
        return error;
    bool alternate;
    {
        SearchState& s = searchState();
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        alternate = s.alternate;
    }
    if (layout->makerLevel) {
        if (alternate) {
            if (layout->productLevel)
                AM_STD::printv("going back from ProductApp Support");
        } else {
            if (const AM_FileErr error = folder.enterSubDirectory(maker, true))
                return error;
            if (layout->productLevel)
                if (const AM_FileErr error = folder.enterSubDirectory(product, true))
                    return error;
        }
    }
    if (const AM_FileErr error = folder.enterSubDirectory(layout->subFolder, true))
        return error;
    if (kind == kAM_FolderPresets)
        return folder.enterSubDirectory(product, true);
    return 0;
}

AM_String getModuleFolder()
{
    std::string modulePath;
    if (!platform::getModulePath(modulePath) || modulePath.empty())
        return AM_String();
    AM_Directory folder{AM_String(modulePath.c_str())};
    folder.moveToParent();
    return folder.path();
}

bool usesDataFolderBesideModule()
{
    AM_Directory root;
    const AM_FileErr error = getDataRootFolder(root);
    SearchState& s = searchState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return error == 0 && s.alternate && s.cachedRoot.length() > 0;
}

AM_FileErr getProductFolder(AM_Directory& folder, const char* maker, const char* product)
{
    if (maker == nullptr || product == nullptr)
        return platform::fileerror::kInvalidParameter;
    AM_Directory root;
    if (const AM_FileErr error = getDataRootFolder(root))
        return error;
    AM_String path = root.path();
    if (!usesDataFolderBesideModule()) {
        path.appendNarrow(maker);
        path.appendChar(kSeparator);
        path.appendNarrow(product);
        path.appendChar(kSeparator);
    }
    folder.setPath(path);
    return 0;
}

void resetDataFolderSearch()
{
    SearchState& s = searchState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.alternate = true;
    s.cachedRoot.clear();
    s.lastResult.clear();
}
