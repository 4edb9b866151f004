// The interface's state operations: the FXP program image, the state of the
// whole patch or of one module through "SelMod", states applied from the
// editor, the host's program changes, and the three-way question.

#include "InterfaceFixture.h"

#include "params/object/AM_ParamInfo.h"
#include "platform/Trace.h"

#include <thread>

namespace AM_VST_View_InterfaceState_test {

namespace {

using namespace viewtest;

// Reads the four bytes starting at at as one big-endian unsigned word, the first byte most
// significant; for example 00 00 00 01 gives 1. The caller keeps at + 3 inside bytes, since
// nothing here checks it.
uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at)
{
    // Each byte is widened to uint32_t before shifting, so a high byte such as 0x80 moved up by 24
    // stays unsigned instead of going through int.
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
           (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
}

// Asks the plugin for its chunk through the dispatcher, with index 1 for the current program
// rather than the bank, and copies the bytes out. The plugin keeps the buffer and may rewrite it
// on a later call. A size of zero or less gives an empty string.
std::string programChunk(AEffect* e)
{
    void* data = nullptr;
    const VstIntPtr size = e->dispatcher(e, effGetChunk, 1, 0, &data, 0.0f);
    return size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                    : std::string();
}

// Copies bytes from offset from to the end into a string. The state tests use it to compare images
// and states with chunks; from must not pass bytes.size().
std::string text(const std::vector<uint8_t>& bytes, size_t from = 0)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
}

class StateTest : public InterfaceTest {
protected:
    // An interface of the test's own beside the editor's, with its own view
    // manager.
    ListInterface& listInterface(AEffect* e)
    {
        // Each call replaces list_, which destroys any earlier interface, so a test gets a fresh
        // interface bound to the same editor.
        list_ = std::make_unique<ListInterface>(editor(e));
        // Initialised with the fixture's own view manager, so its calls and queued answers stay
        // apart from those of the editor's interface.
        list_->initialize(&listViewMan_);
        return *list_;
    }
    // SelMod's current value; the module-state tests expect it back at 0 after each module
    // operation.
    float selectedModule(AEffect* e) { return value(e, id(e, "PCore", "SelMod")); }

    // Declared before list_, so it is destroyed after the interface that holds a pointer to it.
    RecordingViewMan listViewMan_;
    std::unique_ptr<ListInterface> list_;
};

TEST_F(StateTest, TheFxpImageHeaderMatchesTheLayoutFieldByField)
{
    AEffect* e = openWithEditor();
    // The image is the program chunk behind a 60-byte header. For a 1000-byte chunk that is 1060
    // bytes, and byteSize holds 1052 because it leaves out the magic and byteSize words
    // themselves.
    const std::vector<uint8_t> image = ui(e).getFxpProgram();
    const std::string chunk = programChunk(e);
    ASSERT_FALSE(chunk.empty());
    ASSERT_EQ(image.size(), chunk.size() + 60);

    struct Field {
        size_t offset;
        uint32_t expected;
        const char* name;
    };
    // The bytes 28 to 55 hold the program name, so they are not in this table and are checked
    // below.
    const Field fields[] = {
        {0, 0x43636e4b, "chunkMagic 'CcnK'"},
        {4, static_cast<uint32_t>(chunk.size() + 52), "byteSize"},
        {8, 0x46504368, "fxMagic 'FPCh'"},
        {12, 1, "version"},
        {16, static_cast<uint32_t>(AM_VST_base::kUniqueId), "fxID 'Wq3x'"},
        {20, 1, "fxVersion"},
        {24, static_cast<uint32_t>(e->numParams), "numParams"},
        {56, static_cast<uint32_t>(chunk.size()), "chunk size"},
    };
    for (const Field& f : fields)
        EXPECT_EQ(bigEndian(image, f.offset), f.expected) << f.name;
    EXPECT_EQ(std::string(image.begin() + 16, image.begin() + 20), "Wq3x");
    // Without a preset list the name is "init", the rest of its field zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 28), "init");
    // The name field runs from 28 to 55. Every byte after the four letters must be zero.
    for (size_t i = 28 + 4; i < 56; ++i)
        EXPECT_EQ(image[i], 0) << "name byte " << i;
    // The body after the header is the chunk, byte for byte.
    EXPECT_EQ(text(image, 60), chunk);
}

TEST_F(StateTest, TheFxpImageLoadsBackToTheSameChunk)
{
    AEffect* e = openWithEditor();
    const float cutoff = 77.0f;
    ui(e).setParameterValue(id(e, "Kestan", "Cutoff"), &cutoff);
    const std::vector<uint8_t> image = ui(e).getFxpProgram();
    const std::string saved = text(image, 60);

    const float other = 120.0f;
    // Cutoff is moved away from the saved value, and the ASSERT_NE below confirms the chunk
    // changed, so the reload has a difference to undo.
    ui(e).setParameterValue(id(e, "Kestan", "Cutoff"), &other);
    ASSERT_NE(programChunk(e), saved);
    // Copied into a mutable buffer because effSetChunk takes a non-const pointer; index 1 loads it
    // as a program.
    std::vector<char> body(image.begin() + 60, image.end());
    ASSERT_EQ(dispatch(e, effSetChunk, 1, static_cast<VstIntPtr>(body.size()), body.data()), 1);
    EXPECT_EQ(programChunk(e), saved);
    // After the reload, the whole regenerated image matches as well, header included.
    EXPECT_EQ(ui(e).getFxpProgram(), image);
}

TEST_F(StateTest, TheFxpNameIsTheCurrentPresetsCutTo27CharactersWithZerosBehind)
{
    AEffect* e = openWithEditor();
    ListInterface& view = listInterface(e);
    struct Case {
        std::string name;
        std::string expected;
    };
    // A 27-character name is kept whole, a 40-character one is cut to 27, and an empty one leaves
    // the field all zeros.
    const Case cases[] = {
        {"Bass", "Bass"},
        {std::string(27, 'n'), std::string(27, 'n')},
        {std::string(40, 'l'), std::string(27, 'l')},
        {"", ""},
    };
    for (const Case& c : cases) {
        view.presetName = c.name;
        view.namedInit = true;
        const std::vector<uint8_t> image = view.getFxpProgram();
        ASSERT_GE(image.size(), 60u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 28), c.expected);
        // For the 27-character case this loop checks only byte 55. That byte is the terminator, so
        // 27 characters plus a zero fill the 28-byte field.
        for (size_t i = 28 + c.expected.size(); i < 56; ++i)
            EXPECT_EQ(image[i], 0) << c.name << " byte " << i;
    }
}

