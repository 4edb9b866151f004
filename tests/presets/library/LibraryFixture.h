/*
 * Gives each library test a temporary folder, a fake host and a PresetLibrary built over that
 * host. The fake keeps each parameter as a byte vector keyed by its internal index, so floats,
 * text and tables are all read and written as raw bytes. Its other overrides record every call
 * they get (states asked for, states applied, messages, questions, notices) and answer from public
 * fields a test may set beforehand. The fixture's destructor ends the library before it undoes the
 * tag registry and module path.
 */
#pragma once
// A temporary data root "KestanK4.data" beside a stand-in module file (the
// alternate layout: Presets/KestanK4/, Modules/<module>/, Tunefiles/), a
// recording fake of the interface's services, and a preset library over it.
// The tag registry is reset before and after each test.

#include "presets/library/PresetLibrary.h"
#include "presets/library/PresetTagger.h"

#include "foundation/AM_DataFolder.h"
#include "platform/Module.h"

#include "TempDir.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace librarytest {

constexpr uint32_t kPluginId = 0x57713378; // 'Wq3x'
constexpr const char* kProduct = "KestanK4";

// Internal indices of the fake's parameters.
enum FakeParameter : int32_t {
    // Only parameters of module 0 are found by findParameter, so these three are the core ones;
    // the tuning pairs below share their short names across two modules.
    kPFold = 1,
    kPFile = 2,
    kPName = 3,
    kTuningName = 10,
    kTuningTable = 11,
    // The same short names as the two above, but in the LFO module and with a table half as large,
    // so a test can tell which module's pair was used.
    kWrongTuningName = 20,
    kWrongTuningTable = 21,
};
// Module ids of the fake's modules.
constexpr int32_t kVoiceModule = 4;
constexpr int32_t kLfoModule = 5;

