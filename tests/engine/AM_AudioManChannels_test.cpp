// The multi-channel path, with test engines of more than two channels per
// bus: routing per layout with the 16-sample delay on every channel (also in
// place), dry outputs, silent outputs, sub-block cuts and the carry, the
// gain ramp, reset, layout changes, the main circuit's record and bus rows,
// and real-time safety.

#include "ChannelHarness.h"

#include "AllocationCounter.h"
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AM_AudioManChannels_test {

namespace {

using namespace enginetest;

// Every output lags the input it is routed from by this many frames; the tests check that the
// frames rendered ahead plus those still pending always add up to it.
constexpr uint32_t kDelay = 16;
// With "Output" at 50 processed outputs carry half their bus samples
// (exactly), dry outputs their input unchanged.
constexpr float kHalf = 0.5f;

// What a connected host output must carry.
struct Want {
    char kind;     // 'p' processed, 'd' dry, 'z' silence
    // Set to -1 for silent outputs; it is only read after checking that kind is not 'z', so -1 is
    // never used as an index.
    int32_t input; // the host input it comes from
};
// A processed output: the input delayed by kDelay and scaled by kHalf.
constexpr Want P(int32_t input)
{
    return {'p', input};
}
// A dry output: the input delayed by kDelay with no gain applied.
constexpr Want D(int32_t input)
{
    return {'d', input};
}
constexpr Want Z = {'z', -1};

// One routing scenario: channels per bus, the numeric "ChLay" and "SurrO" values, and bit masks of
// the connected host inputs and outputs; unconnected outputs get no entry in want.
struct RoutingCase {
    std::string name;
    uint32_t channels;
    uint32_t layout;
    uint32_t surround;
    uint32_t inputs;
    uint32_t outputs;
    std::vector<Want> want; // per connected output, in channel order
};

// Going by the case names, layouts 0, 1, 3, 6 and 7 are auto/surround, multichannel, stereo 3+4,
// mono and stereo-surround, and surround options 1 and 2 are "no lfe" and "dry c + lfe". For
// example, with stereo-surround and only inputs 0 and 1, outputs 0 to 5 carry P(0), P(1), P(0),
// silence, P(0), P(1).
const RoutingCase kRouting[] = {
    {"multichannel, four channels",
     4,
     1,
     0,
     firstChannels(4),
     firstChannels(4),
     {P(0), P(1), P(2), P(3)}},
    {"multichannel, sixteen channels",
     16,
     1,
     0,
     firstChannels(16),
     firstChannels(16),
     {P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10), P(11), P(12), P(13), P(14),
      P(15)}},
    {"stereo 3+4: outputs 0 and 1 carry their inputs dry",
     4,
     3,
     0,
     firstChannels(4),
     firstChannels(4),
     {D(0), D(1), P(2), P(3)}},
    {"a dry output without its own input is silent",
     4,
     3,
     0,
     maskOf({2, 3}),
     firstChannels(4),
     {Z, Z, P(2), P(3)}},
    {"a source after bus channels without one keeps its samples",
     4,
     1,
     0,
     maskOf({0, 3}),
     firstChannels(4),
     {P(0), Z, Z, P(3)}},
    {"auto/surround, no lfe: the LFE is dry",
     6,
     0,
     1,
     firstChannels(6),
     firstChannels(6),
     {P(0), P(1), P(2), D(3), P(4), P(5)}},
    {"auto/surround, no lfe, odd inputs: the LFE is dry though it keeps its bus channel",
     6,
     0,
     1,
     firstChannels(5),
     firstChannels(6),
     {P(0), P(1), P(2), D(3), P(4), Z}},
    {"auto/surround, dry c + lfe: the pairs close up",
     6,
     0,
     2,
     firstChannels(6),
     firstChannels(6),
     {P(0), P(1), D(2), D(3), P(4), P(5)}},
    {"stereo-surround: the rear pair takes the front inputs",
     6,
     7,
     1,
     firstChannels(2),
     firstChannels(6),
     {P(0), P(1), P(0), Z, P(0), P(1)}},
    {"mono: every output takes bus channel 0",
     4,
     6,
     0,
     firstChannels(4),
     firstChannels(4),
     {P(0), P(0), P(0), P(0)}},
    {"one connected output", 4, 1, 0, firstChannels(4), maskOf({0}), {P(0)}},
    {"a layout above 8 routes as connected",
     4,
     9,
     0,
     firstChannels(4),
     firstChannels(4),
     {P(0), P(1), P(2), P(3)}},
    {"outputs past the bus channels are silent",
     4,
     1,
     0,
     firstChannels(6),
     firstChannels(6),
     {P(0), P(1), P(2), P(3), Z, Z}},
    {"no inputs", 4, 1, 0, 0, firstChannels(4), {Z, Z, Z, Z}},
};

// Each case runs with separate and shared buffers and two seeds, each time on a fresh engine. A
// per-block check keeps the delay invariant, and every output is then compared frame by frame with
// its expected signal.
TEST(AudioManChannels, EveryOutputIsItsRoutedInputDelayedBySixteenSamples)
{
    for (const RoutingCase& c : kRouting) {
        for (const bool inPlace : {false, true}) {
            for (const uint32_t seed : {1u, 2u}) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << (inPlace ? ", in place" : "") << ", seed " << seed);
                // With "Output" at 50, a processed sample is exactly half its input, so the
                // bit-level comparison below works.
                auto engine = makeChannelEngine(c.channels, c.layout, c.surround, {}, 50.0f);
                const std::vector<uint32_t> lengths = randomBlockLengths(seed, 60);
                ChannelHost host(c.inputs, c.outputs, inPlace, totalOf(lengths), seed);
                host.play(*engine, lengths, [&](size_t, uint32_t) {
                    // Checked after each block: whatever the block lengths, ahead plus pending
                    // must stay exactly 16.
                    ASSERT_EQ(engine->getAheadCount() + engine->getPendingCount(), kDelay);
                });
                size_t next = 0;
                // next steps through want only on connected outputs, so entry k belongs to the
                // k-th connected host channel in ascending order.
                for (uint32_t h = 0; h < kHostChannels; ++h) {
                    if (!host.hasOutput(h))
                        continue;
                    ASSERT_LT(next, c.want.size());
                    const Want want = c.want[next++];
                    const std::vector<float>& out = host.output[h];
                    size_t wrong = 0;
                    for (size_t t = 0; t < out.size(); ++t) {
                        float expected = 0.0f;
                        // The first 16 frames are silent on every output; after that frame t
                        // carries input frame t-16. For example, at t = 20 a 'p' output expects
                        // half of input[4].
                        if (want.kind != 'z' && t >= kDelay) {
                            expected = host.input[static_cast<uint32_t>(want.input)][t - kDelay];
                            if (want.kind == 'p')
                                expected *= kHalf;
                        }
                        // sameBits compares bit patterns, so 0.0 and -0.0 count as different.
                        // wrong++ < 3 reports at most three frames per output but keeps counting
                        // all of them.
                        if (!sameBits(out[t], expected) && wrong++ < 3)
                            ADD_FAILURE() << "output " << h << " frame " << t << ": " << out[t]
                                          << ", want " << expected;
                    }
                    EXPECT_EQ(wrong, 0u) << "output " << h;
                }
                // Every want entry must be used, so a case that lists too many outputs also fails.
                EXPECT_EQ(next, c.want.size());
            }
        }
    }
}

