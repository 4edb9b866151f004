/*
 * Tests loading presets through the library. The fixture writes a native file, program files with
 * a matching id, a foreign id and a cut header, and a host-format file into the patch folder, and
 * lists that folder. Each test then passes a listed item to loadPreset and checks what the fake
 * host recorded: applied state, messages, native name changes, notices and parameter writes. Every
 * failing case is also checked to leave the current preset name and host state as they were.
 * Module and tuning lists are added inside their tests and load into their own module or tuning
 * table instead of the patch.
 */
#include "LibraryFixture.h"

#include "presets/library/PresetFxp.h"

#include <filesystem>
#include <string>

#ifndef _WIN32
#include "UnprivilegedChild.h"

#include <sys/stat.h>
#endif

namespace librarytest::PresetLoad_test {
namespace {

class LoadTest : public LibraryTest {
protected:
    LoadTest()
    {
        write(presets() + "/Pad.h2p", "pad state");
        // A valid program image with this plug-in's id, followed by extra bytes; the load must
        // take only the chunk the header declares, not everything to the end of the file.
        write(presets() + "/Prog.fxp", programFile("fxp state", kPluginId) + "trailing");
        // Same format but a different plug-in id, so the loader refuses it as belonging to another
        // plug-in.
        write(presets() + "/Other.fxp", programFile("other state", 0x41424344));
        // Only four bytes, shorter than any program header, so it is refused before any chunk is
        // read.
        write(presets() + "/Short.fxp", "CcnK");
        write(presets() + "/Host.aupreset", "<plist/>");
        library->addModulePresetList("Presets", PresetListType::kPatch);
        // Cleared so each test sees only the messages its own load produces, not those left by
        // creating the list.
        host.messages.clear();
    }
    static std::string programFile(const std::string& chunk, uint32_t id)
    {
        // Builds a program image around the chunk with the given id; the bytes are copied into a
        // string so write can store them unchanged.
        const auto image = PresetFxp::buildProgram(
            chunk.data(), static_cast<uint32_t>(chunk.size()), id, 10, "Prog");
        return std::string(image.begin(), image.end());
    }
    PresetListItem* item(const char* name, const char* ext, const char* path = "Presets")
    {
        PresetListItem* found = library->doesPresetExist(name, ext, path);
        // EXPECT rather than ASSERT: a missing item is reported and null is returned, which
        // loadPreset answers with kFailed.
        EXPECT_NE(found, nullptr) << name << "." << ext;
        return found;
    }
    PresetLoadResult load(const char* name, const char* ext, const char* path = "Presets")
    {
        // The item is looked up and loaded in the same list, so module and tuning lists go through
        // this helper as well.
        return library->loadPreset(item(name, ext, path), path);
    }
};

TEST_F(LoadTest, NativePresetSetsStateAndName)
{
    EXPECT_EQ(load("Pad", "h2p"), PresetLoadResult::kLoaded);
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0].first, "pad state");
    EXPECT_EQ(host.applied[0].second, "Presets");
    EXPECT_STREQ(library->getCurrentPresetName("Presets"), "Pad");
    EXPECT_STREQ(library->getCurrentPresetExtension("Presets"), "h2p");
    EXPECT_EQ(host.messages, std::vector<std::string>{"46:Presets"});
    EXPECT_EQ(host.nativeChanges, std::vector<std::string>{"Pad"});
    EXPECT_EQ(host.text(kPFile), "Pad.h2p");
}

TEST_F(LoadTest, UnnamedPatchKeepsTheOldName)
{
    library->setCurrentPreset("Mine", "fxp", "Presets");
    // A zero name parameter marks the loaded patch as unnamed, so the earlier name and extension
    // stay current and are what the host is told.
    host.setFloat(kPName, 0.0f);
    EXPECT_EQ(load("Pad", "h2p"), PresetLoadResult::kLoaded);
    EXPECT_STREQ(library->getCurrentPresetName("Presets"), "Mine");
    EXPECT_STREQ(library->getCurrentPresetExtension("Presets"), "fxp");
    EXPECT_EQ(host.nativeChanges, std::vector<std::string>{"Mine"});
    EXPECT_EQ(host.messages, std::vector<std::string>{"46:Presets"});
}

TEST_F(LoadTest, ProgramFileGivesItsCheckedChunk)
{
    EXPECT_EQ(load("Prog", "fxp"), PresetLoadResult::kLoaded);
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0].first, "fxp state"); // the chunk after byte 60, without the tail
    EXPECT_STREQ(library->getCurrentPresetName("Presets"), "Prog");
    EXPECT_EQ(host.messages, std::vector<std::string>{"46:Presets"});

    host.messages.clear();
    // Both refusals must keep "Prog" as the current name, apply nothing and send no message; only
    // the trace says why.
    for (const char* refused : {"Other", "Short"}) {
        EXPECT_EQ(load(refused, "fxp"), PresetLoadResult::kFailed) << refused;
        EXPECT_STREQ(library->getCurrentPresetName("Presets"), "Prog");
    }
    EXPECT_TRUE(trace.contains("program file belongs to another plug-in"));
    EXPECT_TRUE(trace.contains("program file is shorter than its header"));
    EXPECT_EQ(host.applied.size(), 1u);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(LoadTest, OtherKindsAreListedButNotApplied)
{
    EXPECT_EQ(load("Host", "aupreset"), PresetLoadResult::kLoaded);
    EXPECT_TRUE(host.applied.empty());
    EXPECT_STREQ(library->getCurrentPresetExtension("Presets"), "aupreset");
    EXPECT_EQ(host.messages, std::vector<std::string>{"46:Presets"});
}