class FakeHost : public PresetLibraryHost {
public:
    FakeHost()
    {
        // info is zeroed first, so the names copied below end in zeros and every field not set
        // reads as zero.
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.vendorName, "Orlen");
        std::strcpy(info.componentName, kProduct);
        std::strcpy(info.effectName, kProduct);
        // PFold and PFile are text buffers of 256 and 64 bytes; PName is integer-kind and gets
        // four bytes.
        addParameter(kPFold, "PFold", k_typeTextData, 256.0f, 0);
        addParameter(kPFile, "PFile", k_typeTextData, 64.0f, 0);
        addParameter(kPName, "PName", k_kindInteger, 1.0f, 0);
        addParameter(kTuningName, "MTunN", k_typeTextData, 64.0f, kVoiceModule);
        addParameter(kTuningTable, "MTunT", k_typeBinaryData, 512.0f, kVoiceModule);
        addParameter(kWrongTuningName, "MTunN", k_typeTextData, 64.0f, kLfoModule);
        addParameter(kWrongTuningTable, "MTunT", k_typeBinaryData, 256.0f, kLfoModule);
        // The four bytes of the float 1.0f are stored, not the integer 1, even though PName is
        // integer-kind.
        setFloat(kPName, 1.0f);
    }

    void addParameter(int32_t index, const char* name, uint32_t type, float max, int32_t module)
    {
        AM_ParamInfo record =
            AM_makeParamInfo(static_cast<uint32_t>(index), name, name, type, 0.0f, max, 0.0f, 0, 0);
        // index and moduleIndex are set on the finished record, so findParameter's moduleIndex ==
        // 0 test and getParameterInfo see the values given here.
        record.index = static_cast<uint32_t>(index);
        record.moduleIndex = module;
        records[index] = record;
        // When the type's kind bits are k_kindData, the parameter owns max bytes; the voice
        // module's MTunT gets 512 bytes, which table() reads as 128 floats. Any other kind gets
        // four bytes for one float.
        const size_t bytes = (type & k_kindMask) == k_kindData ? static_cast<size_t>(max) : 4;
        values[index].assign(bytes, 0);
    }
    void setFloat(int32_t index, float value)
    {
        // Writes only the first four bytes and leaves the rest of a longer buffer as it was; index
        // must have been added by addParameter.
        std::memcpy(values[index].data(), &value, sizeof value);
    }
    std::string text(int32_t index) const
    {
        const std::vector<uint8_t>& v = values.at(index);
        // Reads up to the first zero byte, or the whole buffer when there is none, so a full
        // buffer without a terminator still gives all its bytes.
        return std::string(reinterpret_cast<const char*>(v.data()),
                           strnlen(reinterpret_cast<const char*>(v.data()), v.size()));
    }
    void setText(int32_t index, const std::string& text)
    {
        std::vector<uint8_t>& v = values[index];
        std::fill(v.begin(), v.end(), 0);
        // The buffer is zero-filled and then at most size - 1 bytes are copied, so the last byte
        // stays zero: a 70-character name in the 64-byte PFile keeps 63 characters.
        std::memcpy(v.data(), text.data(), std::min(text.size(), v.size() - 1));
    }
    std::vector<float> table(int32_t index) const
    {
        const std::vector<uint8_t>& v = values.at(index);
        // Reads whole floats only; a tail of fewer than four bytes is dropped.
        std::vector<float> out(v.size() / sizeof(float));
        std::memcpy(out.data(), v.data(), out.size() * sizeof(float));
        return out;
    }
    // "46:path" / "47:path" in the order sent.
    std::vector<std::string> messagesSent() const { return messages; }

    const char* presetProductName() override { return kProduct; }
    // Setting withInfo to false makes the library see no plugin info.
    const AM_PluginInfo* presetPluginInfo() override { return withInfo ? &info : nullptr; }
    uint32_t presetPluginId() override { return kPluginId; }
    AM_ParamInfo* findParameter(const char* module, const char* name) override
    {
        // Only the module name "PCore" is known, and it matches only module-0 parameters, so the
        // tuning parameters are never found here.
        if (module == nullptr || name == nullptr || std::strcmp(module, "PCore") != 0)
            return nullptr;
        // Returns a pointer into records, so a write through it changes what getParameterInfo
        // returns later.
        for (auto& [index, record] : records)
            if (record.moduleIndex == 0 && std::strcmp(record.shortName, name) == 0)
                return &record;
        return nullptr;
    }
    AM_ParamInfo* getParameterInfo(int32_t index, bool) override
    {
        const auto found = records.find(index);
        return found == records.end() ? nullptr : &found->second;
    }
    void* getParameterValue(int32_t index) override
    {
        const auto found = values.find(index);
        return found == values.end() ? nullptr : found->second.data();
    }
    void setParameterValue(int32_t index, void* value) override
    {
        // Counts each write per index, then copies exactly the buffer's size from value; at()
        // throws for an index that was never added.
        ++valueWrites[index];
        std::vector<uint8_t>& v = values.at(index);
        std::memcpy(v.data(), value, v.size());
    }
    int32_t presetModuleId(const char* path) override
    {
        // Keeps the text up to the first '/', or the whole path when there is none: "LFO2/Fast"
        // gives "LFO2" and so kLfoModule, while a null path reads as empty and gives -1.
        const std::string module =
            std::string(path ? path : "").substr(0, std::string(path ? path : "").find('/'));
        if (module == "Voice")
            return kVoiceModule;
        if (module == "LFO1" || module == "LFO2")
            return kLfoModule;
        return -1;
    }
    const char* presetModuleLongName(int32_t id) override
    {
        // Both LFO paths map to one id, but that id maps back only to "LFO1".
        return id == kVoiceModule ? "Voice" : id == kLfoModule ? "LFO1" : nullptr;
    }
    void refreshModuleParameters(int32_t id) override { refreshedModules.push_back(id); }
    std::vector<uint8_t> presetStateInfo(const char* path) override
    {
        // A null path is logged as "(null)", so the call still shows up in stateAsked.
        stateAsked.push_back(path ? path : "(null)");
        return std::vector<uint8_t>(state.begin(), state.end());
    }
    bool presetSetStateInfo(const void* data, uint32_t size, const char* path) override
    {
        // Records the applied bytes and path; the reply is acceptState, so a test sets it to false
        // to make applying fail.
        applied.emplace_back(std::string(static_cast<const char*>(data), size),
                             path ? path : "(null)");
        return acceptState;
    }
    std::vector<uint8_t> presetFxpProgram() override
    {
        return std::vector<uint8_t>(program.begin(), program.end());
    }
    void nativePresetChanged(const char* name) override { nativeChanges.push_back(name); }
    void presetTopControlMessage(uint32_t message, const char* path) override
    {
        messages.push_back(std::to_string(message) + ":" + (path ? path : "(null)"));
    }
    int32_t askThreeWay(const char* name) override
    {
        questions.push_back(name);
        // Each name asked is kept in order, and every question gets the same answer.
        return answer;
    }
    void presetNotice(const char* title, const char* text) override
    {
        notices.push_back(std::string(title) + ": " + text);
    }

    AM_PluginInfo info;
    bool withInfo = true;
    std::map<int32_t, AM_ParamInfo> records;
    std::map<int32_t, std::vector<uint8_t>> values;
    // Counts only writes through setParameterValue; the constructor's setFloat is not counted.
    std::map<int32_t, int> valueWrites;
    std::vector<int32_t> refreshedModules;
    std::string state = "state text";
    // Empty unless a test fills it; presetFxpProgram returns it byte for byte.
    std::string program;
    std::vector<std::string> stateAsked;
    // Pairs of state bytes (as text) and path, in the order presetSetStateInfo received them.
    std::vector<std::pair<std::string, std::string>> applied;
    bool acceptState = true;
    std::vector<std::string> nativeChanges;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // "title: text" of each notice, in order.
    std::vector<std::string> notices;
    int32_t answer = PresetLibraryHost::kAnswerOverwrite;
};

