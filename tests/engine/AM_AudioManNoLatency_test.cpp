// The no-latency path (engine option 1): no delay for blocks of whole units,
// silence in the frames it cannot render and on unmapped outputs, the
// sub-block cuts, the gain ramp, and the carry of the other paths left alone.

#include "ChannelHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace AM_AudioManNoLatency_test {

namespace {

using namespace enginetest;

// The no-latency path renders only in whole units of this many frames.
constexpr uint32_t kUnitFrames = 16;
// The engines here are made with an output of 50, so each rendered sample is the input times 0.5.
constexpr float kHalf = 0.5f;

// Builds a channel engine with an output of 50 and turns on kOptionBlockLatencyOff.
std::unique_ptr<BareAudioMan> makeNoLatencyEngine(uint32_t channels, uint32_t layout,
                                                  uint32_t surround,
                                                  std::function<void(BareAudioMan&)> builder = {})
{
    auto engine = makeChannelEngine(channels, layout, surround, std::move(builder), 50.0f);
    engine->setEngineOption(AM_AudioMan::kOptionBlockLatencyOff, 1);
    return engine;
}

// Rounds each random length down to a multiple of 16, with 16 as the floor. For example, 37
// becomes 32 and 9 becomes 16.
std::vector<uint32_t> wholeUnitLengths(uint32_t seed, size_t count)
{
    std::vector<uint32_t> lengths = randomBlockLengths(seed, count);
    for (uint32_t& n : lengths)
        n = std::max(n / kUnitFrames, 1u) * kUnitFrames;
    return lengths;
}

struct Case {
    std::string name;
    uint32_t channels;
    uint32_t layout;
    uint32_t surround;
    uint32_t inputs;
    uint32_t outputs;
    // Used only for outputs the host connects, taken in host channel order.
    std::vector<int32_t> source; // per connected output: host input, -1 for silence
};

const Case kCases[] = {
    {"two channels per bus, as the instrument",
     2,
     0,
     1,
     firstChannels(2),
     firstChannels(2),
     {0, 1}},
    {"multichannel", 4, 1, 0, firstChannels(4), firstChannels(4), {0, 1, 2, 3}},
    {"dry flags are ignored: outputs without a bus channel are silent",
     4,
     3,
     0,
     firstChannels(4),
     firstChannels(4),
     {-1, -1, 2, 3}},
    {"an output flagged dry that keeps its bus channel is rendered",
     6,
     0,
     1,
     firstChannels(5),
     firstChannels(6),
     {0, 1, 2, 3, 4, -1}},
};

// For every case, with separate and with in-place buffers, each output equals its source input
// times 0.5 at the same frame, bit for bit.
TEST(AudioManNoLatency, BlocksOfWholeUnitsPassWithoutDelay)
{
    for (const Case& c : kCases) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (inPlace ? ", in place" : ""));
            auto engine = makeNoLatencyEngine(c.channels, c.layout, c.surround);
            const std::vector<uint32_t> lengths = wholeUnitLengths(5, 80);
            ChannelHost host(c.inputs, c.outputs, inPlace, totalOf(lengths), 5);
            host.play(*engine, lengths);
            size_t next = 0;
            // next advances only on connected outputs, so source lines up with the connected
            // outputs and not with host channel numbers.
            for (uint32_t h = 0; h < kHostChannels; ++h) {
                if (!host.hasOutput(h))
                    continue;
                const int32_t source = c.source.at(next++);
                for (size_t t = 0; t < host.output[h].size(); ++t) {
                    const float want =
                        source < 0 ? 0.0f : host.input[static_cast<uint32_t>(source)][t] * kHalf;
                    ASSERT_TRUE(sameBits(host.output[h][t], want))
                        << "output " << h << " frame " << t << ": " << host.output[h][t]
                        << ", want " << want;
                }
            }
            // The carry of the delayed paths is neither read nor changed.
            EXPECT_EQ(engine->getAheadCount(), 0u);
            // The delayed path never runs, so its counters keep their reset values: 0 ahead and 16
            // pending.
            EXPECT_EQ(engine->getPendingCount(), 16u);
        }
    }
}

