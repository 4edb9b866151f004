// The interface's preset road with the real engine and a temporary data
// root: whole-patch presets saved and loaded in both formats, a module's
// presets through the selected module, tuning files into the tuning table,
// the current preset in the FXP image, "PFold"/"PFile", and the host's
// program changes after a load.

#include "InterfaceFixture.h"

#include "params/object/AM_ParamInfo.h"

#include <cstring>

namespace AM_View_InterfacePresets_test {

namespace {

using namespace viewtest;

// Runs the preset paths against the real engine with the whole-patch list registered; files land
// under the temporary data folder that the fixture sets up.
class PresetRoadTest : public InterfaceTest {
protected:
    // The folder, relative to the temporary directory, where presets of the Presets list are
    // written.
    static constexpr const char* kPatches = "KestanK4.data/Presets/KestanK4";

    AEffect* openWithPresets()
    {
        AEffect* e = openWithEditor();
        ui(e).addModulePresetList(PresetLibrary::kPatchListPath, PresetListType::kPatch);
        return e;
    }
    // savePreset takes a writable buffer, so the name is copied into one, cut to 63 characters and
    // zero-terminated.
    PresetSaveResult save(AEffect* e, const char* name, const char* path = "Presets",
                          bool force = false)
    {
        char edited[64];
        std::strncpy(edited, name, sizeof edited - 1);
        edited[sizeof edited - 1] = 0;
        return ui(e).savePreset(edited, path, force);
    }
    // A missing preset fails the check but still reaches loadPreset with null, which answers
    // kFailed.
    PresetLoadResult load(AEffect* e, const char* name, const char* ext,
                          const char* path = "Presets")
    {
        PresetListItem* item = ui(e).doesPresetExist(name, ext, path);
        EXPECT_NE(item, nullptr) << name << "." << ext;
        return ui(e).loadPreset(item, path);
    }
    // Writes the cutoff through the interface and reads it back from the engine, so each check
    // covers the whole road.
    void setCutoff(AEffect* e, float v) { ui(e).setParameterValue(id(e, "Kestan", "Cutoff"), &v); }
    float cutoff(AEffect* e) { return engine(e).getParameter(id(e, "Kestan", "Cutoff"), false); }
    // PCore's text parameters, such as PFile, come back from getParameterValue as C strings.
    std::string coreText(AEffect* e, const char* name)
    {
        return static_cast<const char*>(ui(e).getParameterValue(id(e, "PCore", name)));
    }
    int messages(AEffect* e, uint32_t code)
    {
        int n = 0;
        for (const MessageRecorder::Message& m : viewMan(e).controls.received)
            n += m.message == code ? 1 : 0;
        return n;
    }
};

TEST_F(PresetRoadTest, ANativePresetSavedFromTheEditorLoadsBackIntoTheEngine)
{
    AEffect* e = openWithPresets();
    setCutoff(e, 64.0f);
    // Saving in the default native format writes Warm.h2p and makes it the current preset of the
    // patch list.
    ASSERT_EQ(save(e, "Warm"), PresetSaveResult::kSaved);
    ASSERT_TRUE(dir.exists(std::string(kPatches) + "/Warm.h2p"));
    EXPECT_STREQ(ui(e).getCurrentPresetName(nullptr), "Warm");
    EXPECT_STREQ(ui(e).getCurrentPresetExtension(nullptr), "h2p");

    setCutoff(e, 140.0f);
    viewMan(e).controls.received.clear();
    // Loading restores the cutoff, sends one kMsgPresetLoaded, names the host program after the
    // preset and records the file name in PFile.
    ASSERT_EQ(load(e, "Warm", "h2p"), PresetLoadResult::kLoaded);
    EXPECT_FLOAT_EQ(cutoff(e), 64.0f);
    EXPECT_EQ(messages(e, AM_ViewManServices::kMsgPresetLoaded), 1);
    char program[64] = {};
    plugin(e).getProgramName(program);
    EXPECT_STREQ(program, "Warm");
    EXPECT_EQ(coreText(e, "PFile"), "Warm.h2p");

    // The host's program change after the load keeps the preset's
    // extension; a rename by the host makes it the host's program.
    dispatch(e, effSetChunk, 1, 0, nullptr);
    ui(e).hostProgramChanged();
    EXPECT_STREQ(ui(e).getCurrentPresetName(nullptr), "Warm");
    EXPECT_STREQ(ui(e).getCurrentPresetExtension(nullptr), "h2p");
    ui(e).hostProgramChanged();
    EXPECT_STREQ(ui(e).getCurrentPresetExtension(nullptr), "h2p") << "restored from PFile";
    // After the host renames the program and the editor idles, the interface shows the host's name
    // with the fxp extension.
    dispatch(e, effSetProgramName, 0, 0, const_cast<char*>("Other"));
    dispatch(e, effEditIdle);
    EXPECT_STREQ(ui(e).getCurrentPresetName(nullptr), "Other");
    EXPECT_STREQ(ui(e).getCurrentPresetExtension(nullptr), "fxp");
}

// A program chunk has no name line: restored by the host, the sound is
// shown under the name of the preset its state remembers, not under the
// start-up name or the preset that was loaded before it.
TEST_F(PresetRoadTest, ARestoredProgramChunkShowsThePresetItWasSavedFrom)
{
    AEffect* e = openWithPresets();
    setCutoff(e, 64.0f);
    ASSERT_EQ(save(e, "Warm"), PresetSaveResult::kSaved);
    setCutoff(e, 90.0f);
    ASSERT_EQ(save(e, "Cold"), PresetSaveResult::kSaved);

    ASSERT_EQ(load(e, "Warm", "h2p"), PresetLoadResult::kLoaded);
    void* data = nullptr;
    // Index 1 asks for the program chunk; its bytes are copied before Cold is loaded, so the
    // restore below starts from another preset.
    const VstIntPtr size = dispatch(e, effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 0);
    const std::string warm(static_cast<const char*>(data), static_cast<size_t>(size));
    ASSERT_EQ(load(e, "Cold", "h2p"), PresetLoadResult::kLoaded);
    dispatch(e, effEditIdle);

    // Restoring answers 1 and, after an idle, shows Warm, the file its PFile remembers.
    ASSERT_EQ(dispatch(e, effSetChunk, 1, static_cast<VstIntPtr>(warm.size()),
                       const_cast<char*>(warm.data())),
              1);
    dispatch(e, effEditIdle);
    EXPECT_FLOAT_EQ(cutoff(e), 64.0f);
    EXPECT_STREQ(ui(e).getCurrentPresetName(nullptr), "Warm");
    EXPECT_STREQ(ui(e).getCurrentPresetExtension(nullptr), "h2p");
    char program[64] = {};
    plugin(e).getProgramName(program);
    EXPECT_STREQ(program, "Warm");

    // A state that remembers no preset file keeps the host's name.
    dispatch(e, effSetProgramName, 0, 0, const_cast<char*>("Host Name"));
    std::vector<char> empty(64, 0);
    // PFile is cleared to 64 zero bytes before the chunk is taken, so the restored state names no
    // file.
    engine(e).setBinaryParameterData(id(e, "PCore", "PFile"), empty.data(), 64);
    void* unnamed = nullptr;
    const VstIntPtr unnamedSize = dispatch(e, effGetChunk, 1, 0, &unnamed);
    const std::string plain(static_cast<const char*>(unnamed), static_cast<size_t>(unnamedSize));
    ASSERT_EQ(dispatch(e, effSetChunk, 1, static_cast<VstIntPtr>(plain.size()),
                       const_cast<char*>(plain.data())),
              1);
    plugin(e).getProgramName(program);
    EXPECT_STREQ(program, "Host Name");
}

TEST_F(PresetRoadTest, AProgramFileSavedFromTheEditorLoadsBack)
{
    AEffect* e = openWithPresets();
    // With format 0, the save below writes an fxp file.
    ui(e).setNativeFormat(0);
    EXPECT_EQ(ui(e).getNativeFormat(), 0u);
    setCutoff(e, 50.0f);
    ASSERT_EQ(save(e, "Program"), PresetSaveResult::kSaved);
    const std::string file = dir.readFile(std::string(kPatches) + "/Program.fxp");
    ASSERT_GT(file.size(), 60u);
    // The file starts with the fxp chunk magic CcnK, and the program name field starts at byte 28,
    // after seven 4-byte header fields.
    EXPECT_EQ(file.substr(0, 4), "CcnK");
    EXPECT_EQ(std::string(file.c_str() + 28), "Program");

    setCutoff(e, 100.0f);
    ASSERT_EQ(load(e, "Program", "fxp"), PresetLoadResult::kLoaded);
    EXPECT_FLOAT_EQ(cutoff(e), 50.0f);
}

TEST_F(PresetRoadTest, AnExistingPresetIsReplacedOnlyAsTheQuestionIsAnswered)
{
    AEffect* e = openWithPresets();
    setCutoff(e, 40.0f);
    ASSERT_EQ(save(e, "Lead"), PresetSaveResult::kSaved);
    const std::string path = std::string(kPatches) + "/Lead.h2p";
    const std::string first = dir.readFile(path);

    setCutoff(e, 90.0f);
    // The answers are used in order, one per question about the existing file: Cancel, an unknown
    // 7, then backup-and-save.
    viewMan(e).answers = {k_answerCancel, 7, k_answerBackupAndSave};
    EXPECT_EQ(save(e, "Lead"), PresetSaveResult::kCancelled);
    EXPECT_EQ(save(e, "Lead"), PresetSaveResult::kCancelled) << "an unknown answer is Cancel";
    EXPECT_EQ(dir.readFile(path), first);
    EXPECT_EQ(viewMan(e).count("askThreeWay Lead"), 2);

    // The third answer keeps the old file as Lead.h2p.bak0 and writes the new one in its place.
    EXPECT_EQ(save(e, "Lead"), PresetSaveResult::kSaved);
    EXPECT_EQ(dir.readFile(path + ".bak0"), first);
    EXPECT_NE(dir.readFile(path), first);
}

TEST_F(PresetRoadTest, TheSelectedModulesPresetHoldsThatModuleOnly)
{
    AEffect* e = openWithPresets();
    // Any path beginning with LFO1 names that module's list; the patch list's Presets path does
    // not.
    ASSERT_NE(ui(e).addModulePresetList("LFO1", PresetListType::kModule), nullptr);
    EXPECT_TRUE(ui(e).isModulePresetList("LFO1/any"));
    EXPECT_FALSE(ui(e).isModulePresetList("Presets"));

    EXPECT_EQ(ui(e).saveSelectedModulePreset("Slow", false), PresetSaveResult::kRefused)
        << "without a selected module nothing is saved (not the whole patch)";
    ui(e).selectModule("LFO1");
    // With LFO1 selected, the preset is written under Modules/LFO and holds no Cutoff, which
    // belongs to another module; SelMod reads 0 after both the save and the load.
    ASSERT_EQ(ui(e).saveSelectedModulePreset("Slow", false), PresetSaveResult::kSaved);
    const std::string file = dir.readFile("KestanK4.data/Modules/LFO/Slow.h2p");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.find("Cutoff"), std::string::npos);
    EXPECT_EQ(value(e, id(e, "PCore", "SelMod")), 0.0f);