TEST_F(StateTest, WholePatchAndModuleStatesAreTakenAroundSelMod)
{
    AEffect* e = openWithEditor();
    ListInterface& view = listInterface(e);
    const std::string whole = programChunk(e);

    // Without a module name the state is the whole patch, the same bytes as the host's chunk.
    EXPECT_EQ(text(ui(e).getStateInfo(nullptr)), whole);

    trace.clear();
    // A module state selects the module through SelMod, and the trace shows "setting ModuleSelect"
    // and the module's name.
    const std::string module = text(view.getStateInfo("LFO1/Slow"));
    EXPECT_NE(trace.standardOutput().find("setting ModuleSelect"), std::string::npos);
    EXPECT_NE(trace.standardOutput().find(" - LFO1/Slow"), std::string::npos);
    EXPECT_FALSE(module.empty());
    EXPECT_LT(module.size(), whole.size());
    // The module state is smaller than the whole patch, and it holds no voice parameter.
    EXPECT_EQ(module.find("Cutoff"), std::string::npos) << "a voice parameter in LFO1's state";
    EXPECT_EQ(selectedModule(e), 0.0f);
    // Afterwards SelMod is 0 again and the host's chunk is whole again, so taking a module state
    // leaves nothing behind.
    EXPECT_EQ(programChunk(e), whole);

    // A module that does not exist: the whole patch.
    trace.clear();
    EXPECT_EQ(text(view.getStateInfo("Nope")), whole);
    EXPECT_NE(trace.standardOutput().find("getStateInfo Module not found: Nope/n"),
              std::string::npos);
}

TEST_F(StateTest, TheHostsChunkStaysAsItWasWhileTheEditorTakesStates)
{
    AEffect* e = openWithEditor();
    ListInterface& view = listInterface(e);
    void* data = nullptr;
    const VstIntPtr size = dispatch(e, effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 0);
    // A copy of the bytes at the host's pointer before the editor takes any states.
    const std::string before(static_cast<const char*>(data), static_cast<size_t>(size));
    // The editor writes the engine's state again (a module's, then the
    // whole patch's) before the host has read its chunk.
    EXPECT_FALSE(view.getStateInfo("LFO1").empty());
    EXPECT_FALSE(view.getFxpProgram().empty());
    // The buffer the host was given still holds the same bytes. The editor's state calls do not
    // write into it.
    EXPECT_EQ(std::string(static_cast<const char*>(data), static_cast<size_t>(size)), before);
}