// For arbitrary lengths, only the largest multiple of 16 is rendered. A block of 37 frames gives
// 32 frames at half gain and 5 frames of silence. The frame just past the block must keep its
// kUnwritten mark.
TEST(AudioManNoLatency, FramesAfterTheLastWholeUnitAreSilentAndNothingPastTheBlockIsWritten)
{
    for (const uint32_t channels : {2u, 4u}) {
        SCOPED_TRACE(::testing::Message() << channels << " channels per bus");
        auto engine = makeNoLatencyEngine(channels, k_layoutMultichannel, 0);
        const std::vector<uint32_t> lengths = randomBlockLengths(8, 150);
        ChannelHost host(firstChannels(channels), firstChannels(channels), false, totalOf(lengths),
                         8);
        host.play(*engine, lengths, [&](size_t start, uint32_t n) {
            const uint32_t rendered = n / kUnitFrames * kUnitFrames;
            for (uint32_t h = 0; h < channels; ++h) {
                for (uint32_t i = 0; i < n; ++i) {
                    const float want = i < rendered ? host.input[h][start + i] * kHalf : 0.0f;
                    ASSERT_TRUE(sameBits(host.output[h][start + i], want))
                        << "block of " << n << ", output " << h << " frame " << i;
                }
                if (start + n < host.output[h].size()) {
                    ASSERT_EQ(host.output[h][start + n], kUnwritten) << "block of " << n;
                }
            }
        });
    }
}

// A block is cut into sub-blocks of at most 4 units. For example, 100 frames give 64 + 32 = {4, 2}
// and 200 frames give 192 = {4, 4, 4}. The block counter rises once per sub-block.
TEST(AudioManNoLatency, SubBlocksAreWholeUnitsAndAShortTailRendersNothing)
{
    struct Block {
        uint32_t frames;
        std::vector<int32_t> units; // sub-blocks in units of 16
    };
    // One engine, blocks in this order. A tail shorter than a unit runs no
    // sub-block at all.
    const Block blocks[] = {
        {100, {4, 2}}, {8, {}}, {64, {4}}, {200, {4, 4, 4}}, {15, {}}, {16, {1}}, {0, {}},
    };
    ChannelProbe* probe = nullptr;
    auto engine = makeNoLatencyEngine(4, k_layoutMultichannel, 0, withProbe(probe));
    // All four channels carry the same random signal, 256 frames long.
    std::vector<std::vector<float>> in(4, randomSignal(256, 3));
    std::vector<std::vector<float>> out(4, std::vector<float>(256));
    ChannelPointers inputs{}, outputs{};
    for (uint32_t c = 0; c < 4; ++c) {
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    for (const Block& b : blocks) {
        SCOPED_TRACE(::testing::Message() << "block of " << b.frames);
        probe->clear();
        // Each block refills the outputs with kUnwritten, so any frame written past the block can
        // be seen.
        for (auto& channel : out)
            std::fill(channel.begin(), channel.end(), kUnwritten);
        const uint32_t before = engine->getProcessContext()->blockCounter;
        runChannelBlock(*engine, b.frames, inputs, outputs);
        std::vector<int32_t> units;
        for (size_t i = 0; i < probe->count; ++i)
            units.push_back(probe->entries[i].units);
        EXPECT_EQ(units, b.units);
        EXPECT_EQ(engine->getProcessContext()->blockCounter - before, b.units.size());
        const uint32_t rendered = b.frames / kUnitFrames * kUnitFrames;
        for (uint32_t c = 0; c < 4; ++c) {
            for (uint32_t t = 0; t < b.frames; ++t)
                ASSERT_EQ(out[c][t], t < rendered ? in[c][t] * kHalf : 0.0f) << "frame " << t;
            // The outputs hold 256 frames, so index b.frames exists for every block, even the
            // 200-frame one.
            EXPECT_EQ(out[c][b.frames], kUnwritten);
        }
    }
}

// An 8-frame block renders nothing, yet metering still runs. It measures the input, counts the
// metering count down from 5 to 4 and writes silence.
TEST(AudioManNoLatency, ABlockTooShortToRenderIsStillMetered)
{
    auto engine = makeNoLatencyEngine(2, k_layoutMultichannel, 0);
    engine->setMeteringCount(5);
    std::vector<float> in(8, 0.5f), left(8, kUnwritten), right(8, kUnwritten);
    runHostBlock(*engine, 8, in.data(), in.data(), left.data(), right.data());
    float inputs[16], outputs[16];
    engine->readLevels(inputs, outputs);
    // sqrt(8 x 0.25 x 0.03 / 8) from a level of 0.
    EXPECT_NEAR(inputs[0], std::sqrt(0.0075f), 1e-6f);
    EXPECT_EQ(outputs[0], 0.0f);
    // A channel the host does not use reads -1.0 instead of a level.
    EXPECT_EQ(inputs[2], -1.0f);
    EXPECT_EQ(engine->getMeteringCount(), 4u);
    for (uint32_t t = 0; t < 8; ++t)
        EXPECT_EQ(left[t], 0.0f);
}

// With the default output of 100, setting 50 ramps the gain linearly from 1.0 to 0.5 across the
// next block. Frame i gets 1 - 0.5 x i / 256, so frame 128 gets 0.75.
TEST(AudioManNoLatency, OutputChangeRampsAcrossTheBlock)
{
    auto engine = makeChannelEngine(2, k_layoutMultichannel, 0);
    engine->setEngineOption(AM_AudioMan::kOptionBlockLatencyOff, 1);
    std::vector<float> ones(256, 1.0f), left(256), right(256);
    engine->outputValue() = 50.0f;
    runHostBlock(*engine, 256, ones.data(), ones.data(), left.data(), right.data());
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_NEAR(left[i], 1.0f - 0.5f * static_cast<float>(i) / 256.0f, 1e-5f) << i;
        ASSERT_EQ(right[i], left[i]);
    }
    // The next block is flat at 0.5, and the master gain has settled on 0.5.
    runHostBlock(*engine, 256, ones.data(), ones.data(), left.data(), right.data());
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_NEAR(left[i], 0.5f, 1e-6f);
    EXPECT_EQ(engine->getMasterGain(), 0.5f);
}

