// The monophonic modes: mono with and without the retrigger word, legato,
// and duo.

#include "VoiceRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace AM_VoiceCircuitMono_test {

namespace {

using namespace voicetest;

// Sets the mode with drift at 0 so pitches stay exact, runs one block to apply it, then clears the
// probe so the switch's own events and messages stay out of each test's counts.
void makeMode(VoiceRig& rig, int32_t mode)
{
    rig.set(P::k_pMode, static_cast<float>(mode));
    rig.set(P::k_pDrift, 0);
    rig.run();
    rig.probe->clear();
}

// Keeps the event types in recorded order so a test can check a whole sequence with one
// expectation.
std::vector<int32_t> typesOf(const VoiceProbe& probe)
{
    std::vector<int32_t> types;
    for (const auto& e : probe.events)
        types.push_back(e.type);
    return types;
}

TEST(AM_VoiceCircuitMono, WithoutRetriggerSuccessiveNotesTakeTheNextVoiceAndThePreviousFades)
{
    VoiceRig rig;
    makeMode(rig, P::k_modeMono);
    // The mono mode installs processMono as the routine of child record 1.
    ASSERT_EQ(rig.mainCircuit()->getChildRecord(1)->routine, &P::processMono);
    rig.note(60);
    rig.run();
    rig.note(62);
    rig.run();
    rig.note(64);
    rig.run();
    // Without the retrigger word each new key takes the next voice index (1, 2, 3), and the voice
    // it replaces gets a fast fade rather than a note-off: two fades for three notes, since the
    // newest still plays.
    const auto ons = rig.probe->eventsOf(kOn);
    ASSERT_EQ(ons.size(), 3u);
    EXPECT_EQ(ons[0].voice, 1);
    EXPECT_EQ(ons[1].voice, 2);
    EXPECT_EQ(ons[2].voice, 3);
    const auto fades = rig.probe->eventsOf(kFast);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[0].voice, 1);
    EXPECT_EQ(fades[1].voice, 2);
    // The faded voices end within 31 units.
    rig.run(8);
    EXPECT_EQ(rig.voice(1).state, k_voiceIdle);
    EXPECT_EQ(rig.voice(2).state, k_voiceIdle);
    EXPECT_EQ(rig.voice(3).state, k_voicePlaying);
}

TEST(AM_VoiceCircuitMono, TheNewestKeySoundsAndAReleaseReturnsToTheLatestHeldKey)
{
    VoiceRig rig;
    makeMode(rig, P::k_modeMono);
    rig.note(57, 90);
    rig.run();
    rig.note(60, 100);
    rig.run();
    rig.note(59, 110);
    rig.run();
    rig.off(60); // does not sound: nothing happens
    rig.run();
    // Still three note-ons: releasing the non-sounding key 60 changed nothing.
    EXPECT_EQ(rig.probe->eventsOf(kOn).size(), 3u);
    // Releasing the sounding key falls back to 57, the latest key still held, and restarts it with
    // 57's own stored velocity, 90/127.
    rig.off(59);
    rig.run();
    const auto ons = rig.probe->eventsOf(kOn);
    ASSERT_EQ(ons.size(), 4u);
    EXPECT_EQ(ons[3].pitch, 57.0f);
    EXPECT_FLOAT_EQ(ons[3].velocity, 90.0f / 127.0f);
    // The final release gives a single note-off, on the voice that took the return to 57.
    rig.off(57);
    rig.run();
    ASSERT_EQ(rig.probe->eventsOf(kOff).size(), 1u);
    EXPECT_EQ(rig.probe->eventsOf(kOff)[0].voice, ons[3].voice);
}

TEST(AM_VoiceCircuitMono, SilenceIsAnnouncedOnceTheLastKeyIsUpEvenWhileAVoiceStillFades)
{
    VoiceRig rig;
    makeMode(rig, P::k_modeMono);
    rig.note(57);
    rig.run();
    rig.note(60); // voice 1 fades while voice 2 plays
    rig.run();
    // Key 57 is held but silent; 60 is released at frame 16, one unit into the block.
    rig.off(57);
    rig.off(60, 16);
    rig.run();
    // Only the sounding voice gets a note-off, yet silence is announced while voice 1 is still in
    // its stolen fade.
    ASSERT_EQ(rig.probe->eventsOf(kOff).size(), 1u);
    EXPECT_EQ(rig.voice(1).state, k_voiceStolen);
    EXPECT_EQ(rig.probe->messageCount(k_msgFirstVoiceStarted), 1);
    EXPECT_EQ(rig.probe->messageCount(k_msgAllVoicesEnded), 1);
}

