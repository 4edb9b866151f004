// MIDI input: events to the modules that take MIDI, bank select, parameter
// events, and the kinds that are ignored.

#include "StartupFixture.h"
#include "TraceCapture.h"

#include "engine/AM_MidiEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace AM_AudioManMidi_test {

namespace {

using namespace enginetest;

// Resets the process-wide state, builds a started engine, resets it and zeroes the MIDI activity.
// Every test therefore starts from the same quiet state.
class MidiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataRoot::resetProcessState();
        engine = makeStartupEngine(0);
        engine->reset();
        activity() = 0.0f;
    }

    // Gives a reference to the engine's MIDI activity value, so the tests can both read it and
    // clear it.
    float& activity() { return *engine->getMidiActivityAddress(); }

    std::unique_ptr<StartupAudioMan> engine;
};

// Each of the seven kinds is passed unchanged to both AccessModules, in the order sent, at frames
// 3 to 9. Any one of them sets the activity to 1.0.
TEST_F(MidiTest, ForwardedKindsReachEveryModuleThatTakesMidi)
{
    const int32_t kinds[] = {
        AM_MidiEvent::kNote,      AM_MidiEvent::kPitchWheel,  AM_MidiEvent::kModulationWheel,
        AM_MidiEvent::kPressure,  AM_MidiEvent::kAllNotesOff, AM_MidiEvent::kSustain,
        AM_MidiEvent::kController};
    uint32_t frame = 3;
    for (int32_t kind : kinds)
        engine->midiEvent(kind, 5, 0.25f, 96.0f, frame++);
    EXPECT_EQ(activity(), 1.0f);
    for (const AccessModule* module : {engine->first, engine->second}) {
        ASSERT_EQ(module->eventCount, std::size(kinds));
        for (size_t i = 0; i < std::size(kinds); ++i) {
            const AccessModule::MidiRecord& e = module->events[i];
            EXPECT_EQ(e.kind, kinds[i]);
            EXPECT_EQ(e.number, 5);
            EXPECT_EQ(e.value, 0.25f);
            EXPECT_EQ(e.extra, 96.0f);
            EXPECT_EQ(e.frame, 3 + i);
        }
    }
}

// Kinds 5, 8, 10, -1 and 1000 leave no trace at all: no events, no activity, no bank change and
// the same chunk text.
TEST_F(MidiTest, IgnoredKindsChangeNothingNotEvenTheActivity)
{
    const std::string before = engine->chunkText();
    for (int32_t kind : {5, 8, 10, -1, 1000})
        engine->midiEvent(kind, 0, 1.0f, 1.0f, 0);
    EXPECT_EQ(engine->first->eventCount, 0u);
    EXPECT_EQ(activity(), 0.0f);
    EXPECT_EQ(engine->getCurrentMidiBank(), 0);
    EXPECT_EQ(engine->chunkText(), before);
}

// The edge cases show the value is scaled by 127, rounded and clamped. For example, 0.5 gives
// 63.5, which rounds to 64; 2.0 and +infinity give 127; and negatives, -infinity and NaN give 0.
TEST_F(MidiTest, BankSelectRoundsTheControllerValue)
{
    testsupport::TraceCapture trace;
    // Every step from 0 to kControllerMax must come back as exactly that bank number.
    for (int32_t d = 0; d <= AM_MidiEvent::kControllerMax; ++d) {
        engine->midiEvent(AM_MidiEvent::kController, AM_MidiEvent::kBankSelectController,
                          static_cast<float>(d) * 0.007874016f, 0.0f, 0);
        ASSERT_EQ(engine->getCurrentMidiBank(), d) << "controller value " << d;
    }
    struct Case {
        float value;
        int32_t bank;
    };
    const Case edges[] = {{1.0f, 127},    {0.5f, 64},
                          {0.0f, 0},      {-0.1f, 0},
                          {2.0f, 127},    {std::numeric_limits<float>::quiet_NaN(), 0},
                          {-INFINITY, 0}, {INFINITY, 127}};
    for (const Case& c : edges) {
        engine->midiEvent(AM_MidiEvent::kController, 0, c.value, 0.0f, 0);
        EXPECT_EQ(engine->getCurrentMidiBank(), c.bank) << c.value;
    }
}

// A value of 3/127 on controller 0 selects bank 3 and is traced once. Controller 32 leaves the
// bank alone. Both events still reach the module, so its count is 2.
TEST_F(MidiTest, BankSelectIsTracedAndForwardedOtherControllersKeepTheBank)
{
    testsupport::TraceCapture trace;
    engine->midiEvent(AM_MidiEvent::kController, 0, 3.0f / 127.0f, 0.0f, 0);
    engine->midiEvent(AM_MidiEvent::kController, 32, 1.0f, 0.0f, 0);
    EXPECT_EQ(engine->getCurrentMidiBank(), 3);
    EXPECT_EQ(trace.count("MidiBankSelect 3\n"), 1);
    EXPECT_EQ(trace.count("MidiBankSelect"), 1);
    EXPECT_EQ(engine->first->eventCount, 2u);
}

// A parameter event is clamped, here from 99 to 3.0. It is queued for the next block and is
// neither forwarded to the module nor counted as MIDI activity.
TEST_F(MidiTest, ParameterEventsAreClampedAndQueuedNotForwarded)
{
    const int32_t gain = engine->id("AM1", "Gain");
    engine->first->gain = -0.5f;
    engine->midiEvent(AM_MidiEvent::kParameter, gain, 99.0f, 0.0f, 0);
    EXPECT_EQ(engine->getParameter(gain, false), 3.0f);
    EXPECT_EQ(engine->first->gain, -0.5f) << "written by the next block, not at once";
    EXPECT_EQ(engine->first->eventCount, 0u);
    EXPECT_EQ(activity(), 0.0f);

    float out[2][64] = {};
    // Running one host block applies the queued value to the module.
    runHostBlock(*engine, 64, nullptr, nullptr, out[0], out[1]);
    EXPECT_EQ(engine->first->gain, 3.0f);
}

// Without banks, selectProgram returns false, leaves the name buffer untouched and writes no
// trace.
TEST_F(MidiTest, ProgramChangeWithoutBanksFailsSilently)
{
    testsupport::TraceCapture trace;
    char name[AM_AudioMan::kProgramNameBytes] = "unchanged";
    EXPECT_FALSE(engine->selectProgram(0, name));
    EXPECT_STREQ(name, "unchanged");
    EXPECT_EQ(trace.text(), "");
}

} // namespace

} // namespace AM_AudioManMidi_test