class LibraryTest : public ::testing::Test {
protected:
    LibraryTest()
    {
        // The library member is built before this body runs, because members are initialised
        // first. The body starts from an empty tag registry, makes the data root, points the
        // module path at plugin.so in the temporary folder, and resets the data folder search.
        resetTagRegistry();
        dir.makeDir("KestanK4.data");
        platform::overrideModulePath(dir.file("plugin.so").c_str());
        resetDataFolderSearch();
    }
    ~LibraryTest() override
    {
        // The library ends first, while the module path and tag registry still refer to this
        // test's folders, so whatever it writes when it ends lands there.
        library.reset();
        resetTagRegistry();
        platform::overrideModulePath(nullptr);
        resetDataFolderSearch();
    }

    // Relative to the temporary folder.
    static std::string presets() { return "KestanK4.data/Presets/KestanK4"; }
    static std::string modules() { return "KestanK4.data/Modules"; }
    static std::string tunefiles() { return "KestanK4.data/Tunefiles"; }

    // Writes a file below the temporary folder, making its folders.
    void write(const std::string& relative, const std::string& contents)
    {
        const size_t slash = relative.rfind('/');
        std::string partial;
        // Makes each folder up to the last '/', one component at a time: for "a/b/c.txt" it makes
        // "a" and then "a/b". A name with no '/' skips the loop.
        for (size_t at = 0; slash != std::string::npos && at <= slash;) {
            const size_t next = relative.find('/', at);
            partial = relative.substr(0, next);
            if (!dir.exists(partial))
                dir.makeDir(partial);
            at = next + 1;
        }
        dir.writeFile(relative, contents);
    }
    // Names of the listed items of a list, "name.ext" each, space-separated.
    std::string listed(const char* path) const
    {
        std::string out;
        // Follows next() from the first item until it reaches null; a list with no items gives an
        // empty string.
        for (const PresetListItem* item = library->getPresetItems(path); item; item = item->next())
            out += (out.empty() ? "" : " ") + presetEntryName(item->name(), item->extension());
        return out;
    }
    // Ends the library (writing the tags back) and makes a new one.
    void restart()
    {
        // Resetting first ends the old library, which writes its tags, before the new one reads
        // them.
        library.reset();
        library = std::make_unique<PresetLibrary>(host);
    }

    testsupport::TempDir dir;
    testsupport::TraceCapture trace;
    FakeHost host;
    // Declared after host, so it is built after the host and destroyed before it.
    std::unique_ptr<PresetLibrary> library = std::make_unique<PresetLibrary>(host);
};

} // namespace librarytest
