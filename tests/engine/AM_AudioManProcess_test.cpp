// Per-block processing of the stereo path: the 16-sample delay for any block
// length, the carry counters, mono output, the master gain ramp, the flush of
// non-finite and denormal samples, and real-time safety.

#include "EngineHarness.h"

#include "AllocationCounter.h"
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace AM_AudioManProcess_test {

namespace {

using namespace enginetest;

// The bare engine delays its stereo path by this many frames.
constexpr uint32_t kDelay = 16;

// Plays the whole signal through the engine in blocks of the given lengths
// and returns what the host received.
struct Rendered {
    std::vector<float> left;
    std::vector<float> right;
};

enum class Buffers { separate, inPlace, mono };

// Feeds the signal through the engine in blocks, cycling through the lengths and cutting the last
// block to what remains. Outputs start at -99 so unwritten frames show up. After every block,
// ahead plus pending must equal 16.
Rendered play(AM_AudioMan& engine, const std::vector<float>& inLeft,
              const std::vector<float>& inRight, const std::vector<uint32_t>& lengths,
              Buffers buffers)
{
    Rendered out;
    out.left.assign(inLeft.size(), -99.0f);
    out.right.assign(inLeft.size(), -99.0f);
    std::vector<float> workLeft = inLeft;
    std::vector<float> workRight = inRight;
    size_t at = 0;
    // b % lengths.size() reuses the lengths from the start if they run out before the signal does.
    for (size_t b = 0; at < inLeft.size(); ++b) {
        const uint32_t n = static_cast<uint32_t>(
            std::min<size_t>(lengths[b % lengths.size()], inLeft.size() - at));
        switch (buffers) {
        case Buffers::separate:
            runHostBlock(engine, n, &inLeft[at], &inRight[at], &out.left[at], &out.right[at]);
            break;
        case Buffers::inPlace:
            // In place, the working copies serve as both input and output, so the engine must read
            // each frame before it overwrites it.
            runHostBlock(engine, n, &workLeft[at], &workRight[at], &workLeft[at], &workRight[at]);
            break;
        case Buffers::mono:
            // Mono passes the same pointer for both outputs.
            runHostBlock(engine, n, &inLeft[at], &inRight[at], &out.left[at], &out.left[at]);
            break;
        }
        EXPECT_EQ(engine.getAheadCount() + engine.getPendingCount(), kDelay) << "block " << b;
        at += n;
    }
    if (buffers == Buffers::inPlace) {
        out.left = workLeft;
        out.right = workRight;
    }
    return out;
}

// For three seeds, and for both separate and in-place buffers, the output must be the input
// shifted by 16 frames, bit for bit, with zeros in front.
TEST(AudioManProcess, BareEngineIsAnExactSixteenSampleDelayForAnyBlockLengths)
{
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const std::vector<uint32_t> lengths = randomBlockLengths(seed, 120);
        size_t total = 0;
        for (uint32_t n : lengths)
            total += n;
        const std::vector<float> left = randomSignal(total, seed * 11);
        const std::vector<float> right = randomSignal(total, seed * 13);
        for (const Buffers buffers : {Buffers::separate, Buffers::inPlace}) {
            auto engine = makeEngine();
            const Rendered out = play(*engine, left, right, lengths, buffers);
            size_t wrong = 0;
            for (size_t t = 0; t < total; ++t) {
                const float wantLeft = t < kDelay ? 0.0f : left[t - kDelay];
                const float wantRight = t < kDelay ? 0.0f : right[t - kDelay];
                if (!sameBits(out.left[t], wantLeft) || !sameBits(out.right[t], wantRight)) {
                    // Only the first five mismatches are reported, but all of them are counted.
                    if (wrong++ < 5)
                        ADD_FAILURE() << "frame " << t << ": " << out.left[t] << " / "
                                      << out.right[t] << " want " << wantLeft << " / " << wantRight
                                      << (buffers == Buffers::inPlace ? " (in place)" : "");
                }
            }
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// When both output pointers are the same, each frame is (left + right) x 0.5 of the input 16
// frames earlier.
TEST(AudioManProcess, EqualOutputPointersGiveTheMeanOfBothChannels)
{
    const std::vector<uint32_t> lengths = randomBlockLengths(7, 60);
    size_t total = 0;
    for (uint32_t n : lengths)
        total += n;
    const std::vector<float> left = randomSignal(total, 21);
    const std::vector<float> right = randomSignal(total, 22);
    auto engine = makeEngine();
    const Rendered out = play(*engine, left, right, lengths, Buffers::mono);
    for (size_t t = 0; t < total; ++t) {
        const float want = t < kDelay ? 0.0f : (left[t - kDelay] + right[t - kDelay]) * 0.5f;
        ASSERT_TRUE(sameBits(out.left[t], want)) << "frame " << t;
    }
}

// With null inputs, the output is silence. Ahead stays at 15 or below, pending stays at 1 or
// above, and the two always sum to 16. Index n keeps its 3.0, which shows nothing was written past
// the block.
TEST(AudioManProcess, WithoutInputsTheOutputIsSilentAndTheCountersStayInRange)
{
    auto engine = makeEngine();
    const std::vector<uint32_t> lengths = randomBlockLengths(5, 300);
    std::vector<float> outLeft(4097), outRight(4097);
    for (uint32_t n : lengths) {
        std::fill(outLeft.begin(), outLeft.end(), 3.0f);
        runHostBlock(*engine, n, nullptr, nullptr, outLeft.data(), outRight.data());
        ASSERT_LE(engine->getAheadCount(), 15u);
        ASSERT_GE(engine->getPendingCount(), 1u);
        ASSERT_EQ(engine->getAheadCount() + engine->getPendingCount(), kDelay);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(outLeft[i], 0.0f) << "frame " << i << " of a block of " << n;
        EXPECT_EQ(outLeft[n], 3.0f) << "wrote past the block of " << n;
    }
}

// Traced from a reset: 1 frame renders one unit and delivers 1, leaving 15 ahead. Then 17 frames
// take 15 from the carry and render one unit for the other 2, leaving 14. Then 200 frames take 14
// from the carry, round 186 up to 192 = {4, 4, 4} and leave 6.
TEST(AudioManProcess, SubBlocksAndCarryFollowTheBlockLengths)
{
    struct Case {
        uint32_t frames;
        std::vector<int32_t> units; // sub-blocks of this block, in units of 16
        uint32_t ahead;
    };
    // One engine, blocks in this order, starting from a reset.
    const std::vector<Case> cases = {
        {64, {4}, 0},                  // 16 pending, 48 fresh, 16 new pending; all 64 delivered
        {100, {4, 3}, 12},             // 64 + 36 rounded up to 48
        {8, {}, 4},                    // served from the carry alone
        {4, {}, 0},        {0, {}, 0}, // nothing at all
        {1, {1}, 15},      {17, {1}, 14}, {200, {4, 4, 4}, 6},
    };
    SubBlockProbe* probe = nullptr;
    auto engine = makeEngine({}, [&probe](BareAudioMan& e) {
        probe = new SubBlockProbe(&e);
        e.addModule(probe);
    });
    std::vector<float> in(256, 0.25f), outLeft(256), outRight(256);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames");
        probe->clear();
        runHostBlock(*engine, c.frames, in.data(), in.data(), outLeft.data(), outRight.data());
        std::vector<int32_t> units;
        for (size_t i = 0; i < probe->count; ++i)
            units.push_back(probe->entries[i].units);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(engine->getAheadCount(), c.ahead);
        // Pending is always 16 minus ahead.
        EXPECT_EQ(engine->getPendingCount(), kDelay - c.ahead);
    }
}

// The probe dirties row 9 during each sub-block, and the next sub-block must see it cleared.
// Counted: 300 - 16 = 284 frames round up to 288 = {4, 4, 4, 4, 2}, which is 5 sub-blocks, each
// raising blockCounter by one.
TEST(AudioManProcess, ExtraBusRowsAreClearedBeforeEverySubBlockAndTheBlockCounterCounts)
{
    SubBlockProbe* probe = nullptr;
    auto engine = makeEngine({}, [&probe](BareAudioMan& e) {
        probe = new SubBlockProbe(&e);
        e.addModule(probe);
    });
    probe->dirtyRow = 9; // the last row of a capacity of 10
    std::vector<float> outLeft(300), outRight(300);
    const uint32_t counterBefore = engine->getProcessContext()->blockCounter;
    runHostBlock(*engine, 300, nullptr, nullptr, outLeft.data(), outRight.data());
    ASSERT_EQ(probe->count, 5u);
    for (size_t i = 0; i < probe->count; ++i) {
        EXPECT_EQ(probe->entries[i].extraRowFirst, 0.0f) << "sub-block " << i;
        EXPECT_EQ(probe->entries[i].blockCounter, counterBefore + 1 + i);
    }
}

// A constant input of 1.0 makes every output frame show its gain.
struct GainFixture {
    std::unique_ptr<BareAudioMan> engine = makeEngine();
    std::vector<float> ones = std::vector<float>(4096, 1.0f);
    std::vector<float> left = std::vector<float>(4096);
    std::vector<float> right = std::vector<float>(4096);

    GainFixture() { block(64); }
    void block(uint32_t n)
    {
        runHostBlock(*engine, n, ones.data(), ones.data(), left.data(), right.data());
    }
};

// For each length from 1 to 1000, two blocks at 100 settle the gain at 1. Then 50 gives one block
// that falls monotonically toward 0.5 without going under it, followed by a block flat at 0.5.
TEST(AudioManProcess, OutputChangeRampsOnceAcrossTheNextBlockForEveryLength)
{
    GainFixture f;
    for (uint32_t n = 1; n <= 1000; ++n) {
        SCOPED_TRACE(::testing::Message() << "block of " << n);
        f.engine->outputValue() = 100.0f;
        f.block(n);
        f.block(n);
        // The last frame of the second block shows the full gain of 1.0.
        ASSERT_EQ(f.left[n - 1], 1.0f);

        f.engine->outputValue() = 50.0f;
        f.block(n);
        float previous = 1.0f;
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_GE(f.left[i], 0.5f) << "frame " << i;
            ASSERT_LE(f.left[i], previous) << "frame " << i;
            ASSERT_EQ(f.right[i], f.left[i]);
            previous = f.left[i];
        }
        f.block(n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(f.left[i], 0.5f, 1e-6f) << "frame " << i << " after the ramp";
        EXPECT_EQ(f.engine->getMasterGain(), 0.5f);
    }
}

// For lengths that are powers of two from 16 to 4096, the ramp is exactly linear. For n = 16,
// frame 8 gets 1 - 0.5 x 8 / 16 = 0.75.
TEST(AudioManProcess, OutputChangeRampsLinearlyAcrossBlocksOfWholeUnits)
{
    GainFixture f;
    for (uint32_t n = 16; n <= 4096; n *= 2) {
        SCOPED_TRACE(::testing::Message() << "block of " << n);
        f.engine->outputValue() = 100.0f;
        f.block(n);
        f.engine->outputValue() = 50.0f;
        f.block(n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(f.left[i], 1.0f - 0.5f * static_cast<float>(i) / n, 1e-5f);
        f.block(n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(f.left[i], 0.5f, 1e-6f);
    }
}

// Setting the main circuit's first parameter to 50 through setParameter lowers the output step by
// step to 0.5 over 60 blocks. It never rises and never goes under 0.5.
TEST(AudioManProcess, OutputParameterReachesTheGainThroughThePlainChangePath)
{
    GainFixture f;
    const int32_t output = f.engine->idOf(f.engine->getMainCircuit(), 0);
    f.engine->setParameter(output, 50.0f, false);
    float previous = 1.0f;
    for (int b = 0; b < 60; ++b) {
        f.block(64);
        for (uint32_t i = 0; i < 64; ++i) {
            ASSERT_LE(f.left[i], previous);
            ASSERT_GE(f.left[i], 0.5f);
            previous = f.left[i];
        }
    }
    EXPECT_NEAR(f.left[63], 0.5f, 1e-6f);
}

TEST(AudioManProcess, ResetTakesTheOutputValueWithoutARampAndClearsTheCarry)
{
    GainFixture f;
    // After 40 frames, the rendered frames ahead of the host hold 1.0.
    f.block(40); // leaves rendered frames of 1.0 in the carry
    ASSERT_GT(f.engine->getAheadCount(), 0u);
    f.engine->outputValue() = 25.0f;
    // Reset takes the output value of 25 as a gain of 0.25 at once and clears the carry back to 0
    // ahead and 16 pending.
    f.engine->reset();
    EXPECT_EQ(f.engine->getMasterGain(), 0.25f);
    EXPECT_EQ(f.engine->getAheadCount(), 0u);
    EXPECT_EQ(f.engine->getPendingCount(), kDelay);
    // Of the next 48 frames, the first 16 are the reset's silence and the remaining 32 are 0.25.
    f.block(48);
    for (uint32_t i = 0; i < kDelay; ++i)
        EXPECT_EQ(f.left[i], 0.0f) << "frame " << i;
    for (uint32_t i = kDelay; i < 48; ++i)
        EXPECT_EQ(f.left[i], 0.25f) << "frame " << i;
}

// NaN, plus and minus infinity, and denormals such as 1e-40 and 1e-45 on the bus all become +0.0.
// -0.0 becomes +0.0 too, because sameBits compares against 0.0f. The pattern repeats every 8
// frames.
TEST(AudioManProcess, NonFiniteAndDenormalSamplesOnTheBusBecomeZero)
{
    BusWriter* writer = nullptr;
    auto engine = makeEngine({}, [&writer](BareAudioMan& e) {
        writer = new BusWriter(&e);
        e.addModule(writer);
    });
    const float nan = std::nanf("");
    const float inf = INFINITY;
    writer->left = {nan, inf, -inf, 1e-40f, -1e-40f, 0.5f, -0.0f, 2.0f};
    writer->right = {0.25f, nan, 1e-40f, inf, 3.0f, -inf, 1e-45f, -nan};
    const std::vector<float> wantLeft = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 2.0f};
    const std::vector<float> wantRight = {0.25f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f};
    std::vector<float> left(256), right(256);
    runHostBlock(*engine, 256, nullptr, nullptr, left.data(), right.data());
    // The first 16 frames are the reset's silence; the rendered pattern follows.
    for (uint32_t t = kDelay; t < 256; ++t) {
        // The 16-frame delay shifts the pattern, so frame t shows pattern entry (t - 16) mod 8.
        const size_t k = (t - kDelay) % wantLeft.size();
        ASSERT_TRUE(sameBits(left[t], wantLeft[k])) << "left frame " << t << ": " << left[t];
        ASSERT_TRUE(sameBits(right[t], wantRight[k])) << "right frame " << t << ": " << right[t];
    }
}

// Writes 997 random samples with specials mixed in, sets a gain of 0.37 on every third block and
// mono output on every fourth. Every output sample must then be zero or a normal number.
TEST(AudioManProcess, LongRenderHoldsOnlyFiniteNormalOrZeroSamples)
{
    BusWriter* writer = nullptr;
    auto engine = makeEngine({}, [&writer](BareAudioMan& e) {
        writer = new BusWriter(&e);
        e.addModule(writer);
    });
    // Random values with specials and values near the smallest normal, which
    // the gain and the mono mix would push into the denormal range.
    std::mt19937 generator(99);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    const float specials[] = {std::nanf(""), INFINITY, -INFINITY, 1e-40f, 1.5e-38f, -1.2e-38f};
    for (int i = 0; i < 997; ++i) {
        const bool special = generator() % 5 == 0;
        writer->left.push_back(special ? specials[generator() % 6] : value(generator));
        writer->right.push_back(special ? specials[generator() % 6] : value(generator));
    }
    const std::vector<uint32_t> lengths = randomBlockLengths(17, 200);
    std::vector<float> left(4096), right(4096);
    size_t bad = 0;
    for (size_t b = 0; b < lengths.size(); ++b) {
        engine->outputValue() = (b % 3 == 0) ? 37.0f : 100.0f;
        const bool mono = b % 4 == 1;
        runHostBlock(*engine, lengths[b], nullptr, nullptr, left.data(),
                     mono ? left.data() : right.data());
        for (uint32_t i = 0; i < lengths[b]; ++i) {
            for (float s : {left[i], right[i]}) {
                // s == 0.0f accepts both +0.0 and -0.0. Anything else must classify as FP_NORMAL.
                if (!(s == 0.0f || std::fpclassify(s) == FP_NORMAL))
                    ++bad;
            }
        }
    }
    EXPECT_EQ(bad, 0u);
}

// Inside a real-time scope, 100 blocks vary modulation, parameters, mono output and a null right
// input, and not one allocation may occur.
TEST(AudioManProcess, ProcessBlockAllocatesNothing)
{
    ParamModule* params = nullptr;
    auto engine = makeEngine({}, [&params](BareAudioMan& e) {
        params = new ParamModule(&e, "PAR: Params");
        e.addModule(params);
    });
    AM_ProcessContext* ctx = engine->getProcessContext();
    // Points the first modulation record at the gain of params, so the modulation path also runs.
    ctx->modulationRecords[0].target = engine->idOf(params, ParamModule::kGain);
    ctx->clockSwing = 40.0f;
    std::vector<float> in = randomSignal(4096, 3);
    std::vector<float> left(4096), right(4096);
    const std::vector<uint32_t> lengths = randomBlockLengths(23, 100);
    const int32_t output = engine->idOf(engine->getMainCircuit(), 0);

    testsupport::AllocationCounter counter;
    {
        platform::RealtimeScope realtime;
        for (size_t b = 0; b < lengths.size(); ++b) {
            // Routing is invalidated on every tenth block, so a rebuild also has to happen without
            // allocating.
            if (b % 10 == 0)
                engine->invalidateModulationRouting();
            if (b % 7 == 0)
                engine->setParameter(output, b % 2 ? 80.0f : 100.0f, false);
            const bool mono = b % 5 == 0;
            // The right input is null whenever b is a multiple of 3.
            runHostBlock(*engine, lengths[b], in.data(), b % 3 ? in.data() : nullptr, left.data(),
                         mono ? left.data() : right.data());
        }
    }
    EXPECT_EQ(counter.count(), 0u);
}

// With both outputs null, the engine still renders: 16 + 84 frames round to 96 = {4, 2}, leaving
// 12 ahead. The next block's right output then holds the input delayed by 16 across the join.
// Frame 0 gets in[84], and frame 16 gets in[0].
TEST(AudioManProcess, NullOutputsAreSkippedAndTheEngineKeepsCounting)
{
    SubBlockProbe* probe = nullptr;
    auto engine = makeEngine({}, [&probe](BareAudioMan& e) {
        probe = new SubBlockProbe(&e);
        e.addModule(probe);
    });
    std::vector<float> in = randomSignal(100, 4), right(100, -5.0f);
    runHostBlock(*engine, 100, in.data(), in.data(), nullptr, nullptr);
    EXPECT_EQ(probe->count, 2u);
    EXPECT_EQ(engine->getAheadCount(), 12u);
    runHostBlock(*engine, 100, in.data(), in.data(), nullptr, right.data());
    for (uint32_t t = 0; t < 100; ++t)
        ASSERT_TRUE(sameBits(right[t], in[(t + 100 - kDelay) % 100])) << "frame " << t;
}

// The activity is multiplied by 0.97 once per block, whatever the block length. Two blocks of 32
// and 5 frames leave 0.9409.
TEST(AudioManProcess, MidiActivityDecaysOncePerBlock)
{
    auto engine = makeEngine();
    float* activity = engine->getMidiActivityAddress();
    *activity = 1.0f;
    std::vector<float> left(32), right(32);
    runHostBlock(*engine, 32, nullptr, nullptr, left.data(), right.data());
    runHostBlock(*engine, 5, nullptr, nullptr, left.data(), right.data());
    EXPECT_FLOAT_EQ(*activity, 0.97f * 0.97f);
}

// A host that sets the sample rate before it resumes (as most do) must still
// find changes from other threads queued for the audio thread once it has
// resumed, although the new rate already reset the engine.
TEST(AudioManProcess, ResumingAfterANewSampleRateQueuesChangesFromOtherThreads)
{
    // setSampleRate after init leaves the parameter manager out of its processing state, and only
    // reset puts it back.
    BareAudioMan engine;
    engine.init();
    engine.setSampleRate(48000.0f);
    EXPECT_FALSE(engine.getParaMan()->isProcessing());
    engine.reset();
    EXPECT_TRUE(engine.getParaMan()->isProcessing());
}

// Before init, processBlock and reset do nothing. There is still no context and nothing ahead.
TEST(AudioManProcess, NothingHappensBeforeInit)
{
    BareAudioMan engine;
    engine.processBlock();
    engine.reset();
    EXPECT_EQ(engine.getProcessContext(), nullptr);
    EXPECT_EQ(engine.getAheadCount(), 0u);
}

} // namespace

} // namespace AM_AudioManProcess_test
