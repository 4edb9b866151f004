/*
 * Checks three control laws of the voice at hand-picked points: level to gain, shape to per-wave
 * crossfade weights, and oscillator increment to triangle level. Each test walks a table of cases
 * and prints the input on failure.
 */
#include "synth/dsp/VoiceControlLaws.h"

#include "synth/dsp/OscillatorWavetables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VoiceControlLaws_test {

namespace {

using namespace synthdsp;

TEST(VoiceControlLaws, LevelToGain)
{
    struct Case {
        float level;
        double gain;
    };
    // Linear up to 0, then about half a decibel per step: 2^(0.16562499 v /
    // 2), the factor standing in for log2(10) / 20 (25 gives +12.4 dB).
    const auto above = [](double v) { return std::exp2(0.16562499 * v / 2.0); };
    // Levels at or below -100 give silence, and between -100 and 0 the gain is linear, so -50
    // gives 0.5 and -30 gives 0.7.
    const Case cases[] = {{-100.0f, 0.0},       {-150.0f, 0.0},      {-50.0f, 0.5},
                          {-30.0f, 0.7},        {0.0f, 1.0},         {0.5f, above(0.5)},
                          {12.0f, above(12.0)}, {25.0f, above(25.0)}};
    for (const Case& c : cases)
        EXPECT_NEAR(levelToGain(c.level), c.gain, 2e-4 * c.gain + 1e-7) << c.level;
}

TEST(VoiceControlLaws, ShapeWeightsCrossfadeNeighbours)
{
    struct Case {
        float shape;
        float weights[4];
    };
    // Shape s gives weight 1 - frac(s) to wave floor(s) and frac(s) to the next wave. So 3.25
    // gives 0.75 to wave 3 and 0.25 to wave 4, and the whole numbers 1 and 4 select a single wave.
    const Case cases[] = {{1.0f, {1, 0, 0, 0}},
                          {2.5f, {0, 0.5f, 0.5f, 0}},
                          {3.25f, {0, 0, 0.75f, 0.25f}},
                          {4.0f, {0, 0, 0, 1}}};
    for (const Case& c : cases)
        for (int32_t wave = 1; wave <= 4; ++wave)
            EXPECT_FLOAT_EQ(shapeWeight(c.shape, wave), c.weights[wave - 1])
                << c.shape << " wave " << wave;
}

TEST(VoiceControlLaws, TriangleLevelDoublesItsLimitPerLevel)
{
    // Level L holds increments above unit * 2^(L-1) up to and including unit * 2^L. So unit gives
    // 0, the next float above it gives 1, 2 unit gives 1, 2.01 unit gives 2 and 256 unit gives 8.
    // Anything beyond that, up to 0.5, stays at 9.
    const float unit = 1.5f / 2048.0f;
    struct Case {
        float increment;
        int32_t level;
    };
    const Case cases[] = {{0.0f, 0},          {unit, 0},         {std::nextafter(unit, 1.0f), 1},
                          {2.0f * unit, 1},   {2.01f * unit, 2}, {256.0f * unit, 8},
                          {256.5f * unit, 9}, {0.5f, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(triangleLevelForIncrement(c.increment), c.level) << c.increment;
}

} // namespace

} // namespace VoiceControlLaws_test