TEST(AM_VoiceCircuitMono, WithTheRetriggerWordEveryNotePlaysOnVoiceZero)
{
    // With resetFlag the reset sets the retrigger word, so mono restarts voice 0 instead of moving
    // to the next voice.
    VoiceRig rig(RigOptions{.resetFlag = true});
    makeMode(rig, P::k_modeMono);
    rig.note(57);
    rig.run();
    rig.note(60);
    rig.run();
    rig.off(60);
    rig.run();
    rig.off(57);
    rig.run();
    // The second key retriggers voice 0, releasing it retriggers back to the held 57, and only the
    // final release sends a note-off.
    EXPECT_EQ(typesOf(*rig.probe), (std::vector<int32_t>{kOn, kRetrigger, kRetrigger, kOff}));
    for (const auto& e : rig.probe->events)
        EXPECT_EQ(e.voice, 0);
    // The third event is that return to 57.
    EXPECT_EQ(rig.probe->events[2].pitch, 57.0f);
}

TEST(AM_VoiceCircuitMono, MonoGlidesFromThePresentPitchToEachNewNote)
{
    VoiceRig rig(RigOptions{.resetFlag = true});
    makeMode(rig, P::k_modeMono);
    rig.note(48);
    rig.run();
    // Glide is set after the first note so that note starts without gliding, leaving 48 as the
    // present pitch.
    rig.set(P::k_pGlide, 50.0f);
    rig.run();
    rig.note(60);
    rig.run();
    EXPECT_EQ(rig.voice(0).glideStart[0], 48.0f);
    EXPECT_EQ(rig.voice(0).targetPitch[0], 60.0f);
    // A phase strictly between 0 and 1 after one block means the glide from 48 to 60 is under way
    // but not finished.
    EXPECT_GT(rig.voice(0).glidePhase[0], 0.0f);
    EXPECT_LT(rig.voice(0).glidePhase[0], 1.0f);
}

TEST(AM_VoiceCircuitMono, LegatoMovesTheSoundingVoiceWithoutAVoiceEvent)
{
    // The same legato sequence must hold with and without the retrigger word.
    for (bool retrigger : {false, true}) {
        SCOPED_TRACE(retrigger);
        VoiceRig rig(RigOptions{.resetFlag = retrigger});
        makeMode(rig, P::k_modeLegato);
        rig.set(P::k_pGlide, 50.0f);
        rig.note(57, 80); // no key held: starts with an event, without glide
        rig.run();
        ASSERT_EQ(rig.probe->events.size(), 1u);
        // The voice is read from the event, so the checks hold whichever voice the mode picks.
        const int32_t v = rig.probe->events[0].voice;
        // A glide phase of 1 means no glide is in progress.
        EXPECT_EQ(rig.voice(v).glidePhase[0], 1.0f);

        rig.note(60, 120); // A held: B moves the voice, gliding
        rig.run();
        EXPECT_EQ(rig.probe->events.size(), 1u);
        EXPECT_EQ(rig.voice(v).targetPitch[0], 60.0f);
        EXPECT_EQ(rig.voice(v).glideStart[0], 57.0f);
        EXPECT_LT(rig.voice(v).glidePhase[0], 1.0f);
        EXPECT_FLOAT_EQ(rig.voice(v).velocity, 80.0f / 127.0f); // kept

        rig.off(60); // back to A on the same voice, still no event
        rig.run();
        EXPECT_EQ(rig.probe->events.size(), 1u);
        EXPECT_EQ(rig.voice(v).targetPitch[0], 57.0f);
        EXPECT_FLOAT_EQ(rig.voice(v).velocity, 80.0f / 127.0f);

        // Only releasing the last held key ends the note, with a note-off on the same voice.
        rig.off(57);
        rig.run();
        ASSERT_EQ(rig.probe->events.size(), 2u);
        EXPECT_EQ(rig.probe->events[1].type, kOff);
        EXPECT_EQ(rig.probe->events[1].voice, v);

        rig.note(64); // nothing held: a new note without glide
        rig.run();
        // The new start may be a note-on or a retrigger depending on the word, so both kinds are
        // collected; two starts in all.
        std::vector<VoiceProbe::Event> starts = rig.probe->eventsOf(kOn);
        for (const auto& e : rig.probe->eventsOf(kRetrigger))
            starts.push_back(e);
        ASSERT_EQ(starts.size(), 2u);
        const int32_t w = starts.back().voice;
        EXPECT_EQ(rig.voice(w).glidePhase[0], 1.0f);
        EXPECT_EQ(rig.voice(w).targetPitch[0], 64.0f);
    }
}

