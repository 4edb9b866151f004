// Loading and saving presets, and the preset display parameters.

#include "presets/library/PresetLibrary.h"

#include "foundation/AM_FileMessages.h"
#include "foundation/AM_FileOperations.h"
#include "foundation/AM_STD.h"
#include "foundation/AM_WholeFile.h"
#include "platform/FileErrors.h"
#include "platform/Trace.h"
#include "presets/library/PresetFxp.h"
#include "presets/library/PresetNameRules.h"
#include "presets/library/TuningFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kCoreModule = "PCore";
constexpr const char* kNativeExtension = "h2p";
constexpr const char* kProgramExtension = "fxp";
constexpr const char* kTuningExtension = "tun";
// Characters a preset name may not hold; each becomes '_'.
constexpr const char* kReplacedCharacters = "?\"'*/\\";

// The save's file could not be written: its lines, the user's message (the
// first file of the process that cannot be created shows one) and the
// answer. Nothing was changed.
PresetSaveResult writeFailed(const std::string& fileName, const AM_String& path, AM_FileErr error)
{
    platform::standardOutput("Eeek, AM_FileErr occurred on AM_Directory->createFile( NameString, "
                             "NewPreset, true )\n");
    AM_STD::printv("Saving '%s' failed e: %d; the old file is untouched", fileName.c_str(),
                   static_cast<int32_t>(error));
    AM_FileMessages::createFailed(path);
    return PresetSaveResult::kFailed;
}

bool isPatchPath(const char* modulePath)
{
    return modulePath == nullptr || std::strcmp(modulePath, PresetLibrary::kPatchListPath) == 0;
}

void standardOutput(const char* text)
{
    platform::standardOutput(text);
}

// The module part of a path (up to its first '/').
std::string modulePart(const char* modulePath)
{
    const std::string path(modulePath ? modulePath : "");
    return path.substr(0, path.find('/'));
}

} // namespace

bool PresetLibrary::readCoreText(const char* name, std::string& out)
{
    out.clear();
    const AM_ParamInfo* record = host_.findParameter(kCoreModule, name);
    if (record == nullptr || record->kind() != k_kindData || !(record->max >= 1.0f))
        return false;
    const auto* text =
        static_cast<const char*>(host_.getParameterValue(static_cast<int32_t>(record->index)));
    if (text == nullptr)
        return false;
    const auto capacity = static_cast<size_t>(record->max);
    out.assign(text, strnlen(text, capacity));
    return true;
}

void PresetLibrary::writeCoreText(const char* name, const std::string& text)
{
    const AM_ParamInfo* record = host_.findParameter(kCoreModule, name);
    if (record == nullptr || record->kind() != k_kindData || !(record->max >= 1.0f))
        return;
    // The whole block of the parameter's size, the text cut to leave its
    // terminator.
    std::vector<char> block(static_cast<size_t>(record->max), '\0');
    std::memcpy(block.data(), text.data(), std::min(text.size(), block.size() - 1));
    host_.setParameterValue(static_cast<int32_t>(record->index), block.data());
}

void PresetLibrary::updatePresetDisplay()
{
    ModulePresetList* list = lists_.get();
    if (list == nullptr)
        return;
    if (list->currentFolder() != nullptr)
        writeCoreText("PFold", folderPathText(list->currentFolder()));
    writeCoreText("PFile",
                  presetEntryName(list->currentPresetName(), list->currentPresetExtension()));
}

PresetLoadResult PresetLibrary::loadPreset(PresetListItem* item, const char* modulePath)
{
    return loadItem(item, modulePath, true);
}