TEST_F(StateTest, StateOperationsRefuseTheAudioThread)
{
    AEffect* e = openWithEditor();
    const std::string whole = programChunk(e);
    std::vector<uint8_t> state, image;
    // Starts true, so a refusal shows up as a change to false.
    bool applied = true;
    std::thread audio([&] {
        // While this scope lives on the thread, all three state calls below are expected to
        // refuse: two empty vectors and false.
        platform::RealtimeScope realtime;
        state = ui(e).getStateInfo(nullptr);
        image = ui(e).getFxpProgram();
        applied = ui(e).setStateInfo(whole.data(), static_cast<uint32_t>(whole.size()), nullptr);
    });
    // Joined before the captured results are read.
    audio.join();
    EXPECT_TRUE(state.empty());
    EXPECT_TRUE(image.empty());
    EXPECT_FALSE(applied);
}

TEST_F(StateTest, AStateFromTheEditorIsAppliedAndTheNextProgramChangeKeepsThePreset)
{
    AEffect* e = openWithEditor();
    ListInterface& view = listInterface(e);
    const int32_t cutoff = id(e, "Kestan", "Cutoff");
    const float first = 60.0f;
    ui(e).setParameterValue(cutoff, &first);
    const std::vector<uint8_t> saved = ui(e).getStateInfo(nullptr);
    const float second = 130.0f;
    ui(e).setParameterValue(cutoff, &second);

    // Applying the state saved at cutoff 60 brings the engine back from 130 to 60.
    EXPECT_TRUE(ui(e).setStateInfo(saved.data(), static_cast<uint32_t>(saved.size()), nullptr));
    EXPECT_FLOAT_EQ(engine(e).getParameter(cutoff, false), first);
    // A state applied from the editor is marked as a native load until the host's next program
    // change clears the mark.
    EXPECT_TRUE(ui(e).isNativeLoad());
    ui(e).hostProgramChanged();
    EXPECT_FALSE(ui(e).isNativeLoad());

    // A module's state, with SelMod back to 0 after it.
    const std::vector<uint8_t> lfo = view.getStateInfo("LFO1");
    // A module's state goes back to the same module, and SelMod returns to 0 afterwards.
    EXPECT_TRUE(view.setStateInfo(lfo.data(), static_cast<uint32_t>(lfo.size()), "LFO1"));
    EXPECT_EQ(selectedModule(e), 0.0f);

    // Null data or a zero size is refused.
    EXPECT_FALSE(ui(e).setStateInfo(nullptr, 10, nullptr));
    EXPECT_FALSE(ui(e).setStateInfo(saved.data(), 0, nullptr));
}

TEST_F(StateTest, HostProgramChangesRefreshTheView)
{
    AEffect* e = openWithEditor();
    RecordingViewMan& vm = viewMan(e);
    vm.calls.clear();
    // A program change asks for a parameter refresh and then reports the refresh; a name change
    // only reports it.
    ui(e).hostProgramChanged();
    EXPECT_EQ(vm.calls,
              (std::vector<std::string>{"requestParameterRefresh", "parametersRefreshed"}));
    vm.calls.clear();
    ui(e).hostProgramNameChanged("Strings");
    EXPECT_EQ(vm.calls, (std::vector<std::string>{"parametersRefreshed"}));

    // From the host, through the notification queue, on the idle call.
    vm.calls.clear();
    // The host's rename is queued and reaches the view manager only on the editor's idle call.
    dispatch(e, effSetProgramName, 0, 0, const_cast<char*>("Brass"));
    EXPECT_TRUE(vm.calls.empty());
    dispatch(e, effEditIdle);
    EXPECT_EQ(vm.calls, (std::vector<std::string>{"parametersRefreshed"}));
}

TEST_F(StateTest, TheThreeWayQuestionClosedAnyOtherWayAnswersCancel)
{
    AEffect* e = openWithEditor();
    ListInterface& view = listInterface(e);
    struct Case {
        int32_t answer;
        int32_t expected;
    };
    // Any answer other than the three known ones, such as 3 or -1, comes back as cancel.
    const Case cases[] = {
        {k_answerBackupAndSave, k_answerBackupAndSave},
        {k_answerOverwrite, k_answerOverwrite},
        {k_answerCancel, k_answerCancel},
        {3, k_answerCancel},
        {-1, k_answerCancel},
    };
    for (const Case& c : cases) {
        // Each answer is queued on the test's view manager before the question that uses it.
        listViewMan_.answers.push_back(c.answer);
        EXPECT_EQ(view.askThreeWay("Pad"), c.expected) << c.answer;
    }
    // An interface that was never initialised has no view manager to ask, and answers cancel.
    ListInterface unbound(editor(e));
    EXPECT_EQ(unbound.askThreeWay("Pad"), k_answerCancel);
}

} // namespace

} // namespace AM_VST_View_InterfaceState_test
