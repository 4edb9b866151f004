/*
 * Drives the VST 2.4 extension layer through a probe effect whose callback points at a fake host
 * that records every call and answers per opcode, with no answer set meaning 0. The tests check
 * what the base answers for opcodes a plug-in leaves alone, how it checks host pointers and text
 * limits, and how its host queries pass arguments out and turn the answers into results. A second
 * group builds the effect with no callback at all, where each query has to fall back to a default.
 */
#include "FakeHost.h"
#include "ProbeEffect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace AudioEffectX_test {

namespace {

using vsttest::FakeHost;
using vsttest::ProbeEffect;

// Forwards to the record's own dispatcher, as a host would. Unused arguments default to zero so
// each call names only what its opcode reads.
VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr, float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// Members are built in declaration order, so the record is taken from the effect only after the
// effect exists.
class AudioEffectXTest : public ::testing::Test {
protected:
    FakeHost host;
    ProbeEffect effect{FakeHost::callback};
    AEffect* record = effect.getAeffect();
};

// What the base answers for the opcodes a plug-in does not override.
TEST_F(AudioEffectXTest, BaseAnswers)
{
    struct Case {
        VstInt32 opcode;
        VstIntPtr value;
        VstIntPtr expected;
    };
    // The value column goes into the value argument. Only effSetTotalSampleToProcess echoes it
    // back, here 12345.
    const Case cases[] = {
        {effGetVstVersion, 0, 2400},
        {effGetCurrentMidiProgram, 0, -1},
        {effSetTotalSampleToProcess, 12345, 12345},
        {effGetPlugCategory, 0, kPlugCategUnknown},
        {effString2Parameter, 0, 0},
        {effSetBypass, 1, 0},
        {effGetVendorVersion, 0, 0},
        {effGetTailSize, 0, 0},
        {effStartProcess, 0, 0},
        {effStopProcess, 0, 0},
        {effSetProcessPrecision, kVstProcessPrecision64, 0},
        {effGetNumMidiInputChannels, 0, 0},
        {effGetNumMidiOutputChannels, 0, 0},
        {effBeginSetProgram, 0, 0},
        {effEndSetProgram, 0, 0},
        {effGetMidiKeyName, 0, 0},
        {effHasMidiProgramsChanged, 0, 0},
        {effOfflineNotify, 0, 0},
        {effVendorSpecific, 0, 0},
        {effGetOutputProperties, 0, 0},
        // deprecated opcodes are not dispatched
        {effGetNumProgramCategories, 0, 0},
        {effCopyProgram, 1, 0},
        {effConnectInput, 1, 0},
        {effGetCurrentPosition, 0, 0},
        {effSetBlockSizeAndSampleRate, 512, 0},
        {effGetErrorText, 0, 0},
        {effIdle, 0, 0},
        {effKeysRequired, 0, 0},
    };
    // Every opcode gets a zeroed 256-byte buffer as its pointer, so opcodes that read or write
    // text through it have somewhere valid to do so.
    char scratch[256] = {};
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(record, c.opcode, 0, c.value, scratch), c.expected)
            << "opcode " << c.opcode;
}

TEST_F(AudioEffectXTest, CategoryFollowsTheSynthFlag)
{
    // Toggling the flag back and forth shows the category is read at each dispatch, not fixed when
    // the effect is built.
    effect.isSynth(true);
    EXPECT_EQ(dispatch(record, effGetPlugCategory), kPlugCategSynth);
    effect.isSynth(false);
    EXPECT_EQ(dispatch(record, effGetPlugCategory), kPlugCategUnknown);
}

TEST_F(AudioEffectXTest, CanBeAutomatedCoversExistingParameters)
{
    // Valid indices run from 0 to kParams - 1. Both kParams and -1 fall outside that range and
    // answer 0.
    EXPECT_EQ(dispatch(record, effCanBeAutomated, 0), 1);
    EXPECT_EQ(dispatch(record, effCanBeAutomated, ProbeEffect::kParams - 1), 1);
    EXPECT_EQ(dispatch(record, effCanBeAutomated, ProbeEffect::kParams), 0);
    EXPECT_EQ(dispatch(record, effCanBeAutomated, -1), 0);
}

TEST_F(AudioEffectXTest, CanDoWithoutTextAnswersDontKnow)
{
    // The MIDI answer is set to yes first, so the 0 for a null text can only come from the pointer
    // check.
    effect.canDoMidiAnswer = 1;
    EXPECT_EQ(dispatch(record, effCanDo, 0, 0, nullptr), 0);
    char text[] = "receiveVstMidiEvent";
    EXPECT_EQ(dispatch(record, effCanDo, 0, 0, text), 1);
}