PresetLoadResult PresetLibrary::loadItem(PresetListItem* item, const char* modulePath,
                                         bool keepUnnamed)
{
    ModulePresetList* list = getModulePresetList(modulePath);
    // An item that is no longer listed (a menu kept it while the folder was
    // listed again) is not looked at.
    if (list == nullptr || item == nullptr || !list->ownsItem(item) || item->file() == nullptr) {
        AM_STD::printv("loadPreset: no preset file to load");
        return PresetLoadResult::kFailed;
    }
    // Copies: the listing may be rebuilt while the state is applied.
    const std::string name = item->name();
    const std::string extension = item->extension();
    const std::string fileName = presetFileNameOfItem(*item);
    std::vector<char> data;
    const AM_WholeFileResult read =
        AM_readWholeFile(item->file()->path(), data, kMaxPresetFileBytes);
    PresetLoadResult result = PresetLoadResult::kLoaded;
    switch (read.step) {
    case AM_WholeFileStep::kNone:
        break;
    case AM_WholeFileStep::kOpen:
        AM_STD::printv("Eeek, AM_FileErr occurred on AM_File->open()\n");
        result = PresetLoadResult::kUnreadable;
        break;
    case AM_WholeFileStep::kSize:
        AM_STD::printv("Eeek, AM_FileErr occurred on AM_File->size()\n");
        result = PresetLoadResult::kUnreadable;
        break;
    case AM_WholeFileStep::kAllocate:
        // Larger than a preset may be (memory for one that is not is
        // never short).
        AM_STD::printv("Eeek, couldn't allocate enough memory for File\n");
        result = PresetLoadResult::kTooLarge;
        break;
    default:
        AM_STD::printv("Eeek, AM_FileErr occurred on AM_File->readBytes()\n");
        result = PresetLoadResult::kUnreadable;
        break;
    }

    const std::string oldName = list->currentPresetName();
    bool keepOldName = false;
    if (result == PresetLoadResult::kLoaded &&
        applyFile(extension, data, list, modulePath, keepOldName) != PresetLoadResult::kLoaded)
        result = PresetLoadResult::kFailed;
    if (result != PresetLoadResult::kLoaded) {
        // Nothing changed: the user hears why, and browsing goes on from
        // this preset.
        list->setBrowsePosition(name.c_str(), extension.c_str());
        const std::string text = "\"" + fileName + "\" " + presetLoadFailureText(result);
        host_.presetNotice(kPresetNotLoadedTitle, text.c_str());
        return result;
    }

    keepOldName = keepOldName && keepUnnamed;
    if (keepOldName)
        list->setBrowsePosition(nullptr, nullptr);
    else
        setCurrentPreset(name.c_str(), extension.c_str(), modulePath);
    host_.presetTopControlMessage(PresetLibraryHost::kMessagePresetChanged, modulePath);
    if (isPatchPath(modulePath)) {
        host_.nativePresetChanged(keepOldName ? oldName.c_str() : name.c_str());
        updatePresetDisplay();
    }
    return PresetLoadResult::kLoaded;
}

PresetLoadResult PresetLibrary::applyFile(const std::string& extension,
                                          const std::vector<char>& data, ModulePresetList* list,
                                          const char* modulePath, bool& keepOldName)
{
    // The data ends with a zero byte of its own, not counted here.
    const size_t size = data.size() - 1;
    if (extension == kTuningExtension) {
        float table[kTuningNotes];
        if (!readTuningFile(data.data(), size, table))
            return PresetLoadResult::kFailed;
        if (modulePath == nullptr || list->tuningTableParameter() == 0)
            return PresetLoadResult::kLoaded;
        const auto index = static_cast<int32_t>(list->tuningTableParameter());
        const AM_ParamInfo* record = host_.getParameterInfo(index, false);
        if (record == nullptr || record->kind() != k_kindData ||
            record->max != static_cast<float>(kTuningTableBytes)) {
            AM_STD::printv("The tuning table parameter %d is not a block of %d bytes", index,
                           static_cast<int32_t>(kTuningTableBytes));
            return PresetLoadResult::kFailed;
        }
        host_.setParameterValue(index, table);
        AM_STD::printv("tuning successfully set!\n");
        return PresetLoadResult::kLoaded;
    }
    if (extension == kNativeExtension) {
        if (!host_.presetSetStateInfo(data.data(), static_cast<uint32_t>(size), modulePath)) {
            AM_STD::printv("The preset's state was refused; nothing changed");
            return PresetLoadResult::kFailed;
        }
        const int32_t type = list->listType();
        if (modulePath == nullptr || type == PresetListType::kPatch ||
            type == PresetListType::kPatchKeepFolder) {
            const AM_ParamInfo* named = host_.findParameter(kCoreModule, "PName");
            if (named != nullptr && named->kind() != k_kindData) {
                const auto* value = static_cast<const float*>(
                    host_.getParameterValue(static_cast<int32_t>(named->index)));
                keepOldName = value != nullptr && *value <= 0.0f;
            }
        } else if (type == PresetListType::kModule) {
            AM_STD::printv("getModuleInfoL( inModuleName ) - %s", modulePart(modulePath).c_str());
            const int32_t module = host_.presetModuleId(modulePath);
            if (module >= 0)
                host_.refreshModuleParameters(module);
        }
        return PresetLoadResult::kLoaded;
    }
    if (extension == kProgramExtension) {
        const uint8_t* chunk = nullptr;
        uint32_t chunkSize = 0;
        const PresetFxp::Check check =
            PresetFxp::findChunk(reinterpret_cast<const uint8_t*>(data.data()), size,
                                 host_.presetPluginId(), &chunk, &chunkSize);
        if (check != PresetFxp::Check::kOk) {
            AM_STD::printv("The %s; nothing changed", PresetFxp::describe(check));
            return PresetLoadResult::kFailed;
        }
        if (!host_.presetSetStateInfo(chunk, chunkSize, modulePath)) {
            AM_STD::printv("The program's state was refused; nothing changed");
            return PresetLoadResult::kFailed;
        }
        return PresetLoadResult::kLoaded;
    }
    // Kinds that are listed but never applied ("aupreset").
    return PresetLoadResult::kLoaded;
}