    ASSERT_EQ(load(e, "Slow", "h2p", "LFO1"), PresetLoadResult::kLoaded);
    EXPECT_EQ(value(e, id(e, "PCore", "SelMod")), 0.0f);
    EXPECT_STREQ(ui(e).getCurrentPresetName("LFO1"), "Slow");
}

TEST_F(PresetRoadTest, ATuningFileSetsTheVoicesTuningTable)
{
    AEffect* e = openWithPresets();
    std::string text = "[Tuning]\n";
    // Note n gets n*100+50, and the table below expects that divided by 100: note 0 gives 0.5 and
    // note 127 gives 12750 / 100 = 127.5.
    for (int n = 0; n < 128; ++n)
        text += "note " + std::to_string(n) + "=" + std::to_string(n * 100 + 50) + "\n";
    dir.makeDir("KestanK4.data/Tunefiles");
    dir.writeFile("KestanK4.data/Tunefiles/Quarter.tun", text);

    const AM_ParamInfo& name = info(e, "VCC", "MTunN");
    // Registering the list for MTunN answers its name; a second registration for the same
    // parameter answers kNotApplicable.
    const char* list = ui(e).addTuningPresetList(&name);
    ASSERT_STREQ(list, "VoiceCircuit Tuning");
    EXPECT_STREQ(ui(e).addTuningPresetList(&name), PresetLibrary::kNotApplicable);
    ASSERT_EQ(load(e, "Quarter", "tun", list), PresetLoadResult::kLoaded);
    float table[128];
    std::memcpy(table, ui(e).getParameterValue(id(e, "VCC", "MTunT")), sizeof table);
    EXPECT_FLOAT_EQ(table[0], 0.5f);
    EXPECT_FLOAT_EQ(table[127], 127.5f);
}

TEST_F(PresetRoadTest, TheCurrentPresetNamesTheFxpImageAndThePatchFileParameters)
{
    AEffect* e = openWithPresets();
    // The name has 40 characters, but the fxp name field holds 28 bytes from byte 28, so 27
    // characters remain and byte 55 is the terminating zero.
    ui(e).setCurrentPreset(std::string(40, 'n').c_str(), "h2p", nullptr);
    const std::vector<uint8_t> image = ui(e).getFxpProgram();
    ASSERT_GT(image.size(), 60u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 28), std::string(27, 'n'));
    EXPECT_EQ(image[55], 0);