TEST(AudioManNoLatency, SwitchingBackToTheDelayedPathStartsItsCarryAfresh)
{
    // The carry waits while the option is on; what it held belongs to an
    // earlier time and is not delivered when the delayed path resumes.
    auto engine = makeChannelEngine(4, k_layoutMultichannel, 0);
    std::vector<std::vector<float>> in(4, std::vector<float>(128, 1.0f));
    std::vector<std::vector<float>> out(4, std::vector<float>(128, kUnwritten));
    ChannelPointers inputs{}, outputs{};
    for (uint32_t c = 0; c < 4; ++c) {
        inputs[c] = in[c].data();
        outputs[c] = out[c].data();
    }
    // A 100-frame block on the delayed path leaves 12 rendered frames ahead.
    runChannelBlock(*engine, 100, inputs, outputs);
    ASSERT_EQ(engine->getAheadCount(), 12u);
    engine->setEngineOption(AM_AudioMan::kOptionBlockLatencyOff, 1);
    for (auto& channel : in)
        std::fill(channel.begin(), channel.end(), 0.0f);
    // With the option on, a silent 64-frame block leaves the 12 ahead frames untouched.
    runChannelBlock(*engine, 64, inputs, outputs);
    EXPECT_EQ(engine->getAheadCount(), 12u);
    engine->setEngineOption(AM_AudioMan::kOptionBlockLatencyOff, 0);
    // Back on the delayed path, the 12 ahead frames come out as silence rather than the 1.0 they
    // held before the switch.
    runChannelBlock(*engine, 64, inputs, outputs);
    for (uint32_t c = 0; c < 4; ++c) {
        // The 4 pending input frames of 1.0 come out after the 12 carried.
        for (uint32_t t = 0; t < 64; ++t)
            EXPECT_EQ(out[c][t], (t >= 12 && t < 16) ? 1.0f : 0.0f) << "output " << c << " " << t;
    }
}

} // namespace

} // namespace AM_AudioManNoLatency_test
