/*
 * Keeps the chain of per-module preset lists rooted at lists_ and resolves every by-path request
 * to one of them through getModulePresetList. Creating a list finds its place on disk from the
 * host's plug-in information and the list type, builds a folder tree under a root named "Local",
 * and picks a starting folder. Selecting a folder re-lists its items and only then sends the
 * folder-changed message to the host. Browsing steps through the current folder's items and then
 * along the folder chain with wrap-around, loading through loadItem. A folder survives a rescan
 * only as its path text, because each scan replaces the whole tree.
 */
#include "presets/library/PresetLibrary.h"

#include "foundation/AM_DataFolder.h"
#include "foundation/AM_STD.h"
#include "platform/FileErrors.h"
#include "presets/library/PresetNameRules.h"

#include <cstring>

namespace {

constexpr const char* kLocalFolderName = "Local";
// folderPathText stops appending levels once the text would reach this length.
constexpr size_t kMaxFolderPathText = 255;

// A name field of the plug-in information block as text.
std::string infoName(const char* field)
{
    // strnlen bounds the read to k_pluginNameBytes, so a field that fills its bytes without a
    // terminator still gives a bounded string.
    return std::string(field, strnlen(field, k_pluginNameBytes));
}

} // namespace

// The host is held by reference, so it must outlive the library.
PresetLibrary::PresetLibrary(PresetLibraryHost& host) : host_(host) {}

PresetLibrary::~PresetLibrary() = default;

void PresetLibrary::setDefaultExtension(const char* extension)
{
    // A null extension counts as empty, and a longer one is cut to kMaxExtensionBytes.
    defaultExtension_ = extension ? extension : "";
    if (defaultExtension_.size() > ModulePresetList::kMaxExtensionBytes)
        defaultExtension_.resize(ModulePresetList::kMaxExtensionBytes);
}

ModulePresetList* PresetLibrary::getModulePresetList(const char* modulePath) const
{
    // A null path, or a library with no lists yet, answers the head of the chain, which is null
    // when no list exists.
    if (modulePath == nullptr || lists_ == nullptr)
        return lists_.get();
    return lists_->find(normalizeModuleName(modulePath).c_str());
}

PresetFolder* PresetLibrary::getPresetFolders(const char* modulePath) const
{
    const ModulePresetList* list = getModulePresetList(modulePath);
    return list ? list->folders() : nullptr;
}

PresetFolder* PresetLibrary::getCurrentFolder(const char* modulePath) const
{
    const ModulePresetList* list = getModulePresetList(modulePath);
    return list ? list->currentFolder() : nullptr;
}

PresetListItem* PresetLibrary::getPresetItems(const char* modulePath) const
{
    const ModulePresetList* list = getModulePresetList(modulePath);
    return list ? list->items() : nullptr;
}

ModulePresetList* PresetLibrary::addModulePresetList(const char* modulePath, int32_t listType)
{
    const std::string name = normalizeModuleName(modulePath);
    // An existing list is answered unchanged, and its type is kept even if listType differs.
    if (ModulePresetList* existing = lists_ ? lists_->find(name.c_str()) : nullptr)
        return existing;
    auto created =
        std::make_unique<ModulePresetList>(host_.presetProductName(), name.c_str(), listType);
    ModulePresetList* list = created.get();
    list->setProgramPluginId(host_.presetPluginId());
    if (lists_)
        lists_->append(std::move(created));
    else
        lists_ = std::move(created);

    // The list is found again through the same path, so the scan and its first folder selection
    // apply to the list just added.
    scanPresetFolders(modulePath);
    if (list->folders() == nullptr) {
        AM_STD::printv("Can't access any Patch Location for '%s'", name.c_str());
        // The list stays registered without folders, and every folder operation on it then finds
        // nothing.
        return list;
    }
    if (listType == PresetListType::kPatch) {
        std::string saved;
        PresetFolder* folder = nullptr;
        // A remembered value of one character or less counts as no folder.
        if (readCoreText("PFold", saved) && saved.size() > 1)
            folder = list->folders()->findByPath(saved.c_str());
        // No folder remembered (or it is gone): the browser opens on the
        // remembered preset file's folder, else on presets, not on an empty root.
        if (folder == nullptr) {
            std::string file;
            // The result is not checked, because an unread value leaves file empty and
            // openingFolder then picks the first folder holding presets.
            readCoreText("PFile", file);
            folder = openingFolder(*list, file);
        }
        // The scan has already selected and listed a folder, so selecting it again would only
        // re-list it and resend the message.
        if (folder != nullptr && folder != list->currentFolder())
            setCurrentFolder(folder, modulePath);
    }
    return list;
}