// The stereo engine is run on the same slice of input right after each multi-channel block. Both
// engines then get the same new "Output" value, so each block is rendered under the same gain ramp
// by both.
TEST(AudioManChannels, TwoConnectedChannelsMatchTheStereoPathWithTheGainRamp)
{
    // The multi-channel path with outputs 0 and 1 is the stereo path, sample
    // for sample, through changes of "Output".
    const std::vector<uint32_t> lengths = randomBlockLengths(9, 150);
    const size_t total = totalOf(lengths);
    auto stereo = makeEngine();
    auto multi = makeChannelEngine(4, k_layoutMultichannel, 0);
    // Only host channels 0 and 1 are connected on the multi-channel engine, so it takes the
    // two-output path.
    ChannelHost host(firstChannels(2), firstChannels(2), false, total, 9);
    std::vector<float> left(total, kUnwritten), right(total, kUnwritten);
    size_t at = 0;
    size_t block = 0;
    host.play(*multi, lengths, [&](size_t start, uint32_t n) {
        runHostBlock(*stereo, n, &host.input[0][start], &host.input[1][start], &left[start],
                     &right[start]);
        at = start + n;
        // "Output" changes on every fourth block and otherwise stays the same. For example, block
        // 4 gives 30 + 4*20 = 110 and block 8 gives 30 + 1*20 = 50.
        const float value = (++block % 4 == 0) ? 30.0f + static_cast<float>(block % 7) * 20.0f
                                               : multi->outputValue();
        multi->outputValue() = value;
        stereo->outputValue() = value;
    });
    // at ends at total only if the callback ran for the last block, so each frame of left and
    // right was written.
    ASSERT_EQ(at, total);
    for (size_t t = 0; t < total; ++t) {
        ASSERT_TRUE(sameBits(host.output[0][t], left[t])) << "frame " << t;
        ASSERT_TRUE(sameBits(host.output[1][t], right[t])) << "frame " << t;
    }
    // After all the ramps, both engines must end at the same master gain as well.
    EXPECT_EQ(multi->getMasterGain(), stereo->getMasterGain());
}