const char* presetSaveFailureText(PresetSaveResult result)
{
    switch (result) {
    case PresetSaveResult::kRefused:
        return "Not saved: no preset folder is selected, or the name cannot be a file name.";
    case PresetSaveResult::kFailed:
        return "The preset could not be written; the old file is unchanged.";
    default:
        return nullptr;
    }
}

bool PresetLibrary::backUpPreset(AM_Directory& directory, const std::string& fileName,
                                 const AM_String& path)
{
    for (int32_t number = 0; number < kMaxBackups; ++number) {
        char suffix[16];
        AM_STD::sprintn(suffix, sizeof suffix, ".bak%d", number);
        const std::string backupName = fileName + suffix;
        if (directory.exists(AM_String(backupName.c_str())))
            continue;
        AM_String backupPath = directory.path();
        backupPath.append(AM_String(backupName.c_str()));
        const AM_FileErr error = AM_copyFile(path, backupPath, true);
        if (error == platform::fileerror::kFileExists)
            continue;
        if (error != 0) {
            AM_STD::printv("The backup of '%s' failed e: %d; the preset is not saved",
                           fileName.c_str(), static_cast<int32_t>(error));
            return false;
        }
        return true;
    }
    AM_STD::printv("No free backup name for '%s'; the preset is not saved", fileName.c_str());
    return false;
}

const char* presetLoadFailureText(PresetLoadResult result)
{
    switch (result) {
    case PresetLoadResult::kFailed:
        return "was not loaded: it does not hold a preset this instrument can use.";
    case PresetLoadResult::kUnreadable:
        return "could not be read: it may not be readable by you, or not be a regular file.";
    case PresetLoadResult::kTooLarge:
        return "was not loaded: it is larger than any preset can be.";
    default:
        return nullptr;
    }
}