TEST_F(LoadTest, FailuresChangeNothing)
{
    // The engine refuses the state.
    host.acceptState = false;
    // The fake engine refuses the state, so the file is read but the load still fails.
    EXPECT_EQ(load("Pad", "h2p"), PresetLoadResult::kFailed);
    host.acceptState = true;
    // The file went away after the listing.
    PresetListItem* pad = item("Pad", "h2p");
    // Removed after listing, so the item still exists but opening its file fails, giving
    // kUnreadable instead of kFailed.
    ASSERT_EQ(::remove(dir.file(presets() + "/Pad.h2p").c_str()), 0);
    EXPECT_EQ(library->loadPreset(pad, "Presets"), PresetLoadResult::kUnreadable);
    EXPECT_TRUE(trace.contains("Eeek, AM_FileErr occurred on AM_File->open()"));
    // No item, or an item of another list.
    EXPECT_EQ(library->loadPreset(nullptr, "Presets"), PresetLoadResult::kFailed);
    // A second list gives an item that belongs to another list; handing it to "Presets" must be
    // refused.
    write(modules() + "/LFO/Wobble.h2p", "lfo");
    library->addModulePresetList("LFO1", PresetListType::kModule);
    host.messages.clear();
    EXPECT_EQ(library->loadPreset(library->getPresetItems("LFO1"), "Presets"),
              PresetLoadResult::kFailed);
    // The name from before any load is still current, so none of these failures touched it.
    EXPECT_STREQ(library->getCurrentPresetName("Presets"), "...");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.nativeChanges.empty());
    // The user hears of the listed presets that failed, not of what was no
    // listed preset at all.
    EXPECT_EQ(host.notices,
              (std::vector<std::string>{
                  "Preset not loaded: \"Pad.h2p\" was not loaded: it does not hold a preset "
                  "this instrument can use.",
                  "Preset not loaded: \"Pad.h2p\" could not be read: it may not be readable by "
                  "you, or not be a regular file."}));
}

// A preset that cannot be read is told apart from one that was read and
// refused, and one too large to be a preset is refused unread; nothing is
// applied and nothing waits (a pipe without a writer).
TEST_F(LoadTest, FilesThatCannotBeReadSayWhy)
{
    const std::string folder = presets() + "/";
    write(folder + "Huge.h2p", "huge state");
    // A sparse file: nothing of it on the disk.
    const std::string huge = dir.file(folder + "Huge.h2p");
    // 2 << 30 is 2 GiB, far above kMaxPresetFileBytes, so the size check alone refuses it.
    std::filesystem::resize_file(std::filesystem::path(std::u8string(huge.begin(), huge.end())),
                                 uint64_t(2) << 30);
    // Exactly kMaxPresetFileBytes long: the limit is inclusive, so this one loads.
    write(folder + "Edge.h2p", std::string(size_t(kMaxPresetFileBytes), 'e'));
    struct Case {
        const char* name;
        PresetLoadResult result;
    };
    std::vector<Case> cases = {{"Huge", PresetLoadResult::kTooLarge},
                               {"Edge", PresetLoadResult::kLoaded}};
#ifndef _WIN32
    // A FIFO with no writer is not a regular file; the load must report it unreadable without
    // blocking on it.
    ASSERT_EQ(::mkfifo(dir.file(folder + "Pipe.h2p").c_str(), 0644), 0);
    cases.push_back({"Pipe", PresetLoadResult::kUnreadable});
#endif
    // Rescan so the files written after the fixture's listing become items.
    library->rescanPresets("Presets");
    for (const Case& c : cases) {
        host.applied.clear();
        host.messages.clear();
        host.notices.clear();
        EXPECT_EQ(load(c.name, "h2p"), c.result) << c.name;
        // Host state is applied only on kLoaded; every other result applies nothing.
        EXPECT_EQ(host.applied.size(), c.result == PresetLoadResult::kLoaded ? 1u : 0u) << c.name;
        if (c.result != PresetLoadResult::kLoaded) {
            EXPECT_TRUE(host.messages.empty()) << c.name;
            ASSERT_NE(presetLoadFailureText(c.result), nullptr);
            // Told once, with the file's name and why.
            EXPECT_EQ(host.notices,
                      std::vector<std::string>{std::string("Preset not loaded: \"") + c.name +
                                               ".h2p\" " + presetLoadFailureText(c.result)})
                << c.name;
        } else {
            EXPECT_TRUE(host.notices.empty()) << c.name;
        }
    }
    // Success has no failure text, which is why failure notices are built only for other results.
    EXPECT_EQ(presetLoadFailureText(PresetLoadResult::kLoaded), nullptr);

#ifndef _WIN32
    // A file its user may not read (as root: the child becomes nobody).
    write(folder + "Locked.h2p", "locked state");
    ASSERT_EQ(::chmod(dir.file(folder + "Locked.h2p").c_str(), 0000), 0);
    // Opens each directory from the presets folder up to the test root to 0755, so only the file's
    // own 0000 mode stands between the unprivileged child and its contents.
    for (std::string f = dir.file(presets()); f.size() >= dir.path().size();
         f = f.substr(0, f.rfind('/')))
        ::chmod(f.c_str(), 0755);
    library->rescanPresets("Presets");
    PresetListItem* locked = item("Locked", "h2p");
    host.applied.clear();
    EXPECT_EQ(testsupport::runUnprivileged([&] {
                  return library->loadPreset(locked, "Presets") ==
                             PresetLoadResult::kUnreadable &&
                         host.applied.empty();
              }),
              0);
#endif
}