// Keys pressed together (a chord, or two keys within one block) while
// nothing sounds: the newest starts, with its own velocity and a voice event,
// whether the voice is fresh or still releasing an earlier note.
TEST(AM_VoiceCircuitMono, KeysPressedTogetherInLegatoStartTheNewestNote)
{
    for (bool retrigger : {false, true}) {
        SCOPED_TRACE(retrigger);
        VoiceRig rig(RigOptions{.resetFlag = retrigger});
        makeMode(rig, P::k_modeLegato);
        // Round 0 starts from a fresh voice; round 1 from the voice still releasing round 0's
        // chord.
        for (int32_t round = 0; round < 2; ++round) {
            SCOPED_TRACE(round); // round 1: the voice is releasing the chord before
            // Cleared each round so the start count covers this round only.
            rig.probe->clear();
            // Three keys in one block: only 60, the newest, starts, with its own velocity 110/127.
            rig.note(48, 90);
            rig.note(55, 100);
            rig.note(60, 110);
            rig.run();
            std::vector<VoiceProbe::Event> starts = rig.probe->eventsOf(kOn);
            for (const auto& e : rig.probe->eventsOf(kRetrigger))
                starts.push_back(e);
            ASSERT_EQ(starts.size(), 1u);
            const int32_t v = starts[0].voice;
            EXPECT_EQ(rig.voice(v).state, k_voicePlaying);
            EXPECT_EQ(rig.voice(v).targetPitch[0], 60.0f);
            EXPECT_FLOAT_EQ(rig.voice(v).velocity, 110.0f / 127.0f);

            rig.note(62, 20); // a key pressed later continues it
            rig.run();
            EXPECT_EQ(rig.probe->eventsOf(kOn).size() + rig.probe->eventsOf(kRetrigger).size(), 1u);
            EXPECT_EQ(rig.voice(v).targetPitch[0], 62.0f);
            // Every key is released so the next round begins with nothing held.
            for (int32_t key : {48, 55, 60, 62})
                rig.off(key);
            rig.run();
        }
    }
}

TEST(AM_VoiceCircuitMono, RepeatedLegatoNotesKeepTheirVelocity)
{
    VoiceRig rig(RigOptions{.resetFlag = true});
    makeMode(rig, P::k_modeLegato);
    rig.note(50, 100);
    rig.run();
    // Twenty more keys each move voice 0 without a new start; velocity 10 never replaces the first
    // note's 100/127.
    for (int32_t i = 0; i < 20; ++i) {
        rig.note(51 + i, 10);
        rig.run();
    }
    EXPECT_FLOAT_EQ(rig.voice(0).velocity, 100.0f / 127.0f);
}

TEST(AM_VoiceCircuitMono, DuoPlaysTheLowestAndTheHighestHeldKey)
{
    VoiceRig rig(RigOptions{.resetFlag = true});
    makeMode(rig, P::k_minimalModeDuo);
    // Duo installs processDuo, and its queue has 12 voices.
    ASSERT_EQ(rig.mainCircuit()->getChildRecord(1)->routine, &P::processDuo);
    EXPECT_EQ(rig.vcc->getQueue()->getVoiceCount(), 12);
    auto pitches = [&rig] {
        return std::vector<float>{rig.voice(0).targetPitch[0], rig.voice(0).targetPitch[1]};
    };

    // One held key sets both pitches to it.
    rig.note(64);
    rig.run();
    EXPECT_EQ(pitches(), (std::vector<float>{64.0f, 64.0f}));
    // 60 becomes the lowest key, 64 stays the highest.
    rig.note(60);
    rig.run();
    EXPECT_EQ(pitches(), (std::vector<float>{60.0f, 64.0f}));
    // Keys in one block: 67 becomes the highest, and 62, lying between 60 and 67, is not played.
    rig.note(67);
    rig.note(62);
    rig.run();
    EXPECT_EQ(pitches(), (std::vector<float>{60.0f, 67.0f}));
    // One voice event for the first key only.
    EXPECT_EQ(typesOf(*rig.probe), (std::vector<int32_t>{kOn}));
    const auto samples = rig.probe->samplesOf(0);
    // KeyFollow is (pitch - 64) / 64: -4/64 for pitch 60 and 3/64 for pitch 67.
    EXPECT_FLOAT_EQ(samples.back().rows[k_voiceRowKeyFollow], (60.0f - 64.0f) / 64.0f);
    EXPECT_FLOAT_EQ(samples.back().rows[k_voiceRowKeyFollow2], (67.0f - 64.0f) / 64.0f);

    // With 60 and 67 up, 62 and 64 remain: lowest 62, highest 64.
    rig.off(60);
    rig.off(67);
    rig.run();
    EXPECT_EQ(pitches(), (std::vector<float>{62.0f, 64.0f}));
    rig.off(62);
    rig.off(64);
    rig.run();
    EXPECT_EQ(typesOf(*rig.probe), (std::vector<int32_t>{kOn, kOff}));
    // 40 blocks are 160 units, past the gate's fall, so the voice goes idle.
    rig.run(40);
    EXPECT_EQ(rig.voice(0).state, k_voiceIdle);
    // After silence a key starts again with a fresh note-on and both pitches on the new key.
    rig.note(70);
    rig.run();
    EXPECT_EQ(pitches(), (std::vector<float>{70.0f, 70.0f}));
    EXPECT_EQ(typesOf(*rig.probe), (std::vector<int32_t>{kOn, kOff, kOn}));
}