TEST_F(AudioEffectXTest, ResumeAsksForMidiOnlyWhenTheEffectTakesIt)
{
    // A mains value of 1 is a resume. Host call counts add up across the three resumes, so the
    // total of 2 at the end means the first resume asked nothing.
    dispatch(record, effMainsChanged, 0, 1);
    EXPECT_EQ(host.count(audioMasterWantMidi), 0) << "neither a synth nor a MIDI receiver";

    effect.canDoMidiAnswer = 1;
    dispatch(record, effMainsChanged, 0, 1);
    ASSERT_EQ(host.count(audioMasterWantMidi), 1) << "an effect that receives MIDI asks for it";
    EXPECT_EQ(host.last(audioMasterWantMidi)->value, 1);

    // The MIDI answer is turned back to no, so the last request can come from the synth flag
    // alone.
    effect.canDoMidiAnswer = -1;
    effect.isSynth(true);
    dispatch(record, effMainsChanged, 0, 1);
    EXPECT_EQ(host.count(audioMasterWantMidi), 2) << "a synth asks for MIDI";
}

TEST_F(AudioEffectXTest, ProcessEventsNeedsABlock)
{
    EXPECT_EQ(dispatch(record, effProcessEvents, 0, 0, nullptr), 0);
}

TEST_F(AudioEffectXTest, PinPropertiesReachTheHostTerminated)
{
    VstPinProperties pin;
    // Filling the record with '#' makes every byte the base leaves alone visible. A label whose
    // length is its size minus 1 is filled right up to a terminator in its last byte.
    std::memset(&pin, '#', sizeof(pin));
    EXPECT_EQ(dispatch(record, effGetInputProperties, 0, 0, &pin), 1);
    EXPECT_EQ(std::strlen(pin.label), sizeof(pin.label) - 1);
    EXPECT_EQ(std::strlen(pin.shortLabel), sizeof(pin.shortLabel) - 1);
    EXPECT_EQ(pin.flags, kVstPinIsActive);
    EXPECT_EQ(pin.future[0], 0) << "the host receives the zeroed record, not its own bytes";

    VstPinProperties untouched;
    std::memset(&untouched, '#', sizeof(untouched));
    EXPECT_EQ(dispatch(record, effGetOutputProperties, 0, 0, &untouched), 0);
    // Four '#' bytes (0x23 each) read as one 32-bit value give 0x23232323, so the refused query
    // left the flags field as it was.
    EXPECT_EQ(untouched.flags, 0x23232323) << "a refused pin leaves the host's record alone";
    EXPECT_EQ(dispatch(record, effGetInputProperties, 0, 0, nullptr), 0);
}

TEST_F(AudioEffectXTest, SpeakerArrangementOpcodesCheckTheirPointers)
{
    VstSpeakerArrangement dummy{};
    VstSpeakerArrangement* in = &dummy;
    VstSpeakerArrangement* out = &dummy;
    // The out pointer travels through ptr and the in pointer through value as an integer. This
    // call and the next each leave one of them missing; the third gives both, and the base clears
    // both to nullptr.
    EXPECT_EQ(dispatch(record, effGetSpeakerArrangement, 0, 0, &out), 0);
    EXPECT_EQ(
        dispatch(record, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), nullptr),
        0);
    EXPECT_EQ(dispatch(record, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out),
              0);
    EXPECT_EQ(in, nullptr) << "the base has no arrangements to hand out";
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(dispatch(record, effSetSpeakerArrangement, 0, 0, nullptr), 0);
}

TEST_F(AudioEffectXTest, HostQueriesPassTheirArguments)
{
    host.answers[audioMasterSizeWindow] = 1;
    EXPECT_TRUE(effect.sizeWindow(1000, 400));
    EXPECT_EQ(host.last(audioMasterSizeWindow)->index, 1000);
    EXPECT_EQ(host.last(audioMasterSizeWindow)->value, 400);

    host.answers[audioMasterBeginEdit] = 1;
    EXPECT_TRUE(effect.beginEdit(5));
    EXPECT_EQ(host.last(audioMasterBeginEdit)->index, 5);
    // Only begin-edit was given an answer, so end-edit gets the fake host's 0.
    EXPECT_FALSE(effect.endEdit(5)) << "the host answered 0";

    host.answers[audioMasterCanDo] = -1;
    char sizeWindow[] = "sizeWindow";
    // The host's -1 becomes 1, so canHostDo answers 1 for any non-zero host answer.
    EXPECT_EQ(effect.canHostDo(sizeWindow), 1) << "any non-zero answer counts as yes";
    EXPECT_EQ(host.last(audioMasterCanDo)->ptr, sizeWindow);
    EXPECT_EQ(effect.canHostDo(nullptr), 0);

    VstTimeInfo info{};
    // The host returns the time record's address as an integer, and the mask of wanted fields goes
    // out in the value argument.
    host.answers[audioMasterGetTime] = reinterpret_cast<VstIntPtr>(&info);
    EXPECT_EQ(effect.getTimeInfo(kVstTempoValid), &info);
    EXPECT_EQ(host.last(audioMasterGetTime)->value, kVstTempoValid);

    EXPECT_FALSE(effect.openFileSelector(nullptr));
    // With a null selector the call returns false before the host is asked.
    EXPECT_EQ(host.count(audioMasterOpenFileSelector), 0);

    host.answers[audioMasterIOChanged] = 1;
    EXPECT_TRUE(effect.ioChanged());
    host.answers[audioMasterUpdateDisplay] = 1;
    EXPECT_TRUE(effect.updateDisplay());
}

