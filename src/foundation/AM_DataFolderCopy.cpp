#include "foundation/AM_DataFolderCopy.h"

#include "foundation/AM_DataFolderRecord.h"
#include "foundation/AM_STD.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Folders below the installed folder looked into at most (links may make a
// cycle).
constexpr int kMostDepth = 16;
// Factory files are scripts, images, fonts and presets; a file larger than
// this is none and is left out.
constexpr uint64_t kMostFactoryFileBytes = 256u << 20;
// A copy that kept its source's time was written at least this long after
// that time; a file written in place has its two times closer together.
constexpr int64_t kCopySlackMs = 2000;
// Added to a factory file's name for its new version beside a user's file.
constexpr char kNewVersionSuffix[] = ".factory";
// Temporary files and probes of the platform's writers start so.
constexpr char kTemporaryPrefix[] = ".kk-";

// Names of the files the plug-in writes in its data folder for the user,
// by how they end: preset tags, the MIDI controller map, the editor's
// preferences, the program-bank cache, and backups (".bak", ".bak0", ...).
constexpr const char* kOwnFileEndings[] = {".db.txt", ".midimap.txt", ".UIprefs.txt",
                                           "Midi.Bank.Cache.txt"};
constexpr char kBackupEnding[] = ".bak";

struct InstalledFile {
    std::string name; // inside the folder, '/' between names
    uint64_t size = 0;
    int64_t modifiedMs = 0;
};

struct Walk {
    std::vector<std::string> folders;
    std::vector<InstalledFile> files;
    bool whole = true;
};