PresetFolder* PresetLibrary::openingFolder(ModulePresetList& list, const std::string& file)
{
    PresetFolder* firstFilled = nullptr;
    // Walks the chain in next() order. Example: Local is empty, Pads holds A.h2p and Leads holds
    // Soft.h2p. For "Soft.h2p" the answer is Leads; for "" or "Gone.h2p" it is Pads.
    for (PresetFolder* folder = list.folders(); folder != nullptr; folder = folder->next()) {
        const std::unique_ptr<PresetListItem> items = folder->listFiles(list.listType());
        // A folder with no listing is skipped and can never be the fallback.
        if (items == nullptr)
            continue;
        if (firstFilled == nullptr)
            firstFilled = folder;
        // With no file to look for, the first filled folder is the answer, so the walk stops
        // there.
        if (file.empty())
            break;
        for (const PresetListItem* item = items.get(); item != nullptr; item = item->next()) {
            if (presetEntryName(item->name(), item->extension()) == file)
                return folder;
        }
    }
    return firstFilled;
}

const char* PresetLibrary::addTuningPresetList(const AM_ParamInfo* tuningRecord)
{
    if (tuningRecord == nullptr)
        return kNotApplicable;
    const char* moduleName = host_.presetModuleLongName(tuningRecord->moduleIndex);
    char listName[ModulePresetList::kMaxModuleNameBytes + 1];
    // The name is bounded by the buffer, and a null module name gives " Tuning".
    AM_STD::sprintvn(listName, sizeof listName, "%s Tuning", moduleName ? moduleName : "");
    const std::string name = normalizeModuleName(listName);
    if (lists_ && lists_->find(name.c_str()))
        return kNotApplicable;
    auto created = std::make_unique<ModulePresetList>(host_.presetProductName(), name.c_str(),
                                                      PresetListType::kTuning);
    ModulePresetList* list = created.get();
    list->setProgramPluginId(host_.presetPluginId());
    if (lists_)
        lists_->append(std::move(created));
    else
        lists_ = std::move(created);
    // Loaded tuning tables go to the parameter right after the record's index.
    list->setTuningTableParameter(tuningRecord->index + 1);
    // The list's own name is used as the path so that getModulePresetList finds this tuning list.
    scanPresetFolders(list->moduleName());
    // The answered text belongs to the list and lives as long as the list does.
    return list->moduleName();
}

void PresetLibrary::scanPresetFolders(const char* modulePath)
{
    ModulePresetList* list = getModulePresetList(modulePath);
    if (list == nullptr)
        return;
    // The old tree is dropped first, so a failure below leaves the list with no folders.
    list->setFolders(nullptr);

    const AM_PluginInfo* info = host_.presetPluginInfo();
    AM_Directory place;
    AM_FileErr error = info ? platform::fileerror::kNone : platform::fileerror::kPathNotFound;
    if (info != nullptr) {
        const std::string maker = infoName(info->vendorName);
        const char* slash = modulePath ? std::strchr(modulePath, '/') : nullptr;
        switch (list->listType()) {
        case PresetListType::kModule:
            // A module path such as "Synth/Bass" uses the text after the slash, "Bass", as the
            // product folder under the maker's presets place. A leading slash, or no slash, goes
            // to the modules place instead.
            if (slash != nullptr && slash != modulePath) {
                const std::string product(slash + 1);
                error =
                    isValidPathComponent(product.c_str(), kMaxPathComponentBytes, "product folder")
                        ? getSpecialFolder(place, kAM_FolderPresets, 0, maker.c_str(),
                                           product.c_str())
                        : platform::fileerror::kInvalidName;
            } else {
                error = getSpecialFolder(place, kAM_FolderModules, 0, maker.c_str(),
                                         infoName(info->componentName).c_str());
                // The sub-folder named after the list is entered only once the modules place was
                // found.
                if (error == 0)
                    error = isValidPathComponent(list->moduleName(), kMaxPathComponentBytes,
                                                 "module folder")
                                ? place.enterSubDirectory(AM_String(list->moduleName()), true)
                                : platform::fileerror::kInvalidName;
            }
            break;
        case PresetListType::kTuning:
            error = getSpecialFolder(place, kAM_FolderTunefiles, 0, maker.c_str(),
                                     infoName(info->componentName).c_str());
            break;
        default:
            error = getSpecialFolder(place, kAM_FolderPresets, 0, maker.c_str(),
                                     infoName(info->effectName).c_str());
            break;
        }
    }
    if (error != 0) {
        AM_STD::printv("AM_FileErr %d AM_View_Interface::scanPresetFolders local",
                       static_cast<int32_t>(error));
        return;
    }
    auto root =
        std::make_unique<PresetFolder>(std::make_unique<AM_Directory>(place), 0, kLocalFolderName);
    root->scanSubFolderTree(root->directory(), root.get(), 1);
    list->setFolders(std::move(root));
    list->attachTaggers();
    // Null selects the list's first folder, which lists it and sends the folder-changed message.
    setCurrentFolder(nullptr, modulePath);
}

