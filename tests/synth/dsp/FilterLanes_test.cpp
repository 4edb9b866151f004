// The filter stage in voice lanes and in voice groups against the one-voice
// kernel: random settings of every kind the lanes take (pole counts, the
// resonance boost, feedback, ring modulator, filter FM, mix spread, knees),
// random inputs, each voice's high-pass holding or gliding, lanes of 1 to 8
// voices or groups of 2 with the voices' settings apart, over several
// blocks, with the kernels of every encoding the processor runs. The output
// frames and every state must match bit for bit.

#include "synth/dsp/FilterGroup.h"
#include "synth/dsp/FilterLanes.h"
#include "synth/dsp/VoiceKernels.h"

#include "synth/dsp/BiquadDesign.h"
#include "synth/dsp/Oscillators.h"
#include "synth/dsp/PitchTable.h"
#include "synth/dsp/StateVariableHighpass.h"

#include "KernelEncodings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace FilterLanes_test {

namespace {

using synthdsp::FilterLane;
using synthdsp::FilterSettings;
using synthdsp::FilterState;

constexpr int32_t kFrames = 256;
constexpr int32_t kSteps = kFrames / 16;
constexpr float kPeriod = 1.0f / 44100.0f;

// One voice's inputs and two copies of its state: one for each path.
struct Voice {
    FilterSettings settings;
    synthdsp::FilterBlock block{};
    std::array<float, kSteps> key{}, fm1{}, fm2{}, crossMod{};
    std::vector<float> mix, osc1, osc2, sub, pink;
    FilterState one{}, laned{};
    synthdsp::StateVariableHighpass highpassOne{}, highpassLaned{};
    alignas(16) float workOne[2 * kFrames];
    alignas(16) float workLaned[2 * kFrames];
};

// Settings of one lane key, apart in everything else.
FilterSettings randomSettings(std::mt19937& rng, int32_t poles, bool boosted, bool feedback)
{
    auto uniform = [&rng](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    FilterSettings s;
    s.mode = 0;
    s.poles = poles;
    s.resonance = boosted ? uniform(81.0f, 100.0f) : uniform(0.0f, 80.0f);
    s.feedbackVolume = feedback ? uniform(-99.0f, 25.0f) : -100.0f;
    s.ringModVolume = uniform(0.0f, 1.0f) < 0.5f ? -100.0f : uniform(-99.0f, 25.0f);
    s.ringModIn1 = std::uniform_int_distribution<int32_t>(0, 4)(rng);
    s.ringModIn2 = std::uniform_int_distribution<int32_t>(0, 2)(rng);
    s.cutoff = uniform(30.0f, 150.0f);
    s.fmDepth1 = uniform(-120.0f, 120.0f);
    s.fmDepth2 = uniform(-120.0f, 120.0f);
    s.keyFollow = uniform(0.0f, 100.0f);
    s.mixSpread = uniform(0.0f, 100.0f);
    s.audioRateDest = uniform(0.0f, 1.0f) < 0.5f ? 2 : 0;
    s.xModDepth = uniform(0.0f, 100.0f);
    s.headroom1 = uniform(1.0f, 100.0f);
    s.clipping1 = uniform(-1.0f, 16.0f);
    s.detune = uniform(-50.0f, 50.0f);
    s.voiceRow = uniform(-1.0f, 1.0f);
    return s;
}

void fill(std::mt19937& rng, Voice& v, float level)
{
    std::normal_distribution<float> noise(0.0f, level);
    for (auto* row : {&v.key, &v.fm1, &v.fm2, &v.crossMod})
        for (float& x : *row)
            x = std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng);
    v.mix.resize(kFrames);
    v.osc1.resize(kFrames);
    v.osc2.resize(kFrames);
    v.sub.resize(kFrames);
    v.pink.resize(kFrames / 4);
    for (auto* row : {&v.mix, &v.osc1, &v.osc2, &v.sub, &v.pink})
        for (float& x : *row)
            x = noise(rng);
    for (int32_t n = 0; n < kFrames; ++n) {
        v.workOne[2 * n] = v.workLaned[2 * n] = v.mix[size_t(n)];
        v.workOne[2 * n + 1] = v.workLaned[2 * n + 1] = v.osc1[size_t(n)];
    }
}

// The feedback biquads as the voice designs and ramps them.
void rampFeedback(FilterState& st, bool reset)
{
    const auto design =
        synthdsp::lowpassBiquadFloat(synthdsp::pitchTable(), 125.0f, 0.7f, kPeriod / 4.0f);
    for (auto& b : st.feedbackLowpass)
        synthdsp::biquadRampFloat(b, design, 1.0f / float(kFrames), reset);
}

// Both copies of a voice's high-pass: block 0 resets them, later blocks
// hold the tuning (a glide toward the tuning they have) or glide toward a
// new one, at random.
void rampHighpass(std::mt19937& rng, Voice& v, int32_t block)
{
    const auto tuning = synthdsp::stateVariableHighpassTuning(
        std::uniform_real_distribution<double>(0.0, 150.0)(rng),
        std::uniform_real_distribution<double>(0.0, 10.0)(rng), kPeriod / 4.0);
    const bool holds = block > 0 && std::uniform_int_distribution<int32_t>(0, 1)(rng) == 0;
    for (auto* f : {&v.highpassOne, &v.highpassLaned}) {
        const synthdsp::HighpassTuning target =
            holds ? synthdsp::HighpassTuning{f->tuning[0], f->tuning[1]} : tuning;
        synthdsp::stateVariableHighpassRamp(*f, target, 1.0 / kFrames, block == 0);
    }
}

void expectSame(const Voice& v, int32_t block)
{
    SCOPED_TRACE(block);
    EXPECT_EQ(std::memcmp(v.workOne, v.workLaned, sizeof(v.workOne)), 0);
    EXPECT_EQ(std::memcmp(v.one.band, v.laned.band, sizeof(v.one.band)), 0);
    EXPECT_EQ(std::memcmp(v.one.low, v.laned.low, sizeof(v.one.low)), 0);
    EXPECT_EQ(std::memcmp(v.one.laneOutput, v.laned.laneOutput, sizeof(v.one.laneOutput)), 0);
    EXPECT_EQ(
        std::memcmp(v.one.feedbackLowpass, v.laned.feedbackLowpass, sizeof(v.one.feedbackLowpass)),
        0);
    EXPECT_EQ(std::memcmp(&v.one.feedback, &v.laned.feedback, sizeof(float)), 0);
    EXPECT_EQ(v.one.lastCoefficient, v.laned.lastCoefficient);
    EXPECT_EQ(v.one.lastDamping, v.laned.lastDamping);
    EXPECT_EQ(std::memcmp(&v.highpassOne, &v.highpassLaned, sizeof(v.highpassOne)), 0);
}

// With `fromRows` the lanes read each voice's mix and first oscillator
// from rows of the group (one column per voice) and write their output to
// a row of the group, and the voices' work buffers hold NaN throughout.
void runCase(uint32_t seed, int32_t count, const synthdsp::VoiceKernels& kernels, bool fromRows)
{
    std::mt19937 rng(seed);
    const int32_t poles = std::uniform_int_distribution<int32_t>(0, 2)(rng);
    const bool boosted = (seed & 1) != 0;
    const bool feedback = (seed & 2) != 0;
    // Loud inputs drive every saturator past its knee.
    const float level = (seed & 4) != 0 ? 4.0f : 0.3f;
    std::vector<Voice> voices(static_cast<size_t>(count));
    for (Voice& v : voices) {
        v.settings = randomSettings(rng, poles, boosted, feedback);
        v.block = synthdsp::makeFilterBlock(v.settings, kPeriod);
        ASSERT_TRUE(synthdsp::filterRunsInLanes(v.block));
        ASSERT_EQ(synthdsp::filterLaneKey(v.block), synthdsp::filterLaneKey(voices[0].block));
    }
    // Some voices come from the band-pass kernel, which leaves the last
    // section (otherwise at rest) running.
    if ((seed & 8) != 0) {
        for (Voice& v : voices) {
            fill(rng, v, level);
            synthdsp::FilterBlock bandPass = v.block;
            bandPass.mode = 1;
            synthdsp::processFilterBP(
                v.one, bandPass, {v.key.data(), v.fm1.data(), v.fm2.data(), v.crossMod.data()},
                kFrames, {v.workOne, v.osc1.data(), v.osc2.data(), v.sub.data(), v.pink.data()});
            v.laned = v.one;
        }
    }
    constexpr int32_t kColumns = synthdsp::kMaxFilterLanes;
    std::vector<float> input(size_t(kFrames * kColumns), 0.0f);
    std::vector<float> control(size_t(synthdsp::kLaneControlFloats * kFrames * kColumns), 0.0f);
    std::vector<float> mixRow(size_t(kFrames * kColumns), 0.0f);
    std::vector<float> osc1Row(size_t(kFrames * kColumns), 0.0f);
    for (int32_t block = 0; block < 3; ++block) {
        std::vector<FilterLane> lanes;
        std::vector<synthdsp::FilterLaneSource> sources;
        // Filter FM (controls frame by frame) in some steps of some voices.
        uint8_t perFrameSteps[kSteps] = {};
        for (Voice& v : voices) {
            fill(rng, v, level);
            const bool steady = std::uniform_int_distribution<int32_t>(0, 1)(rng) == 0;
            for (float& x : v.crossMod) {
                if (steady || std::uniform_int_distribution<int32_t>(0, 1)(rng) == 0)
                    x = 0.0f;
            }
            if (feedback) {
                rampFeedback(v.one, block == 0);
                rampFeedback(v.laned, block == 0);
            }
            rampHighpass(rng, v, block);
            synthdsp::markPerFrameSteps(
                v.block, {v.key.data(), v.fm1.data(), v.fm2.data(), v.crossMod.data()}, kFrames,
                perFrameSteps);
        }
        for (Voice& v : voices) {
            const synthdsp::FilterRows rows{v.key.data(), v.fm1.data(), v.fm2.data(),
                                            v.crossMod.data()};
            synthdsp::processFilterLPHP(v.one, v.block, rows, kFrames,
                                        {v.workOne, v.osc1.data(), v.osc2.data(), v.sub.data(),
                                         v.pink.data(), &v.highpassOne});
            const size_t column = lanes.size();
            if (fromRows) {
                for (int32_t n = 0; n < kFrames; ++n) {
                    mixRow[size_t(n * kColumns) + column] = v.workLaned[2 * n];
                    osc1Row[size_t(n * kColumns) + column] = v.workLaned[2 * n + 1];
                }
                std::fill(std::begin(v.workLaned), std::end(v.workLaned),
                          std::numeric_limits<float>::quiet_NaN());
            }
            const synthdsp::FilterBuffers buffers{v.workLaned,  v.osc1.data(), v.osc2.data(),
                                                  v.sub.data(), v.pink.data(), &v.highpassLaned};
            synthdsp::prepareFilterLane(v.laned, v.block, rows, kFrames, buffers,
                                        control.data() + column, perFrameSteps,
                                        fromRows ? osc1Row.data() + column : nullptr);
            sources.push_back({&v.block, buffers});
            lanes.push_back({&v.laned, &v.block, v.workLaned});
        }
        std::vector<float> outputRow(size_t(kFrames * kColumns), 0.0f);
        // The input row is the kernels' to form (or to leave unread).
        const synthdsp::FilterLaneRows rows{nullptr, control.data(), perFrameSteps,
                                            fromRows ? outputRow.data() : nullptr};
        kernels.filterLanes(lanes.data(), sources.data(), count, kFrames, input.data(), rows,
                            fromRows ? mixRow.data() : nullptr);
        if (fromRows) {
            for (size_t column = 0; column < voices.size(); ++column) {
                Voice& v = voices[column];
                ASSERT_TRUE(std::all_of(std::begin(v.workLaned), std::end(v.workLaned),
                                        [](float x) { return std::isnan(x); }))
                    << "a work buffer was written";
                for (int32_t n = 0; n < kFrames; ++n)
                    v.workLaned[2 * n] = v.workLaned[2 * n + 1] =
                        outputRow[size_t(n * kColumns) + column];
            }
        }
        for (const Voice& v : voices)
            expectSame(v, block);
    }
}

using FilterKernels = KernelEncodings;
KK_FOR_EVERY_ENCODING(FilterKernels);

TEST_P(FilterKernels, EveryLaneIsTheOneVoiceKernelBitForBit)
{
    for (uint32_t seed = 0; seed < 32; ++seed) {
        for (int32_t count : {1, 3, 4, 5, 8}) {
            for (bool fromRows : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "seed " << seed << " voices " << count << " rows " << fromRows);
                runCase(seed, count, kernels(), fromRows);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// A group's voices with their high-passes in the frame loop: each gliding
// or holding its tuning (one voice of a group may glide while the others
// hold), the noise of each voice its own.
void runGroupCase(uint32_t seed, int32_t count, const synthdsp::VoiceKernels& kernels)
{
    std::mt19937 rng(seed);
    const int32_t poles = std::uniform_int_distribution<int32_t>(0, 2)(rng);
    const bool boosted = (seed & 1) != 0;
    const bool feedback = (seed & 2) != 0;
    const float level = (seed & 4) != 0 ? 4.0f : 0.3f;
    std::vector<Voice> voices(static_cast<size_t>(count));
    for (Voice& v : voices) {
        v.settings = randomSettings(rng, poles, boosted, feedback);
        v.block = synthdsp::makeFilterBlock(v.settings, kPeriod);
        ASSERT_TRUE(synthdsp::filterRunsInLanes(v.block));
        ASSERT_EQ(synthdsp::filterLaneKey(v.block), synthdsp::filterLaneKey(voices[0].block));
    }
    for (int32_t block = 0; block < 4; ++block) {
        synthdsp::FilterGroupVoice group[synthdsp::kMaxFilterGroup];
        for (size_t i = 0; i < voices.size(); ++i) {
            Voice& v = voices[i];
            fill(rng, v, level);
            if (std::uniform_int_distribution<int32_t>(0, 1)(rng) == 0)
                v.crossMod.fill(0.0f);
            if (feedback) {
                rampFeedback(v.one, block == 0);
                rampFeedback(v.laned, block == 0);
            }
            rampHighpass(rng, v, block);
            const synthdsp::FilterRows rows{v.key.data(), v.fm1.data(), v.fm2.data(),
                                            v.crossMod.data()};
            synthdsp::processFilterLPHP(v.one, v.block, rows, kFrames,
                                        {v.workOne, v.osc1.data(), v.osc2.data(), v.sub.data(),
                                         v.pink.data(), &v.highpassOne});
            group[i] = {&v.laned,
                        &v.block,
                        rows,
                        {v.workLaned, v.osc1.data(), v.osc2.data(), v.sub.data(), v.pink.data(),
                         &v.highpassLaned}};
        }
        kernels.filterGroup(group, count, kFrames);
        for (const Voice& v : voices)
            expectSame(v, block);
    }
}

TEST_P(FilterKernels, EachVoiceOfAGroupIsTheOneVoiceKernelBitForBit)
{
    for (uint32_t seed = 0; seed < 32; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        runGroupCase(seed, synthdsp::kMaxFilterGroup, kernels());
        if (HasFatalFailure())
            return;
    }
}

// Voices whose ring modulator reads the feedback stay out of the lanes, and
// the key tells the pole count, the boost and the feedback apart.
TEST(FilterLanes, LaneKeysAndTheVoicesThatStayOut)
{
    FilterSettings s;
    s.ringModVolume = 0.0f;
    s.ringModIn1 = 5;
    EXPECT_FALSE(synthdsp::filterRunsInLanes(synthdsp::makeFilterBlock(s, kPeriod)));
    s.ringModVolume = -100.0f;
    EXPECT_TRUE(synthdsp::filterRunsInLanes(synthdsp::makeFilterBlock(s, kPeriod)));
    s.mode = 1;
    EXPECT_FALSE(synthdsp::filterRunsInLanes(synthdsp::makeFilterBlock(s, kPeriod)));

    std::vector<uint32_t> keys;
    for (int32_t poles = 0; poles < 3; ++poles)
        for (float res : {0.0f, 90.0f})
            for (float feedback : {-100.0f, 0.0f}) {
                FilterSettings k;
                k.poles = poles;
                k.resonance = res;
                k.feedbackVolume = feedback;
                keys.push_back(synthdsp::filterLaneKey(synthdsp::makeFilterBlock(k, kPeriod)));
            }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
}

// The process runs the widest kernels the processor has (unless the
// environment keeps it on SSE2); a test can force each encoding it can run
// and give the choice back, and one the processor lacks is refused.
TEST(VoiceKernels, TheChoiceIsTheWidestTheProcessorRunsAndTestsCanForceEach)
{
    const char* simd = std::getenv("KESTAN_SIMD");
    const bool keptOnSse2 = simd && std::string(simd) == "sse2";
    const auto* avx2 = synthdsp::voiceKernelsOf(synthdsp::VectorEncoding::avx2);
    ASSERT_NE(synthdsp::voiceKernelsOf(synthdsp::VectorEncoding::sse2), nullptr);
    EXPECT_EQ(synthdsp::voiceKernels().encoding, avx2 && !keptOnSse2
                                                     ? synthdsp::VectorEncoding::avx2
                                                     : synthdsp::VectorEncoding::sse2);
    for (const auto encoding : {synthdsp::VectorEncoding::sse2, synthdsp::VectorEncoding::avx2}) {
        const bool runs = synthdsp::voiceKernelsOf(encoding) != nullptr;
        EXPECT_EQ(synthdsp::useVoiceKernels(encoding), runs);
        if (runs) {
            EXPECT_EQ(synthdsp::voiceKernels().encoding, encoding);
        }
        EXPECT_EQ(std::string(synthdsp::voiceKernelsMissing(encoding)).empty(), runs);
    }
    synthdsp::resetVoiceKernels();
    EXPECT_EQ(synthdsp::voiceKernels().encoding, avx2 && !keptOnSse2
                                                     ? synthdsp::VectorEncoding::avx2
                                                     : synthdsp::VectorEncoding::sse2);
}

} // namespace

} // namespace FilterLanes_test