// The blocks run in sequence on one engine, so each case starts from the carry the one before it
// left. Frames are rendered in sub-blocks of whole 16-frame units (at most 4 units in the cases
// here). For example, 100 frames with none ahead render 64 + 48 = 112 and leave 12 ahead; 8 and
// then 4 frames use up that carry without rendering; 17 frames with 15 ahead render one unit and
// leave 14.
TEST(AudioManChannels, SubBlocksAndCarryFollowTheBlockLengths)
{
    struct Case {
        uint32_t frames;
        std::vector<int32_t> units; // sub-blocks of this block, in units of 16
        uint32_t ahead;
    };
    // One engine, blocks in this order, from a reset.
    const std::vector<Case> cases = {
        {64, {4}, 0}, {100, {4, 3}, 12}, {8, {}, 4},    {4, {}, 0},
        {0, {}, 0},   {1, {1}, 15},      {17, {1}, 14}, {200, {4, 4, 4}, 6},
    };
    ChannelProbe* probe = nullptr;
    auto engine = makeChannelEngine(4, k_layoutStereo34, 0, withProbe(probe));
    ChannelHost host(firstChannels(4), firstChannels(4), false, 256, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames");
        // The probe is cleared for each case so that it records only this block's sub-blocks.
        probe->clear();
        ChannelPointers in{}, out{};
        for (uint32_t ch = 0; ch < 4; ++ch) {
            in[ch] = host.input[ch].data();
            out[ch] = host.output[ch].data();
            // The kUnwritten sentinel shows which frames the block left untouched.
            std::fill(host.output[ch].begin(), host.output[ch].end(), kUnwritten);
        }
        runChannelBlock(*engine, c.frames, in, out);
        std::vector<int32_t> units;
        for (size_t i = 0; i < probe->count; ++i)
            units.push_back(probe->entries[i].units);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(engine->getAheadCount(), c.ahead);
        EXPECT_EQ(engine->getPendingCount(), kDelay - c.ahead);
        // Every frame of the block is written on every output, none after it.
        for (uint32_t ch = 0; ch < 4; ++ch) {
            for (uint32_t t = 0; t < c.frames; ++t)
                ASSERT_NE(host.output[ch][t], kUnwritten) << "output " << ch << " frame " << t;
            // No case is longer than 200 frames and the buffers hold 256, so index c.frames is the
            // first frame past the block and stays in range.
            EXPECT_EQ(host.output[ch][c.frames], kUnwritten) << "output " << ch;
        }
    }
}