bool endsWith(const std::string& text, const char* ending)
{
    const size_t n = std::strlen(ending);
    return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

// Names a line of the record can hold, and no temporary file.
bool isCopiedName(const std::string& name)
{
    if (name.compare(0, sizeof kTemporaryPrefix - 1, kTemporaryPrefix) == 0)
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

bool isPluginsOwnFile(const std::string& name)
{
    for (const char* ending : kOwnFileEndings)
        if (endsWith(name, ending))
            return true;
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    return endsWith(name.substr(0, digits), kBackupEnding);
}

void walk(const std::string& installed, const std::string& inside, int depth, Walk& out)
{
    std::vector<platform::FolderEntry> entries;
    if (platform::listFolder(platform::joinedPath(installed, inside).c_str(), entries) != 0) {
        out.whole = false;
        return;
    }
    for (const platform::FolderEntry& entry : entries) {
        if (!isCopiedName(entry.name) || (inside.empty() && entry.name == kAM_FactoryRecordName))
            continue;
        const std::string name = inside.empty() ? entry.name : inside + "/" + entry.name;
        if (entry.isFolder) {
            if (depth >= kMostDepth) {
                out.whole = false;
                continue;
            }
            out.folders.push_back(name);
            walk(installed, name, depth + 1, out);
            continue;
        }
        platform::EntryInfo info;
        if (platform::getEntryInfo(platform::joinedPath(installed, name).c_str(), info) != 0) {
            out.whole = false;
            continue;
        }
        out.files.push_back({name, info.size, info.modifiedMs});
    }
}

bool unchanged(const std::vector<InstalledFile>& files, const AM_FactoryRecord& record)
{
    for (const InstalledFile& file : files) {
        const auto it = record.find(file.name);
        if (it == record.end() || it->second.size != file.size ||
            it->second.modifiedMs != file.modifiedMs)
            return false;
    }
    return true;
}

bool write(const std::string& path, const std::vector<char>& bytes)
{
    const platform::FileError error =
        platform::writeFileReplacing(path.c_str(), bytes.data(), bytes.size());
    if (error != 0)
        AM_STD::printv("can't write %s: %d", path.c_str(), static_cast<int32_t>(error));
    return error == 0;
}

// The first of "<path>.bak", "<path>.bak0" ... "<path>.bak9" that names
// nothing; empty when all do.
std::string freeBackupName(const std::string& path)
{
    constexpr int kMostBackups = 10;
    std::string name = path + ".bak";
    for (int i = 0; i <= kMostBackups; ++i) {
        if (platform::queryEntry(name.c_str()) == platform::EntryKind::missing)
            return name;
        name = path + ".bak" + std::to_string(i);
    }
    return std::string();
}

// Puts the factory file's new version where it belongs in the copy, or
// beside the user's file there; false when it could not be written.
bool place(const std::string& copy, const InstalledFile& file, const std::vector<char>& bytes,
           uint64_t digest, const AM_FactoryFile* before, bool withoutRecord,
           AM_DataFolderUpdate& report)
{
    const std::string target = platform::joinedPath(copy, file.name);
    platform::EntryInfo held;
    if (platform::getEntryInfo(target.c_str(), held) != 0) {
        if (before != nullptr)
            return true; // removed by the user: it stays removed
        if (!write(target, bytes))
            return false;
        ++report.added;
        return true;
    }
    std::vector<char> heldBytes;
    const bool readable = held.kind == platform::EntryKind::file &&
                          AM_readFileBytes(target, kMostFactoryFileBytes, heldBytes) == 0;
    const uint64_t heldDigest = readable ? AM_factoryDigest(heldBytes.data(), heldBytes.size()) : 0;
    if (readable && heldBytes.size() == bytes.size() && heldDigest == digest)
        return true;
    if (isPluginsOwnFile(file.name))
        return true;
    bool factoryVersion =
        readable &&
        (before != nullptr ? heldDigest == before->digest
                           : withoutRecord && held.modifiedMs + kCopySlackMs < held.placedMs);
    // Judged by its times alone (a copy made before the list was kept), the
    // held file is first kept under a backup name, in case its times misled
    // (a copy restored with its times kept looks unchanged).
    if (factoryVersion && before == nullptr) {
        const std::string backup = freeBackupName(target);
        if (backup.empty() || !write(backup, heldBytes))
            factoryVersion = false;
    }
    if (factoryVersion) {
        if (!write(target, bytes))
            return false;
        ++report.replaced;
        return true;
    }
    const std::string beside = target + kNewVersionSuffix;
    AM_STD::printv("kept the user's %s, its new factory version is beside it:", target.c_str());
    AM_STD::printv("%s", beside.c_str());
    if (held.kind != platform::EntryKind::file || !write(beside, bytes))
        return false;
    ++report.kept;
    return true;
}

} // namespace

bool AM_updateDataFolderCopy(const std::string& installed, const std::string& copy,
                             AM_DataFolderUpdate* report)
{
    AM_DataFolderUpdate local;
    AM_DataFolderUpdate& r = report != nullptr ? *report : local;
    r = AM_DataFolderUpdate{};

    Walk found;
    walk(installed, "", 0, found);
    AM_FactoryRecord record;
    const AM_FactoryRecordState state = AM_readFactoryRecord(copy, record);
    if (found.whole && state == AM_FactoryRecordState::read && unchanged(found.files, record))
        return true;

    r.compared = true;
    AM_STD::printv("bringing the user's copy of the data folder up to date");
    bool whole = found.whole;
    if (platform::createFolders(copy.c_str()) != 0) {
        AM_STD::printv("can't make the folder %s", copy.c_str());
        return false;
    }
    for (const std::string& folder : found.folders)
        whole = platform::createFolders(platform::joinedPath(copy, folder).c_str()) == 0 && whole;

    const bool withoutRecord = state == AM_FactoryRecordState::missing;
    // Files no longer installed keep their lines: should they come back,
    // what the copy holds of them is still known.
    AM_FactoryRecord next = record;
    for (const InstalledFile& file : found.files) {
        const auto it = record.find(file.name);
        const AM_FactoryFile* before = it != record.end() ? &it->second : nullptr;
        if (before != nullptr && before->size == file.size &&
            before->modifiedMs == file.modifiedMs) {
            next[file.name] = *before;
            continue;
        }
        std::vector<char> bytes;
        bool done = AM_readFileBytes(platform::joinedPath(installed, file.name),
                                     kMostFactoryFileBytes, bytes) == 0;
        const uint64_t digest = AM_factoryDigest(bytes.data(), bytes.size());
        done = done && place(copy, file, bytes, digest, before, withoutRecord, r);
        if (done) {
            next[file.name] = {digest, file.size, file.modifiedMs};
            continue;
        }
        // Tried again by the next update: the record keeps what it knew.
        ++r.failed;
        whole = false;
    }
    if (const platform::FileError error = AM_writeFactoryRecord(copy, next)) {
        AM_STD::printv("can't write the record of the factory files: %d",
                       static_cast<int32_t>(error));
        whole = false;
    }
    AM_STD::printv("%d added, %d replaced, %d of the user's kept, %d failed", r.added, r.replaced,
                   r.kept, r.failed);
    return whole;
}
