// The clock of the multi-channel and no-latency paths: swing off, the swung
// clock with and without restart-on-note, and that neither path writes the
// phase fields the stereo path's clock owns.

#include "ChannelHarness.h"

#include "engine/AM_ChannelClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace AM_ChannelClock_test {

namespace {

using namespace enginetest;

constexpr double kRate = 48000.0;
constexpr int32_t kFrames = 64;
// 64 samples at 120 beats per minute and 48 kHz.
constexpr double kBeats = kFrames / kRate * 120.0 / 60.0;
// Fields this clock never writes.
constexpr double kPhaseMark = 0.125;
// The two marks are distinct values placed in the phase fields; a field that still holds its mark
// after a step was never written.
constexpr double kShapedMark = 0.375;

// Builds a context at 48 kHz and 120 beats per minute, with both phase fields holding their marks.
AM_ProcessContext clockContext(float swing, int32_t noteValue, uint32_t restart, double position,
                               double reference, double beatCount)
{
    AM_ProcessContext ctx{};
    ctx.sampleRateD = kRate;
    ctx.samplePeriodD = 1.0 / kRate;
    ctx.tempo = 120.0;
    ctx.beatsPerBar = 4.0f;
    ctx.clockSwing = swing;
    ctx.clockNoteValue = noteValue;
    ctx.clockRestartOnNote = restart;
    ctx.songPosition = position;
    ctx.clockReferencePosition = reference;
    ctx.clockBeatCount = beatCount;
    ctx.clockPhase = kPhaseMark;
    ctx.clockShapedPhase = kShapedMark;
    return ctx;
}

TEST(ChannelClock, WithoutSwingTheClockFollowsTheSongPosition)
{
    // No swing, with position 2.5 and a stale beat count of 7.
    AM_ProcessContext ctx = clockContext(0.0f, 3, 0, 2.5, 0.0, 7.0);
    double nextBar = 4.0;
    const AM_ClockStep step = AM_runChannelClock(ctx, kFrames, nextBar);
    EXPECT_DOUBLE_EQ(step.beats, kBeats);
    EXPECT_EQ(ctx.clockTempo, 120.0);
    // Without swing the beat count snaps to the position, and the gate is 1.
    EXPECT_EQ(ctx.clockBeatCount, 2.5);
    EXPECT_EQ(ctx.clockGate, 1.0f);
    // 2.5 plus about 0.00267 beats stays short of the next bar at 4, so no new bar is flagged.
    EXPECT_EQ(ctx.newBarFlag, 0u);
    AM_finishClock(ctx, step);
    EXPECT_DOUBLE_EQ(ctx.songPosition, 2.5 + kBeats);
    EXPECT_DOUBLE_EQ(ctx.clockBeatCount, 2.5 + kBeats);
    EXPECT_EQ(ctx.clockPhase, kPhaseMark);
    EXPECT_EQ(ctx.clockShapedPhase, kShapedMark);
}

TEST(ChannelClock, SwungClockEndsTheSubBlockOnTheShapedPhasePlusWholeCycles)
{
    struct Case {
        const char* name;
        float swing;
        int32_t noteValue; // 3: one cycle per quarter note; 4: one per two
        uint32_t restart;
        double position;
        double reference;
        double beatCount;
        double x; // cycles from the position (or reference) to the sub-block's end
        double rate;
    };
    // Case one: x = 0.5 + 0.00267 = 0.50267, so whole is 0, and full swing squares the phase to
    // 0.2527, giving a gate of 0. Case four: x = -1.49733, which floors to -2 with phase 0.50267.
    const Case cases[] = {
        {"full swing squares the phase", 100.0f, 3, 0, 0.5, 9.0, 0.0, 0.5 + kBeats, 1.0},
        {"half swing, two quarter notes per cycle", 50.0f, 4, 0, 3.0, 0.0, 0.9,
         (3.0 + kBeats) * 0.5, 0.5},
        {"restart-on-note counts from the reference", 100.0f, 3, 1, 3.25, 1.0, 2.0,
         3.25 - 1.0 + kBeats, 1.0},
        {"a reference after the position stays where it is", 100.0f, 3, 1, 0.5, 2.0, 0.0,
         0.5 - 2.0 + kBeats, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AM_ProcessContext ctx =
            clockContext(c.swing, c.noteValue, c.restart, c.position, c.reference, c.beatCount);
        double nextBar = 100.0;
        const AM_ClockStep step = AM_runChannelClock(ctx, kFrames, nextBar);
        const double whole = std::floor(c.x);
        const double phase = c.x - whole;
        const double a = c.swing / 100.0;
        // Swing blends the phase between itself (a = 0) and its square (a = 1); at a = 0.5 a phase
        // of 0.50133 gives 0.3763.
        const double shaped = (a * phase + 1.0 - a) * phase;
        EXPECT_EQ(ctx.clockGate, shaped > 0.5 ? 1.0f : 0.0f);
        const double growth = shaped + whole - c.beatCount;
        EXPECT_NEAR(step.beatGrowth, growth, 1e-12);
        // The tempo is the beat growth over the sub-block's length in seconds, scaled by the cycle
        // rate; rate 0.5 covers note value 4, one cycle per two quarter notes.
        const double tempo = growth * 60.0 / (kFrames / kRate * c.rate);
        // The clock tempo never falls below 1.
        EXPECT_NEAR(ctx.clockTempo, std::max(tempo, 1.0), 1e-6);
        AM_finishClock(ctx, step);
        EXPECT_NEAR(ctx.clockBeatCount, shaped + whole, 1e-12);
        // The reference stays where it was, even when it lies after the position.
        EXPECT_EQ(ctx.clockReferencePosition, c.reference);
        EXPECT_EQ(ctx.clockPhase, kPhaseMark);
        EXPECT_EQ(ctx.clockShapedPhase, kShapedMark);
    }
}

TEST(ChannelClock, BothPathsUseThisClockAndLeaveThePhaseFields)
{
    for (const bool noLatency : {false, true}) {
        SCOPED_TRACE(noLatency ? "no-latency path" : "multi-channel path");
        ChannelProbe* probe = nullptr;
        // The probe records the clock fields of each rendered step, so the phase fields can be
        // checked in the middle of rendering.
        auto engine = makeChannelEngine(4, k_layoutMultichannel, 0, withProbe(probe));
        engine->setEngineOption(AM_AudioMan::kOptionBlockLatencyOff, noLatency ? 1 : 0);
        AM_ProcessContext* ctx = engine->getProcessContext();
        ctx->clockSwing = 40.0f;
        ctx->clockPhase = kPhaseMark;
        ctx->clockShapedPhase = kShapedMark;
        ChannelHost host(0, firstChannels(4), false, 512, 1);
        host.play(*engine, {128});
        ASSERT_EQ(probe->count, 8u);
        for (size_t i = 0; i < probe->count; ++i) {
            EXPECT_EQ(probe->entries[i].phase, kPhaseMark);
            EXPECT_EQ(probe->entries[i].shapedPhase, kShapedMark);
            // Every recorded clock tempo respects the floor of 1.
            EXPECT_GE(probe->entries[i].clockTempo, 1.0);
        }
        // The song position still moves by the rendered frames.
        EXPECT_NEAR(ctx->songPosition, 512.0 / 44100.0 * 2.0, 1e-9);
    }
}

} // namespace

} // namespace AM_ChannelClock_test