TEST(AM_VoiceCircuitMono, DuoWithAStackStartsEachVoiceOnce)
{
    VoiceRig rig;
    makeMode(rig, P::k_minimalModeDuo);
    // A stack of 2 makes the duo sound on voices 0 and 1 together.
    rig.set(P::k_pVoiceStack, 2);
    rig.run();
    rig.probe->clear();
    rig.note(60);
    // Key 72 comes at frame 16 of the same block; the later 65 lies between the two held keys and
    // starts nothing.
    rig.note(72, 100, 16);
    rig.run();
    rig.note(65);
    rig.run();
    const auto ons = rig.probe->eventsOf(kOn);
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].voice, 0);
    EXPECT_EQ(ons[1].voice, 1);
    for (uint32_t v : {0u, 1u}) {
        EXPECT_EQ(rig.voice(v).targetPitch[0], 60.0f);
        EXPECT_EQ(rig.voice(v).targetPitch[1], 72.0f);
        // Each stacked voice carries both pitches and has a stack slot equal to its index; voice 2
        // stays unused.
        EXPECT_EQ(rig.voice(v).stackSlot, static_cast<int32_t>(v));
    }
    EXPECT_EQ(rig.voice(2).state, k_voiceIdle);
}

TEST(AM_VoiceCircuitMono, DuoAnnouncesTheFirstKeyAndTheReleaseOfTheLastOnce)
{
    for (const int32_t stack : {1, 2}) {
        SCOPED_TRACE(stack);
        VoiceRig rig;
        makeMode(rig, P::k_minimalModeDuo);
        rig.set(P::k_pVoiceStack, static_cast<float>(stack));
        rig.run();
        rig.probe->clear();
        // Two keys in one block announce the first voice once, and releasing one of them announces
        // no silence.
        rig.note(60);
        rig.note(64);
        rig.run();
        rig.off(60);
        rig.run();
        EXPECT_EQ(rig.probe->messageCount(k_msgFirstVoiceStarted), 1);
        EXPECT_EQ(rig.probe->messageCount(k_msgAllVoicesEnded), 0);
        rig.off(64);
        rig.run();
        // Each stacked voice gets its own note-off, but silence is announced once.
        EXPECT_EQ(rig.probe->eventsOf(kOff).size(), static_cast<size_t>(stack));
        EXPECT_EQ(rig.probe->messageCount(k_msgAllVoicesEnded), 1);
        rig.note(62);
        rig.run();
        // The next key after silence announces a first voice again.
        EXPECT_EQ(rig.probe->messageCount(k_msgFirstVoiceStarted), 2);
    }
}

TEST(AM_VoiceCircuitMono, DuoGlidesBetweenKeyChangesWhenGlideIsOn)
{
    VoiceRig rig(RigOptions{.resetFlag = true});
    makeMode(rig, P::k_minimalModeDuo);
    rig.set(P::k_pGlide, 50.0f);
    // A porta range of 100 starts glides from the full previous pitch.
    rig.set(P::k_pPortaRange, 100.0f);
    rig.note(60);
    rig.run();
    // A reference, so later reads see the record as updated by the following blocks.
    const AM_VoiceRecord& v = rig.voice(0);
    const float start1 = v.glideStart[0];
    rig.note(72);
    rig.run();
    // The new higher key moves only pitch 2, gliding from 60.
    EXPECT_EQ(v.targetPitch[1], 72.0f);
    EXPECT_EQ(v.glideStart[1], 60.0f);
    EXPECT_LT(v.glidePhase[1], 1.0f);
    // Pitch 1 keeps its target and its glide.
    EXPECT_EQ(v.targetPitch[0], 60.0f);
    EXPECT_EQ(v.glideStart[0], start1);
}

} // namespace

} // namespace AM_VoiceCircuitMono_test
