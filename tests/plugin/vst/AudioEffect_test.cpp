/*
 * Tests the VST 2 base layer that sits between a host and a plug-in object: the record it
 * publishes, the static entry points that find the object through that record, and how the
 * dispatcher turns opcodes into virtual calls. A probe effect records each override it receives,
 * and a fake host records the callbacks and answers them per opcode. The checks cover range and
 * pointer tests on host input, cutting texts to their limits, chunk hand-over, editor ownership
 * and routing, and the helpers that turn values into display text.
 */
#include "FakeHost.h"
#include "ProbeEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace AudioEffect_test {

namespace {

using vsttest::FakeHost;
using vsttest::ProbeEditor;
using vsttest::ProbeEffect;

VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr, float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// The fixture owns the raw effect. A test that deletes the effect itself sets the pointer to null
// so the destructor does not delete it a second time.
class AudioEffectTest : public ::testing::Test {
protected:
    FakeHost host;
    ProbeEffect* effect = new ProbeEffect(FakeHost::callback);
    AEffect* record = effect->getAeffect();

    ~AudioEffectTest() override
    {
        if (effect != nullptr)
            delete effect;
    }
};

TEST_F(AudioEffectTest, FreshRecordCarriesTheDefaults)
{
    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->object, effect);
    EXPECT_EQ(record->numPrograms, ProbeEffect::kPrograms);
    EXPECT_EQ(record->numParams, ProbeEffect::kParams);
    EXPECT_EQ(record->numInputs, 1);
    EXPECT_EQ(record->numOutputs, 2);
    EXPECT_EQ(record->flags, effFlagsCanReplacing);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_EQ(record->uniqueID, vst::fourCharCode('N', 'o', 'E', 'f'));
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->initialDelay, 0);
    EXPECT_EQ(record->user, nullptr);
    EXPECT_NE(record->dispatcher, nullptr);
    EXPECT_NE(record->process, nullptr);
    EXPECT_NE(record->processReplacing, nullptr);
    EXPECT_NE(record->processDoubleReplacing, nullptr);
    EXPECT_EQ(effect->getSampleRate(), 44100.0f);
    EXPECT_EQ(effect->getBlockSize(), 1024);
    // The fixture builds the effect with a live callback, so an empty call log proves the
    // constructor never calls the host.
    EXPECT_TRUE(host.calls.empty()) << "construction must not call the host";
}

TEST_F(AudioEffectTest, RecordSettersAndFlags)
{
    effect->setUniqueID(vst::fourCharCode('W', 'q', '3', 'x'));
    effect->setNumInputs(2);
    effect->setNumOutputs(6);
    effect->setInitialDelay(16);
    effect->programsAreChunks(true);
    effect->isSynth(true);
    // Turning replacing off clears the one default flag, leaving only the chunk and synth flags.
    effect->canProcessReplacing(false);
    EXPECT_EQ(record->uniqueID, 0x57713378);
    EXPECT_EQ(record->numInputs, 2);
    EXPECT_EQ(record->numOutputs, 6);
    EXPECT_EQ(record->initialDelay, 16);
    EXPECT_EQ(record->flags, effFlagsProgramChunks | effFlagsIsSynth);
}

TEST_F(AudioEffectTest, EntryPointsReachTheObject)
{
    record->setParameter(record, 2, 0.25f);
    EXPECT_EQ(effect->lastParamIndex, 2);
    EXPECT_EQ(effect->lastParamValue, 0.25f);
    // The probe does not report stored values, so getParameter gives 0.0f even after the set
    // above.
    EXPECT_EQ(record->getParameter(record, 2), 0.0f);

    float left[8] = {};
    float right[8] = {};
    float* outputs[] = {left, right};
    record->processReplacing(record, nullptr, outputs, 8);
    EXPECT_EQ(effect->processedFrames, 8);
    // Zero frames, a negative count and null outputs are each stopped before the override, so the
    // frame count stays at the 8 from the real block.
    record->processReplacing(record, nullptr, outputs, 0);
    record->processReplacing(record, nullptr, outputs, -5);
    record->processReplacing(record, nullptr, nullptr, 8);
    EXPECT_EQ(effect->processedFrames, 8)
        << "empty blocks and missing outputs never reach the effect";
}