// Forty frames from a fresh engine render 48, which leaves 8 ahead and non-zero carries to clear.
TEST(AudioManChannels, ResetClearsTheCarryOfEveryChannelAndTheDryLines)
{
    // Six channels; output 3 is dry ("no lfe"). A constant 1.0 leaves rendered
    // samples in every carry and input in the dry line.
    auto engine = makeChannelEngine(6, k_layoutAutoSurround, k_surroundNoLfe);
    std::vector<std::vector<float>> in(6, std::vector<float>(64, 1.0f));
    std::vector<std::vector<float>> out(6, std::vector<float>(64, kUnwritten));
    ChannelPointers inputs{}, outputs{};
    for (uint32_t c = 0; c < 6; ++c) {
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    runChannelBlock(*engine, 40, inputs, outputs);
    ASSERT_GT(engine->getAheadCount(), 0u);
    engine->reset();
    EXPECT_EQ(engine->getAheadCount(), 0u);
    EXPECT_EQ(engine->getPendingCount(), kDelay);
    // With the default "Output", both processed and dry outputs carry 1.0 unchanged. Any sample
    // left over from before the reset would show as 1.0 within the first 16 frames, where 0 is
    // expected.
    runChannelBlock(*engine, 48, inputs, outputs);
    for (uint32_t c = 0; c < 6; ++c) {
        for (uint32_t t = 0; t < 48; ++t)
            EXPECT_EQ(out[c][t], t < kDelay ? 0.0f : 1.0f) << "output " << c << " frame " << t;
    }
}

TEST(AudioManChannels, ADryLineStartsSilentInsteadOfReplayingAnEarlierTime)
{
    // Outputs 0 and 1 are dry in "stereo 3+4" and processed in
    // "multichannel". Back to "stereo 3+4", their lines must not replay the
    // input from before the switch.
    auto engine = makeChannelEngine(4, k_layoutStereo34, 0);
    const std::vector<uint32_t> lengths = randomBlockLengths(4, 90);
    ChannelHost host(firstChannels(4), firstChannels(4), true, totalOf(lengths), 4);
    const size_t total = totalOf(lengths);
    const size_t firstSwitch = total / 3;
    const size_t secondSwitch = 2 * total / 3;
    size_t switchedAt[2] = {0, 0};
    // The callback runs after each block. It switches to multichannel once, at the first block end
    // at or past a third of the run. It switches back at the first block end at or past two
    // thirds, which must fall on a later block.
    host.play(*engine, lengths, [&](size_t start, uint32_t n) {
        AM_ProcessContext* ctx = engine->getProcessContext();
        const size_t next = start + n;
        if (ctx->channelLayout == k_layoutStereo34 && next >= firstSwitch && !switchedAt[0]) {
            ctx->channelLayout = k_layoutMultichannel;
            switchedAt[0] = next;
        } else if (ctx->channelLayout == k_layoutMultichannel && next >= secondSwitch) {
            ctx->channelLayout = k_layoutStereo34;
            switchedAt[1] = next;
        }
    });
    // Both switches must have happened, in order, for the checks below to cover the three
    // stretches.
    ASSERT_GT(switchedAt[1], switchedAt[0]);
    const size_t back = switchedAt[1];
    for (uint32_t h = 0; h < 2; ++h) {
        for (size_t t = kDelay; t < switchedAt[0]; ++t)
            ASSERT_EQ(host.output[h][t], host.input[h][t - kDelay]) << "frame " << t;
        // After the switch back, the dry outputs are silent for 16 frames and then carry the input
        // delayed, with no samples from before the first switch.
        for (size_t t = back; t < total; ++t) {
            const float want = t < back + kDelay ? 0.0f : host.input[h][t - kDelay];
            ASSERT_EQ(host.output[h][t], want) << "output " << h << " frame " << t;
        }
    }
    // In "multichannel" every output carries its own input once the samples
    // pending from the earlier layout are through.
    for (uint32_t h = 0; h < 4; ++h) {
        // From 16 frames after the first switch until the switch back, every output carries its
        // own input delayed.
        for (size_t t = switchedAt[0] + kDelay; t < back; ++t)
            ASSERT_EQ(host.output[h][t], host.input[h][t - kDelay])
                << "output " << h << " frame " << t;
    }
}

// The expected value is the highest bus channel that has a source, plus one, rounded up to even.
// For example, inputs {0} give 1, rounded up to 2, and inputs {0, 3} give 4 because channel 3 is
// the highest.
TEST(AudioManChannels, MainRecordVoiceFieldCountsTheBusChannelsWithSourcesRoundedUpToEven)
{
    struct Case {
        uint32_t inputs;
        uint8_t voice;
    };
    const Case cases[] = {
        {0, 0},
        {maskOf({0}), 2},
        {firstChannels(3), 4},
        {firstChannels(4), 4},
        // Bus channel 3 has a source, so the rows up to it count.
        {maskOf({0, 3}), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "inputs " << c.inputs);
        ChannelProbe* probe = nullptr;
        auto engine = makeChannelEngine(4, k_layoutMultichannel, 0, withProbe(probe));
        ChannelHost host(c.inputs, firstChannels(4), false, 64, 1);
        // One 64-frame block from a fresh engine renders exactly one sub-block of four units, so
        // there is exactly one probe entry.
        host.play(*engine, {64});
        ASSERT_EQ(probe->count, 1u);
        EXPECT_EQ(probe->entries[0].voice, c.voice);
    }
}

TEST(AudioManChannels, BusRowsWithoutSourceStartEverySubBlockEmpty)
{
    // Capacity 10, four channels per bus, only input 0: bus channels 1 to 3
    // and the rows up to the capacity start empty, whatever a module left.
    ChannelProbe* probe = nullptr;
    auto engine = makeChannelEngine(4, k_layoutMultichannel, 0, withProbe(probe));
    // The probe leaves values in rows 1, 3, 5 and 9. Rows 5 and 9 lie past the four bus channels
    // but within the capacity of 10.
    probe->dirtyRows = maskOf({1, 3, 5, 9});
    ChannelHost host(maskOf({0}), firstChannels(4), false, 300, 2);
    host.play(*engine, {100, 200});
    // The 100-frame block renders two sub-blocks (64 + 48) and the 200-frame block three more (3 ×
    // 64 after 12 carried), so at least four are expected.
    ASSERT_GE(probe->count, 4u);
    for (size_t i = 0; i < probe->count; ++i) {
        for (uint32_t row : {1u, 3u, 5u, 9u})
            EXPECT_EQ(probe->entries[i].rowFirst[row], 0.0f) << "sub-block " << i << " row " << row;
    }
}

TEST(AudioManChannels, ModulesSeeTheLayoutsPanPositions)
{
    ChannelProbe* probe = nullptr;
    auto engine = makeChannelEngine(4, k_layoutMultichannel, 0, withProbe(probe));
    ChannelHost host(firstChannels(4), firstChannels(4), false, 64, 1);
    host.play(*engine, {64});
    // The layout is changed between two 64-frame blocks, so the first probe entry shows
    // multichannel and the second auto/surround with every channel.
    engine->getProcessContext()->channelLayout = k_layoutAutoSurround;
    engine->getProcessContext()->surroundOptions = k_surroundAllChannels;
    host.play(*engine, {64});
    ASSERT_EQ(probe->count, 2u);
    EXPECT_EQ(probe->entries[0].channelPositions, engine->getPanPositions());
    EXPECT_EQ(probe->entries[0].firstPan[5], 5.0f);
    // "auto/surround" with four inputs: the centre and LFE in the middle.
    EXPECT_EQ(probe->entries[1].firstPan[0], -1.0f);
    EXPECT_EQ(probe->entries[1].firstPan[3], 0.0f);
    EXPECT_EQ(probe->entries[1].firstPan[5], 2.0f);
}

TEST(AudioManChannels, ABlockOfNoFramesRendersNothing)
{
    ChannelProbe* probe = nullptr;
    auto engine = makeChannelEngine(4, k_layoutStereo34, 0, withProbe(probe));
    ChannelHost host(firstChannels(4), firstChannels(4), true, 64, 1);
    host.play(*engine, {40});
    probe->clear();
    const uint32_t ahead = engine->getAheadCount();
    const uint32_t ring = engine->getRingPosition();
    ChannelPointers in{}, out{};
    // In place: input and output share each buffer, as a host running in place would pass them.
    for (uint32_t c = 0; c < 4; ++c)
        in[c] = out[c] = host.output[c].data();
    runChannelBlock(*engine, 0, in, out);
    EXPECT_EQ(probe->count, 0u);
    EXPECT_EQ(engine->getAheadCount(), ahead);
    // A zero-frame block must leave the carry and the ring position exactly where the 40-frame
    // block left them.
    EXPECT_EQ(engine->getRingPosition(), ring);
}

TEST(AudioManChannels, ProcessingAllocatesNothing)
{
    ChannelProbe* probe = nullptr;
    auto engine = makeChannelEngine(6, k_layoutAutoSurround, k_surroundNoLfe, withProbe(probe));
    const std::vector<uint32_t> lengths = randomBlockLengths(12, 120);
    ChannelHost host(firstChannels(6), firstChannels(6), true, totalOf(lengths), 12);
    // A swing and a metering count make those paths run inside the blocks as well.
    engine->getProcessContext()->clockSwing = 40.0f;
    engine->setMeteringCount(2000);
    testsupport::AllocationCounter counter;
    {
        platform::RealtimeScope realtime;
        size_t block = 0;
        // After each block the callback changes layout (0 to 9), surround options (0 to 2) and
        // "Output", so the routing and gain changes also happen under the allocation count.
        host.play(*engine, lengths, [&](size_t, uint32_t) {
            AM_ProcessContext* ctx = engine->getProcessContext();
            ++block;
            ctx->channelLayout = static_cast<uint32_t>(block % 10);
            ctx->surroundOptions = static_cast<uint32_t>(block % 3);
            engine->outputValue() = block % 2 ? 80.0f : 100.0f;
            if (block % 17 == 0)
                engine->setEngineOption(AM_AudioMan::kOptionBlockLatencyOff, block % 34 ? 1 : 0);
        });
    }
    EXPECT_EQ(counter.count(), 0u);
}

} // namespace

} // namespace AM_AudioManChannels_test
