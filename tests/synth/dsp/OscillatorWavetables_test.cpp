/*
 * Checks the shared oscillator wavetables. The sine is compared with std::sin, and the unfiltered
 * triangle at fixed points of its cycle. Each band-limited triangle level is checked by the
 * harmonic magnitudes that ComplexFFT gives for it. A last test shows the filler refusing an FFT
 * of the wrong length without writing anything, then filling a fresh table set byte for byte like
 * oscillatorWavetables() when the length is right.
 */
#include "synth/dsp/OscillatorWavetables.h"

#include "TraceCapture.h"
#include "engine/dsp/AM_RealFFT.h"
#include "synth/dsp/ComplexFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace OscillatorWavetables_test {

namespace {

using namespace synthdsp;

constexpr double kTwoPi = 6.283185307179586;

// Magnitudes of the harmonics 0 .. N/2 of one stored cycle.
std::vector<double> harmonics(const float* cycle)
{
    // The complex FFT takes interleaved real and imaginary pairs, so the samples go in the even
    // slots and every imaginary part stays zero.
    std::vector<double> data(2 * kWavetableSize, 0.0);
    for (int32_t i = 0; i < kWavetableSize; ++i)
        data[2 * size_t(i)] = cycle[i];
    ComplexFFT(kWavetableSize).forward(data.data());
    // Scaling by 2 / N makes a harmonic of amplitude 1 read 1. DC is scaled by 2 as well, so it
    // reads twice the mean, which only matters here when it is compared with zero.
    std::vector<double> magnitude(kWavetableSize / 2 + 1);
    for (size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::hypot(data[2 * k], data[2 * k + 1]) * 2.0 / kWavetableSize;
    return magnitude;
}

TEST(OscillatorWavetables, SineAndUnfilteredTriangle)
{
    const OscillatorWavetables& t = oscillatorWavetables();
    for (int32_t i = 0; i < kWavetableSize; ++i)
        ASSERT_NEAR(t.sine[i], std::sin(kTwoPi * i / kWavetableSize), 1e-7) << i;
    EXPECT_EQ(t.triangle[0][0], 0.0f);
    // Indices 512, 1024 and 1536 are the quarter points of the 2048-sample cycle, and 256 is the
    // eighth point, halfway up the first rise.
    EXPECT_EQ(t.triangle[0][512], 1.0f);
    EXPECT_EQ(t.triangle[0][1024], 0.0f);
    EXPECT_EQ(t.triangle[0][1536], -1.0f);
    EXPECT_FLOAT_EQ(t.triangle[0][256], 0.5f);
}

// Level k keeps the triangle's harmonics up to 2^(10 - k) (in their original
// proportions), nothing above them and no DC, at the peak of level 0.
TEST(OscillatorWavetables, TriangleLevelsAreBandLimitedAtFullPeak)
{
    const OscillatorWavetables& t = oscillatorWavetables();
    const std::vector<double> full = harmonics(t.triangle[0]);
    for (int32_t level = 1; level < kTriangleLevels; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const float* cycle = t.triangle[level];
        const float peak = *std::max_element(cycle, cycle + kWavetableSize, [](float a, float b) {
            return std::fabs(a) < std::fabs(b);
        });
        EXPECT_NEAR(std::fabs(peak), 1.0f, 1e-6f);
        const std::vector<double> kept = harmonics(cycle);
        // For example, level 3 keeps harmonics 1 to 128, and the last level keeps 2^0, the
        // fundamental alone.
        const int32_t top = 1 << (10 - level);
        EXPECT_LT(kept[0], 1e-6);
        // Each level is renormalised to a peak of 1, so its kept harmonics are the full ones times
        // one common factor, taken here from the fundamental.
        const double scale = kept[1] / full[1];
        for (int32_t h = 1; h <= kWavetableSize / 2; ++h) {
            if (h <= top)
                ASSERT_NEAR(kept[size_t(h)], full[size_t(h)] * scale, 1e-6) << "harmonic " << h;
            else
                ASSERT_LT(kept[size_t(h)], 1e-6) << "harmonic " << h;
        }
    }
    // The last level keeps the fundamental alone: the sine itself.
    for (int32_t i = 0; i < kWavetableSize; ++i)
        ASSERT_NEAR(t.triangle[kTriangleLevels - 1][i], t.sine[i], 2e-6) << i;
}

TEST(OscillatorWavetables, RefusesAnFFTOfAnotherLength)
{
    auto tables = std::make_unique<OscillatorWavetables>();
    // A sentinel value: if it is still 42 after the refusal, the refused fill wrote nothing.
    tables->sine[7] = 42.0f;
    AM_RealFFT fft(1024);
    testsupport::TraceCapture trace;
    EXPECT_FALSE(fillOscillatorWavetables(*tables, fft));
    EXPECT_EQ(tables->sine[7], 42.0f);
    EXPECT_TRUE(trace.contains("fillOscillatorWavetables: the FFT has length 1024, not 2048"))
        << trace.text();

    AM_RealFFT right(kWavetableSize);
    EXPECT_TRUE(fillOscillatorWavetables(*tables, right));
    // Comparing the raw bytes also catches differences that EXPECT_FLOAT_EQ would let through,
    // such as signed zeros.
    EXPECT_EQ(std::memcmp(tables.get(), &oscillatorWavetables(), sizeof(OscillatorWavetables)), 0);
}

} // namespace

} // namespace OscillatorWavetables_test