TEST_F(AudioEffectTest, EntryPointsTolerateARecordWithoutObject)
{
    // A copy of the record with a null object checks that every entry point tests the object
    // before calling through it.
    AEffect orphan = *record;
    orphan.object = nullptr;
    EXPECT_EQ(orphan.dispatcher(&orphan, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(orphan.getParameter(&orphan, 0), 0.0f);
    orphan.setParameter(&orphan, 0, 1.0f);
    // The index keeps its initial -1, so the orphaned set never reached the live effect behind the
    // original record.
    EXPECT_EQ(effect->lastParamIndex, -1);
}

TEST_F(AudioEffectTest, CloseDeletesTheObjectAndAnswersOne)
{
    bool destroyed = false;
    // The test does not delete this effect. effClose has to delete it, which the probe's
    // destructor reports through the flag.
    auto* closing = new ProbeEffect(FakeHost::callback, &destroyed);
    AEffect* closingRecord = closing->getAeffect();
    EXPECT_EQ(dispatch(closingRecord, effClose), 1);
    EXPECT_TRUE(destroyed);
}

TEST_F(AudioEffectTest, SetProgramAcceptsOnlyExistingPrograms)
{
    struct Case {
        VstIntPtr value;
        VstInt32 expected;
    };
    // Cases run in order and the program carries over between them. 1 is taken. -1 and kPrograms
    // are refused and leave 1. 2 is taken. 1<<40 is refused and leaves 2. 0 is taken.
    const Case cases[] = {
        {1, 1}, {-1, 1}, {ProbeEffect::kPrograms, 1}, {2, 2}, {VstIntPtr{1} << 40, 2}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(dispatch(record, effSetProgram, 0, c.value), 0);
        EXPECT_EQ(dispatch(record, effGetProgram), c.expected) << "value " << c.value;
    }
}

TEST_F(AudioEffectTest, LifecycleOpcodes)
{
    EXPECT_EQ(dispatch(record, effOpen), 0);
    // A mains value of 1 resumes and 0 suspends. The sample rate arrives in the float argument and
    // the block size in value.
    EXPECT_EQ(dispatch(record, effMainsChanged, 0, 1), 0);
    EXPECT_EQ(dispatch(record, effMainsChanged, 0, 0), 0);
    EXPECT_EQ(dispatch(record, effSetSampleRate, 0, 0, nullptr, 48000.0f), 0);
    EXPECT_EQ(dispatch(record, effSetBlockSize, 0, 256), 0);
    EXPECT_EQ(effect->opens, 1);
    EXPECT_EQ(effect->resumes, 1);
    EXPECT_EQ(effect->suspends, 1);
    EXPECT_EQ(effect->getSampleRate(), 48000.0f);
    EXPECT_EQ(effect->getBlockSize(), 256);
}

TEST_F(AudioEffectTest, IdentifyAndUnknownOpcodes)
{
    // effIdentify gives the same code whatever arguments come with it.
    EXPECT_EQ(dispatch(record, effIdentify, 7, 9, &host, 1.0f),
              vst::fourCharCode('N', 'v', 'E', 'f'));
    for (VstInt32 opcode :
         std::initializer_list<VstInt32>{effGetVu, effEditDraw, effEditMouse, effEditKey,
                                         effEditTop, effEditSleep, 80, 1000, -1})
        EXPECT_EQ(dispatch(record, opcode, 1, 1, &host, 1.0f), 0) << "opcode " << opcode;
}

// Every text the host reads is cut to its published limit, terminator
// included, and nothing beyond the limit in the host's buffer is touched.
TEST_F(AudioEffectTest, TextsAreCutToTheirPublishedLimits)
{
    struct Case {
        VstInt32 opcode;
        size_t limit;
    };
    // Each limit counts the terminator. For effGetParamName, with a limit of 8, the text is 7
    // characters long and buffer[8] is still '#'.
    const Case cases[] = {
        {effGetProgramName, 24},  {effGetParamLabel, 8},          {effGetParamDisplay, 8},
        {effGetParamName, 8},     {effGetProgramNameIndexed, 24}, {effGetEffectName, 32},
        {effGetVendorString, 64}, {effGetProductString, 64},
    };
    for (const Case& c : cases) {
        // At 300 bytes the buffer is larger than any limit, so writing past a limit shows as a
        // changed '#' instead of running off the buffer.
        char buffer[300];
        std::memset(buffer, '#', sizeof(buffer));
        dispatch(record, c.opcode, 0, 0, buffer);
        EXPECT_EQ(std::strlen(buffer), c.limit - 1) << "opcode " << c.opcode;
        EXPECT_EQ(buffer[c.limit], '#') << "opcode " << c.opcode << " wrote past its limit";
    }
}

TEST_F(AudioEffectTest, ShortTextsArriveWhole)
{
    effect->text = "Cutoff";
    char buffer[8];
    // "Cutoff" and its terminator fit in the 8 bytes, so nothing is cut. The index 3 is passed
    // through to the override.
    dispatch(record, effGetParamName, 3, 0, buffer);
    EXPECT_STREQ(buffer, "Cutoff");
    EXPECT_EQ(effect->lastTextIndex, 3);
}

TEST_F(AudioEffectTest, NullPointersReachNoOverride)
{
    // A value of 10 goes with each null pointer, so the chunk opcodes would see a plausible size
    // if the pointer were not checked first.
    for (VstInt32 opcode : std::initializer_list<VstInt32>{
             effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName,
             effSetProgramName, effGetChunk, effSetChunk, effEditGetRect})
        EXPECT_EQ(dispatch(record, opcode, 0, 10, nullptr), 0) << "opcode " << opcode;
    EXPECT_EQ(effect->lastTextIndex, -1);
    EXPECT_EQ(effect->setChunkCalls, 0);
    EXPECT_TRUE(effect->programName.empty());
}

TEST_F(AudioEffectTest, SetProgramNameHandsTheTextOver)
{
    char name[] = "Warm Pad";
    dispatch(record, effSetProgramName, 0, 0, name);
    EXPECT_EQ(effect->programName, "Warm Pad");
}

TEST_F(AudioEffectTest, GetChunkHandsOutTheEffectsData)
{
    char state[] = "state";
    effect->chunkData = state;
    effect->chunkSize = 5;
    void* data = nullptr;
    // Index 1 asks for one program and 0 for the whole bank. The answer is the size, and the
    // returned pointer is the effect's own buffer.
    EXPECT_EQ(dispatch(record, effGetChunk, 1, 0, &data), 5);
    EXPECT_EQ(data, state);
    EXPECT_TRUE(effect->lastChunkWasPreset);
    EXPECT_EQ(dispatch(record, effGetChunk, 0, 0, &data), 5);
    EXPECT_FALSE(effect->lastChunkWasPreset);
}

TEST_F(AudioEffectTest, GetChunkAnswersZeroForNoData)
{
    struct Case {
        void* data;
        VstInt32 size;
    };
    char state[] = "state";
    // A null buffer, a zero size and a negative size are each treated as having no data.
    const Case cases[] = {{nullptr, 5}, {state, 0}, {state, -3}};
    for (const Case& c : cases) {
        effect->chunkData = c.data;
        effect->chunkSize = c.size;
        // The out pointer starts non-null, so finding nullptr afterwards proves the base cleared
        // it.
        void* data = &host;
        EXPECT_EQ(dispatch(record, effGetChunk, 0, 0, &data), 0);
        EXPECT_EQ(data, nullptr);
    }
}

TEST_F(AudioEffectTest, SetChunkRefusesSizesNoChunkCanHave)
{
    char state[] = "state";
    // 1<<32 does not fit a 32-bit size, so it is refused along with 0 and -1 before the override
    // is called.
    for (VstIntPtr size : {VstIntPtr{0}, VstIntPtr{-1}, VstIntPtr{1} << 32})
        EXPECT_EQ(dispatch(record, effSetChunk, 0, size, state), 0) << "size " << size;
    EXPECT_EQ(effect->setChunkCalls, 0);
    EXPECT_EQ(dispatch(record, effSetChunk, 1, 5, state), 1);
    EXPECT_EQ(effect->lastSetChunkData, state);
    EXPECT_EQ(effect->lastSetChunkSize, 5);
    EXPECT_TRUE(effect->lastChunkWasPreset);
}

TEST_F(AudioEffectTest, EditorOpcodesWithoutEditorAnswerZero)
{
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(record, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(dispatch(record, effEditOpen, 0, 0, &host), 0);
    EXPECT_EQ(dispatch(record, effEditIdle), 0);
    EXPECT_EQ(dispatch(record, effEditClose), 0);
    EXPECT_EQ(dispatch(record, effEditKeyDown, 'a', VKEY_SPACE), 0);
    // Without an editor the has-editor flag stays clear, so a host sees no editor.
    EXPECT_FALSE(effect->hasFlag(effFlagsHasEditor));
}

TEST_F(AudioEffectTest, EditorOpcodesReachTheEditor)
{
    // The effect takes ownership of the editor, so the test never deletes it.
    auto* editor = new ProbeEditor(effect);
    effect->setEditor(editor);
    EXPECT_TRUE(effect->hasFlag(effFlagsHasEditor));
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(record, effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 1000);
    EXPECT_EQ(dispatch(record, effEditOpen, 0, 0, &host), 1);
    EXPECT_TRUE(editor->isOpen());
    dispatch(record, effEditIdle);
    EXPECT_EQ(editor->idles, 1);
    // The character comes in index, the virtual key in value and the modifiers in opt. Here 8.0f
    // arrives as MODIFIER_CONTROL, and 1.0f below arrives as MODIFIER_SHIFT.
    EXPECT_EQ(dispatch(record, effEditKeyDown, 'a', VKEY_RETURN, nullptr, 8.0f), 1);
    EXPECT_EQ(editor->lastKey.character, 'a');
    EXPECT_EQ(editor->lastKey.virt, VKEY_RETURN);
    EXPECT_EQ(editor->lastKey.modifier, MODIFIER_CONTROL);
    // A key release and the knob mode reach the editor and are answered
    // with 0 even when the editor says it used them.
    EXPECT_EQ(dispatch(record, effEditKeyUp, 'b', VKEY_ESCAPE, nullptr, 1.0f), 0);
    EXPECT_EQ(editor->lastKeyUp.character, 'b');
    EXPECT_EQ(editor->lastKeyUp.virt, VKEY_ESCAPE);
    EXPECT_EQ(editor->lastKeyUp.modifier, MODIFIER_SHIFT);
    EXPECT_EQ(dispatch(record, effSetEditKnobMode, 0, 2), 0);
    EXPECT_EQ(editor->knobMode, 2);
    dispatch(record, effEditClose);
    EXPECT_FALSE(editor->isOpen());
}

TEST_F(AudioEffectTest, KeyWithModifiersThatAreNoByteIsIgnored)
{
    auto* editor = new ProbeEditor(effect);
    effect->setEditor(editor);
    // Negative values, values above 255, NaN and infinity cannot be turned into a modifier byte,
    // so every key is dropped and the character stays 0.
    for (float opt : {-1.0f, 256.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()})
        EXPECT_EQ(dispatch(record, effEditKeyDown, 'a', VKEY_UP, nullptr, opt), 0);
    EXPECT_EQ(editor->lastKey.character, 0);
}

TEST_F(AudioEffectTest, EditorOwnership)
{
    bool firstGone = false;
    bool secondGone = false;
    auto* first = new ProbeEditor(effect, &firstGone);
    effect->setEditor(first);
    // Attaching the editor that is already attached must not delete it. Replacing it with a
    // different one deletes the old editor.
    effect->setEditor(first);
    EXPECT_FALSE(firstGone) << "attaching the same editor again keeps it";
    effect->setEditor(new ProbeEditor(effect, &secondGone));
    EXPECT_TRUE(firstGone) << "a replaced editor is deleted";
    // deleteEditor deletes the current editor, clears the pointer and clears the has-editor flag.
    effect->deleteEditor();
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(effect->getEditor(), nullptr);
    EXPECT_FALSE(effect->hasFlag(effFlagsHasEditor));
}

TEST_F(AudioEffectTest, DestructorDeletesTheEditor)
{
    bool editorGone = false;
    effect->setEditor(new ProbeEditor(effect, &editorGone));
    // The effect is deleted here, and the pointer is cleared so the fixture's destructor skips it.
    delete effect;
    effect = nullptr;
    EXPECT_TRUE(editorGone);
}

TEST_F(AudioEffectTest, SetParameterAutomatedTellsTheHost)
{
    // The value is set on the effect first and then reported to the host, with the index in index
    // and the value in opt.
    effect->setParameterAutomated(3, 0.75f);
    EXPECT_EQ(effect->lastParamIndex, 3);
    const FakeHost::Call* call = host.last(audioMasterAutomate);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->effect, record);
    EXPECT_EQ(call->index, 3);
    EXPECT_EQ(call->opt, 0.75f);
}

TEST_F(AudioEffectTest, HostQueriesOfTheBase)
{
    // The fake host answers 0 until told otherwise, and the base reports that as version 1.
    EXPECT_EQ(effect->getMasterVersion(), 1) << "a host answering 0 counts as version 1";
    host.answers[audioMasterVersion] = 2400;
    EXPECT_EQ(effect->getMasterVersion(), 2400);
    host.answers[audioMasterCurrentId] = 77;
    EXPECT_EQ(effect->getCurrentUniqueId(), 77);
    effect->masterIdle();
    EXPECT_EQ(host.count(audioMasterIdle), 1);

    // The host's answer is inverted, so 0 means connected. The value argument marks the direction:
    // 0 for an input here and 1 for the output below.
    EXPECT_TRUE(effect->isInputConnected(1)) << "the host's 0 means connected";
    EXPECT_EQ(host.last(audioMasterPinConnected)->index, 1);
    EXPECT_EQ(host.last(audioMasterPinConnected)->value, 0);
    host.answers[audioMasterPinConnected] = 1;
    EXPECT_FALSE(effect->isOutputConnected(0));
    EXPECT_EQ(host.last(audioMasterPinConnected)->value, 1);
}

TEST(AudioEffectWithoutHost, QueriesAnswerTheirDefaults)
{
    ProbeEffect effect(nullptr);
    EXPECT_EQ(effect.getMasterVersion(), 1);
    EXPECT_EQ(effect.getCurrentUniqueId(), 0);
    // With no host, the base reports pins as not connected, unlike the live host's 0, which counts
    // as connected.
    EXPECT_FALSE(effect.isInputConnected(0));
    EXPECT_FALSE(effect.isOutputConnected(0));
    effect.masterIdle();
    // The parameter is still set even though there is no host to tell.
    effect.setParameterAutomated(1, 0.5f);
    EXPECT_EQ(effect.lastParamIndex, 1);
}

TEST(AudioEffectDisplayHelpers, RenderAndCut)
{
    ProbeEffect effect(nullptr);
    char text[32];
    // Zero and negative gains become "-oo". 1.0 gives 0 dB, and 0.1 gives -20 dB. With room, the
    // output uses 8 characters.
    effect.dB2string(0.0f, text, sizeof(text));
    EXPECT_STREQ(text, "-oo");
    effect.dB2string(-1.0f, text, sizeof(text));
    EXPECT_STREQ(text, "-oo");
    effect.dB2string(1.0f, text, sizeof(text));
    EXPECT_STREQ(text, "0.000000");
    effect.dB2string(0.1f, text, sizeof(text));
    EXPECT_STREQ(text, "-20.0000");
    // At kVstMaxParamStrLen the same value is cut to 7 characters plus the terminator.
    effect.dB2string(0.1f, text, kVstMaxParamStrLen);
    EXPECT_STREQ(text, "-20.000");

    effect.setSampleRate(48000.0f);
    // The value counts samples. At 48000 Hz, 480 samples make 100 Hz and 4800 samples make 100 ms.
    // A value of 0 gives 0 rather than a division by zero.
    effect.Hz2string(480.0f, text, sizeof(text));
    EXPECT_STREQ(text, "100.0000");
    effect.Hz2string(0.0f, text, sizeof(text));
    EXPECT_STREQ(text, "0.000000");
    effect.ms2string(4800.0f, text, sizeof(text));
    EXPECT_STREQ(text, "100.0000");

    effect.int2string(100000000, text, sizeof(text));
    EXPECT_STREQ(text, "Huge!");
    // A size of 3 leaves room for two characters, so -42 becomes "-4".
    effect.int2string(-42, text, 3);
    EXPECT_STREQ(text, "-4");
}

} // namespace

} // namespace AudioEffect_test