    dir.makeDir(std::string(kPatches) + "/Pads");
    // A rescan picks up the folder just made on disk.
    ui(e).rescanPresets(nullptr);
    PresetFolder* pads = nullptr;
    for (PresetFolder* f = ui(e).getPresetFolders(nullptr); f != nullptr; f = f->next())
        if (std::strcmp(f->name(), "Pads") == 0)
            pads = f;
    ASSERT_NE(pads, nullptr);
    viewMan(e).controls.received.clear();
    // Changing the folder sends one kMsgFolderChanged; updatePresetDisplay then writes the current
    // file name into PFile and the folder path into PFold.
    ui(e).setCurrentFolder(pads, nullptr);
    EXPECT_EQ(messages(e, AM_ViewManServices::kMsgFolderChanged), 1);
    ui(e).setCurrentPreset("Glass", "h2p", nullptr);
    ui(e).updatePresetDisplay();
    EXPECT_EQ(coreText(e, "PFile"), "Glass.h2p");
    EXPECT_NE(coreText(e, "PFold").find("Pads"), std::string::npos) << coreText(e, "PFold");
}

TEST_F(PresetRoadTest, PresetOperationsWithoutAListDoNothing)
{
    // No list is added here, so every list lookup is null, saving is refused and loading null
    // fails, while the fxp image still carries the name init.
    AEffect* e = openWithEditor();
    EXPECT_EQ(ui(e).getModulePresetList(nullptr), nullptr);
    EXPECT_EQ(ui(e).getCurrentPresetName(nullptr), nullptr);
    EXPECT_EQ(ui(e).getPresetFolders("LFO1"), nullptr);
    EXPECT_EQ(ui(e).getPresetItems(nullptr), nullptr);
    EXPECT_EQ(save(e, "Nothing"), PresetSaveResult::kRefused);
    EXPECT_EQ(ui(e).loadPreset(nullptr, nullptr), PresetLoadResult::kFailed);
    ui(e).nextPreset(nullptr);
    ui(e).updatePresetDisplay();
    const std::vector<uint8_t> image = ui(e).getFxpProgram();
    ASSERT_GT(image.size(), 60u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 28), "init");
}

} // namespace

} // namespace AM_View_InterfacePresets_test