void PresetLibrary::scanPresetItems(const char* modulePath)
{
    if (ModulePresetList* list = getModulePresetList(modulePath))
        list->scanItems();
}

void PresetLibrary::setCurrentFolder(PresetFolder* folder, const char* modulePath)
{
    ModulePresetList* list = getModulePresetList(modulePath);
    if (list == nullptr)
        return;
    // The order matters: the items are listed before the message, so the top control sees the new
    // folder's listing.
    list->selectFolder(folder);
    list->scanItems();
    host_.presetTopControlMessage(PresetLibraryHost::kMessageFolderChanged, modulePath);
}

void PresetLibrary::refreshCurrentFolder(const char* modulePath)
{
    // Re-selecting the current folder re-lists it and resends the message.
    if (ModulePresetList* list = getModulePresetList(modulePath))
        setCurrentFolder(list->currentFolder(), modulePath);
}

std::string PresetLibrary::folderPathText(const PresetFolder* folder)
{
    if (folder == nullptr)
        return {};
    // The root ends the recursion. With Local at depth 0, Pads at 1 and Warm at 2 the result is
    // "Local/Pads/Warm".
    if (folder->depth() == 0)
        return folder->name();
    std::string text = folderPathText(folder->parent());
    const std::string level = std::string("/") + folder->name();
    if (text.size() + level.size() < kMaxFolderPathText)
        text += level;
    return text;
}

void PresetLibrary::rescanPresets(const char* modulePath)
{
    ModulePresetList* list = getModulePresetList(modulePath);
    if (list == nullptr) {
        AM_STD::printv("no ModulePresetList to rescan...");
        return;
    }
    // The path is captured before the scan because the scan destroys the folder the list currently
    // points at.
    const std::string current = folderPathText(list->currentFolder());
    scanPresetFolders(modulePath);
    PresetFolder* found = list->folders() && !current.empty()
                              ? list->folders()->findByPath(current.c_str())
                              : nullptr;
    // A null result, from an empty path or a folder that is gone, selects the first folder.
    setCurrentFolder(found, modulePath);
}

bool PresetLibrary::createPresetFolder(const char* name, const char* modulePath)
{
    ModulePresetList* list = getModulePresetList(modulePath);
    if (list == nullptr) {
        AM_STD::printv("no ModulePresetList to craete new folder into...");
        return false;
    }
    if (!isValidPathComponent(name, PresetFolder::kMaxNameBytes, "folder"))
        return false;
    PresetFolder* current = list->currentFolder();
    if (current == nullptr || current->directory() == nullptr)
        return false;
    // A folder of that name that already exists counts as success. Only a failed creation or a
    // file of that name answers false.
    bool isFolder = false;
    bool made = true;
    if (!current->directory()->exists(AM_String(name), &isFolder)) {
        if (const AM_FileErr error = current->directory()->createSubDirectory(AM_String(name))) {
            AM_STD::printv("The folder '%s' could not be created e: %d", name,
                           static_cast<int32_t>(error));
            made = false;
        }
    } else if (!isFolder) {
        AM_STD::printv("'%s' exists and is not a folder", name);
        made = false;
    }
    // The rescan runs even after a failure and keeps the current folder by its path, so the new
    // folder is not selected.
    rescanPresets(modulePath);
    return made;
}

void PresetLibrary::setCurrentPreset(const char* name, const char* extension,
                                     const char* modulePath)
{
    if (ModulePresetList* list = getModulePresetList(modulePath))
        list->setCurrentPreset(name, extension);
}