PresetSaveResult PresetLibrary::savePreset(char* name, const char* modulePath, bool force)
{
    if (name == nullptr)
        return PresetSaveResult::kRefused;
    if (const int replaced = AM_STD::replaceChars(name, kReplacedCharacters, '_'))
        AM_STD::printv("Changed %d characters to '_': %s", replaced, name);
    ModulePresetList* list = getModulePresetList(modulePath);
    if (list == nullptr)
        return PresetSaveResult::kRefused;
    PresetFolder* folder = list->currentFolder();
    if (folder == nullptr || folder->directory() == nullptr) {
        AM_STD::printv("Can't save to non-existing preset folder...");
        return PresetSaveResult::kRefused;
    }
    if (!isValidPathComponent(name, ModulePresetList::kMaxPresetNameBytes, "preset"))
        return PresetSaveResult::kRefused;

    const int32_t type = list->listType();
    const bool tuning = type == PresetListType::kTuning;
    const bool native = type == PresetListType::kModule || nativeFormat_ >= 1;
    const std::string extension = tuning   ? kTuningExtension
                                  : native ? kNativeExtension
                                           : defaultExtension_;
    const std::string fileName = std::string(name) + "." + extension;
    AM_Directory& directory = *folder->directory();
    AM_String path = directory.path();
    path.append(AM_String(fileName.c_str()));

    // Whether the file exists is asked of the file system, not of the listing.
    bool isFolder = false;
    const bool exists = directory.exists(AM_String(fileName.c_str()), &isFolder);
    if (exists && isFolder && !tuning) {
        AM_STD::printv("'%s' is a folder; the preset is not saved", fileName.c_str());
        return PresetSaveResult::kRefused;
    }
    // Only a file is a preset of that name (a tuning list, which writes
    // nothing, leaves a folder of that name alone).
    const bool presetExists = exists && !isFolder;
    // A file the user made read-only is never replaced: refused as a file
    // that cannot be written, before anything is asked or backed up. A
    // tuning list replaces nothing.
    if (presetExists && !tuning && AM_isReadOnlyFile(path))
        return writeFailed(fileName, path, platform::fileerror::kAccessDenied);
    bool backup = false;
    if (presetExists && !force) {
        const int32_t answer = host_.askThreeWay(name);
        if (answer == PresetLibraryHost::kAnswerCancel)
            return PresetSaveResult::kCancelled;
        backup = answer == PresetLibraryHost::kAnswerBackupAndSave;
    }

    if (tuning) {
        // Nothing is written, but a backup asked for is made, the name
        // becomes the list's current one and the list is shown again, as
        // after any save.
        if (backup && !backUpPreset(directory, fileName, path))
            return PresetSaveResult::kFailed;
        const std::string savedName(name);
        setCurrentPreset(savedName.c_str(), extension.c_str(), modulePath);
        std::string line = "don't save anything for " + extension + "\n";
        standardOutput(line.c_str());
        scanPresetItems(modulePath);
        host_.presetTopControlMessage(PresetLibraryHost::kMessageFolderChanged, modulePath);
        host_.presetTopControlMessage(PresetLibraryHost::kMessagePresetChanged, modulePath);
        return PresetSaveResult::kNothing;
    }

    // The data first: nothing is touched when there is none.
    std::vector<uint8_t> data =
        native ? host_.presetStateInfo(modulePath) : host_.presetFxpProgram();
    // A program image carries the name it is saved under: the current
    // preset (which names the image) changes only once the save succeeded.
    if (!native)
        PresetFxp::setProgramName(data.data(), data.size(), name);
    if (data.empty()) {
        AM_STD::printv("No state to save as '%s'; nothing written", fileName.c_str());
        return PresetSaveResult::kFailed;
    }
    // A file that would not be read back (a state grown by the texts of a
    // host's chunk) is not written.
    if (data.size() > kMaxPresetFileBytes) {
        AM_STD::printv("The state of %d bytes is larger than a preset may be; '%s' is not saved",
                       static_cast<int32_t>(data.size()), fileName.c_str());
        return PresetSaveResult::kFailed;
    }

    if (backup && !backUpPreset(directory, fileName, path))
        return PresetSaveResult::kFailed;

    if (const AM_FileErr error = AM_writeFileReplacing(path, data.data(), data.size()))
        return writeFailed(fileName, path, error);

    // Only now does the saved preset become the current one.
    const std::string savedName(name);
    if (type != PresetListType::kModule)
        host_.nativePresetChanged(savedName.c_str());
    setCurrentPreset(savedName.c_str(), extension.c_str(), modulePath);
    scanPresetItems(modulePath);
    host_.presetTopControlMessage(PresetLibraryHost::kMessageFolderChanged, modulePath);
    host_.presetTopControlMessage(PresetLibraryHost::kMessagePresetChanged, modulePath);
    if (isPatchPath(modulePath))
        updatePresetDisplay();
    return PresetSaveResult::kSaved;
}