TEST_F(LoadTest, ModulePresetRefreshesItsModule)
{
    write(modules() + "/LFO/Wobble.h2p", "lfo state");
    // "LFO2" shares the LFO module list, yet its load is applied with "LFO2" as the target and
    // refreshes the LFO module, leaving the patch name untouched.
    library->addModulePresetList("LFO2", PresetListType::kModule);
    host.messages.clear();
    EXPECT_EQ(load("Wobble", "h2p", "LFO2"), PresetLoadResult::kLoaded);
    EXPECT_EQ(host.applied.back(), std::make_pair(std::string("lfo state"), std::string("LFO2")));
    EXPECT_EQ(host.refreshedModules, std::vector<int32_t>{kLfoModule});
    EXPECT_TRUE(trace.contains("getModuleInfoL( inModuleName ) - LFO2"));
    EXPECT_STREQ(library->getCurrentPresetName("LFO2"), "Wobble");
    EXPECT_STREQ(library->getCurrentPresetName("Presets"), "...");
    EXPECT_EQ(host.messages, std::vector<std::string>{"46:LFO2"});
    EXPECT_TRUE(host.nativeChanges.empty());
}

TEST_F(LoadTest, TuningFileSetsTheTable)
{
    std::string text = "[Tuning]\n";
    // Note n is given as n*100+50 cents; the table holds cents divided by 100, so note 0 gives 0.5
    // and note 127 gives 12750/100 = 127.5.
    for (int n = 0; n < 128; ++n)
        text += "note " + std::to_string(n) + "=" + std::to_string(n * 100 + 50) + "\n";
    write(tunefiles() + "/Quarter.tun", text);
    // No section header at all, so the file yields nothing to apply.
    write(tunefiles() + "/Empty.tun", "nothing here");
    const char* list = library->addTuningPresetList(&host.records[kTuningName]);
    host.messages.clear();
    EXPECT_EQ(load("Quarter", "tun", list), PresetLoadResult::kLoaded);
    const std::vector<float> table = host.table(kTuningTable);
    ASSERT_EQ(table.size(), 128u);
    EXPECT_FLOAT_EQ(table[0], 0.5f);
    EXPECT_FLOAT_EQ(table[127], 127.5f);
    EXPECT_TRUE(trace.contains("tuning successfully set!"));
    EXPECT_STREQ(library->getCurrentPresetName(list), "Quarter");
    EXPECT_EQ(host.messages, std::vector<std::string>{"46:Voice Tuning"});

    // Neither section: nothing is applied and the current preset stays.
    host.valueWrites.clear();
    // The failed load must write no parameter value and keep "Quarter" as current.
    EXPECT_EQ(load("Empty", "tun", list), PresetLoadResult::kFailed);
    EXPECT_STREQ(library->getCurrentPresetName(list), "Quarter");
    EXPECT_TRUE(host.valueWrites.empty());
}

TEST_F(LoadTest, TuningTargetMustBeATableBlock)
{
    write(tunefiles() + "/Quarter.tun", "[Tuning]\nnote 0=100\n");
    // The LFO's "tuning table" is a 256-byte block in the fake.
    const char* list = library->addTuningPresetList(&host.records[kWrongTuningName]);
    EXPECT_STREQ(list, "LFO1 Tuning");
    // The target check comes before any write, so a wrong-sized block fails with nothing written.
    EXPECT_EQ(load("Quarter", "tun", list), PresetLoadResult::kFailed);
    EXPECT_TRUE(host.valueWrites.empty());
    EXPECT_TRUE(trace.contains("is not a block of 512 bytes"));
}

} // namespace
} // namespace librarytest