TEST_F(AudioEffectXTest, HostStringsStayInsideTheirLimit)
{
    struct Writer {
        static VstIntPtr callback(AEffect*, VstInt32, VstInt32, VstIntPtr, void* ptr, float)
        {
            // The callback fills the whole buffer up to the limit with 'v' and writes no
            // terminator; text's extra byte holds '#' to show any write past the limit.
            std::memset(ptr, 'v', kVstMaxVendorStrLen); // a host that forgets the terminator
            return 1;
        }
    };
    ProbeEffect writer(Writer::callback);
    char text[kVstMaxVendorStrLen + 1];
    text[kVstMaxVendorStrLen] = '#';
    EXPECT_TRUE(writer.getHostVendorString(text));
    // A length of the limit minus 1 means the base writes its own terminator into the buffer's
    // last byte.
    EXPECT_EQ(std::strlen(text), static_cast<size_t>(kVstMaxVendorStrLen - 1));
    EXPECT_TRUE(writer.getHostProductString(text));
    EXPECT_EQ(std::strlen(text), static_cast<size_t>(kVstMaxProductStrLen - 1));
}

TEST_F(AudioEffectXTest, UpdateSampleRateAndBlockSizeKeepValuesOnNoAnswer)
{
    effect.setBlockSizeAndSampleRate(512, 48000.0f);
    EXPECT_EQ(effect.updateSampleRate(), 48000.0);
    EXPECT_EQ(effect.updateBlockSize(), 512);
    // A host answer of -5 is ignored and the stored values are kept. Positive answers replace them
    // and also change what getSampleRate reports.
    host.answers[audioMasterGetSampleRate] = -5;
    host.answers[audioMasterGetBlockSize] = -5;
    EXPECT_EQ(effect.updateSampleRate(), 48000.0);
    EXPECT_EQ(effect.updateBlockSize(), 512);
    host.answers[audioMasterGetSampleRate] = 96000;
    host.answers[audioMasterGetBlockSize] = 64;
    EXPECT_EQ(effect.updateSampleRate(), 96000.0);
    EXPECT_EQ(effect.updateBlockSize(), 64);
    EXPECT_EQ(effect.getSampleRate(), 96000.0f);
}

TEST(AudioEffectXWithoutHost, QueriesAnswerTheirDefaults)
{
    // A null callback means no host exists to ask, so every query below has to answer from its
    // default.
    ProbeEffect effect(nullptr);
    char text[kVstMaxVendorStrLen] = "old";
    EXPECT_EQ(effect.getTimeInfo(0), nullptr);
    EXPECT_FALSE(effect.getHostProductString(text));
    // The failed query also clears the caller's text, so the old "old" is gone.
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(effect.getHostVendorString(text));
    EXPECT_EQ(effect.getHostVendorVersion(), 0);
    EXPECT_EQ(effect.getHostLanguage(), 0);
    EXPECT_EQ(effect.getDirectory(), nullptr);
    EXPECT_FALSE(effect.sizeWindow(10, 10));
    EXPECT_FALSE(effect.beginEdit(0));
    EXPECT_FALSE(effect.endEdit(0));
    EXPECT_FALSE(effect.ioChanged());
    EXPECT_FALSE(effect.updateDisplay());
    EXPECT_EQ(effect.getCurrentProcessLevel(), 0);
    EXPECT_EQ(effect.getAutomationState(), 0);
    EXPECT_EQ(effect.updateSampleRate(), 44100.0);
    EXPECT_EQ(effect.updateBlockSize(), 1024);
    effect.isSynth(true);
    // The resume has nobody to ask for MIDI even though the effect is a synth; the test passes as
    // long as nothing is called.
    effect.resume(); // asks nobody
}

} // namespace

} // namespace AudioEffectX_test