const char* PresetLibrary::getCurrentPresetName(const char* modulePath) const
{
    const ModulePresetList* list = getModulePresetList(modulePath);
    return list ? list->currentPresetName() : nullptr;
}

const char* PresetLibrary::getCurrentPresetExtension(const char* modulePath) const
{
    const ModulePresetList* list = getModulePresetList(modulePath);
    return list ? list->currentPresetExtension() : nullptr;
}

PresetListItem* PresetLibrary::doesPresetExist(const char* name, const char* extension,
                                               const char* modulePath) const
{
    const ModulePresetList* list = getModulePresetList(modulePath);
    if (list == nullptr || name == nullptr)
        return nullptr;
    if (extension == nullptr)
        AM_STD::printv("AM_View_Interface::doesPresetExist inSuffix is NULL");
    // A linear search of the current folder's listing only, comparing name and extension exactly,
    // so the first match wins.
    for (PresetListItem* item = list->items(); item != nullptr; item = item->next())
        if (std::strcmp(item->name(), name) == 0 &&
            (extension == nullptr || std::strcmp(item->extension(), extension) == 0))
            return item;
    return nullptr;
}

PresetListItem* PresetLibrary::browsingFrom(const ModulePresetList& list,
                                            const char* modulePath) const
{
    // The browse position takes precedence while its item is still listed, so a preset that failed
    // to load is stepped past rather than retried.
    if (!list.browseName().empty())
        if (PresetListItem* item = doesPresetExist(list.browseName().c_str(),
                                                   list.browseExtension().c_str(), modulePath))
            return item;
    const std::string name = list.currentPresetName();
    return name.empty() ? nullptr
                        : doesPresetExist(name.c_str(), list.currentPresetExtension(), modulePath);
}

void PresetLibrary::nextPreset(const char* modulePath)
{
    ModulePresetList* list = getModulePresetList(modulePath);
    if (list == nullptr)
        return;
    // The folder count caps the walk below, so each folder is tried at most once before it gives
    // up.
    const int32_t folders = list->folders() ? list->folders()->countFolders(true) : 0;
    PresetListItem* current = browsingFrom(*list, modulePath);
    if (current != nullptr) {
        if (PresetListItem* next = current->nextVisible(false)) {
            loadItem(next, modulePath, false);
            return;
        }
    }
    if (folders < 1)
        return;
    // With no known position, browsing starts at the current folder's first item.
    if (current == nullptr && list->items() != nullptr) {
        loadItem(list->items(), modulePath, false);
        return;
    }
    for (int32_t step = 0; step < folders; ++step) {
        PresetFolder* from = list->currentFolder();
        // Moves to the next folder, or wraps to the first. Example: with three folders, at the
        // last item of folder 2 and folder 3 empty, the walk goes 3 then 1 and loads folder 1's
        // first item.
        PresetFolder* to = from && from->next() ? from->next() : list->folders();
        setCurrentFolder(to, modulePath);
        if (list->items() != nullptr) {
            loadItem(list->items(), modulePath, false);
            return;
        }
    }
}

void PresetLibrary::previousPreset(const char* modulePath)
{
    ModulePresetList* list = getModulePresetList(modulePath);
    if (list == nullptr)
        return;
    const int32_t folders = list->folders() ? list->folders()->countFolders(true) : 0;
    PresetListItem* current = browsingFrom(*list, modulePath);
    const bool hadCurrent = current != nullptr;
    // browsingFrom only answers items of this listing, so the walk from the head below always
    // reaches current.
    if (current != nullptr && current != list->items()) {
        PresetListItem* before = list->items();
        while (before->next() != current)
            before = before->next();
        loadItem(before, modulePath, false);
        return;
    }
    if (current == nullptr && list->items() != nullptr) {
        loadItem(list->items(), modulePath, false);
        return;
    }
    // With no folders the loop does not run and nothing is loaded.
    for (int32_t step = 0; step < folders; ++step) {
        PresetFolder* from = list->currentFolder();
        PresetFolder* to = PresetFolder::previousFolder(list->folders(), from);
        if (to == nullptr)
            to = PresetFolder::lastFolder(list->folders());
        setCurrentFolder(to, modulePath);
        PresetListItem* item = list->items();
        if (item == nullptr)
            continue;
        // When coming from a preset, its predecessor is the last item of the previous filled
        // folder. Otherwise the walk starts at that folder's first item.
        if (hadCurrent)
            while (item->next() != nullptr)
                item = item->next();
        loadItem(item, modulePath, false);
        return;
    }
}
