// Both flush routines replace zeros, denormals, infinities and NaNs by +0.0
// and keep every normal number.

#include "engine/AM_FlushDenormals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace AM_FlushDenormals_test {

namespace {

// One table row: an input and the exact bit pattern every flush routine must give back for it.
struct Case {
    float in;
    float out;
};

// The table is built once, on the first call, and has 16 rows. That is a multiple of four, so the
// grouped routine can cover every row.
const std::vector<Case>& cases()
{
    using limits = std::numeric_limits<float>;
    static const std::vector<Case> table = {
        {1.0f, 1.0f},
        {-0.25f, -0.25f},
        {limits::min(), limits::min()}, // smallest normal
        {-limits::min(), -limits::min()},
        {limits::max(), limits::max()},
        {0.0f, 0.0f},
        {-0.0f, 0.0f}, // becomes +0.0
        {limits::denorm_min(), 0.0f},
        {-1e-40f, 0.0f},
        {limits::min() * 0.5f, 0.0f},
        {limits::infinity(), 0.0f},
        {-limits::infinity(), 0.0f},
        {limits::quiet_NaN(), 0.0f},
        {-limits::quiet_NaN(), 0.0f},
        {limits::signaling_NaN(), 0.0f},
        {12345.678f, 12345.678f},
    };
    return table;
}

// Compares bit patterns, not values. With == a -0.0 result would pass as +0.0, and a NaN expected
// value could never match.
bool sameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

TEST(FlushDenormals, EveryRoutineKeepsNormalsAndZeroesTheRest)
{
    const std::vector<Case>& table = cases();
    // The grouped routine only handles whole groups of four (count / 4 below). A leftover row
    // would stay unflushed and fail the later checks.
    ASSERT_EQ(table.size() % 4, 0u);
    std::vector<float> plain;
    // Room for up to 64 rows, aligned to 16 bytes for the grouped routine.
    alignas(16) float grouped[64];
    for (size_t i = 0; i < table.size(); ++i) {
        plain.push_back(table[i].in);
        grouped[i] = table[i].in;
        EXPECT_TRUE(sameBits(flushDenormal(table[i].in), table[i].out)) << "case " << i;
    }
    const int32_t count = static_cast<int32_t>(plain.size());
    flushDenormals(plain.data(), &count);
    // With 16 rows this is 4 groups of four.
    flushDenormalsSSE(grouped, count / 4);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_TRUE(sameBits(plain[i], table[i].out)) << "case " << i;
        EXPECT_TRUE(sameBits(grouped[i], table[i].out)) << "grouped case " << i;
    }
}

TEST(FlushDenormals, CountsBoundTheWrittenRange)
{
    alignas(16) float samples[8] = {1e-40f, 1e-40f, 1e-40f, 1e-40f, 1e-40f, 1e-40f, 1e-40f, 1e-40f};
    const int32_t three = 3;
    // A count of 3 flushes indices 0 to 2 only; index 3 keeps its denormal.
    flushDenormals(samples, &three);
    EXPECT_EQ(samples[2], 0.0f);
    EXPECT_EQ(samples[3], 1e-40f);
    const int32_t none = -5;
    // A negative count and a null buffer must both return without writing, so index 3 still holds
    // 1e-40 afterwards.
    flushDenormals(samples + 3, &none);
    flushDenormals(nullptr, &three);
    EXPECT_EQ(samples[3], 1e-40f);
    // One group starting at index 4 covers indices 4 to 7. It is 16 bytes into an aligned array,
    // so it stays aligned.
    flushDenormalsSSE(samples + 4, 1);
    EXPECT_EQ(samples[7], 0.0f);
    // Zero groups writes nothing.
    flushDenormalsSSE(samples, 0);
    EXPECT_EQ(samples[3], 1e-40f);
}

} // namespace

// The scaled copy gives flushDenormal(sample x gain) for every sample, in
// the groups of four and in the rest, and may write in place.
TEST(FlushDenormals, ScaleAndFlushIsTheFlushOfEachProduct)
{
    const std::vector<Case>& table = cases();
    // A gain of 1e-30 turns normal inputs into denormal products. A gain of -3 flips signs. A gain
    // of 0 gives -0.0 for negative inputs and NaN for infinities, and all of these must come out
    // as +0.0.
    for (const float gain : {1.0f, 0.5f, 1e-30f, -3.0f, 0.0f}) {
        // A count of 7 is one group of four plus a rest of three. Counts of 1 and 0 leave no whole
        // group at all.
        for (const uint32_t count : {uint32_t(table.size()), 7u, 1u, 0u}) {
            // The 99.0 filler shows any write past count.
            std::vector<float> from, to(table.size(), 99.0f);
            for (const Case& c : table)
                from.push_back(c.in);
            scaleAndFlush(to.data(), from.data(), gain, count);
            for (uint32_t i = 0; i < table.size(); ++i) {
                const float expected = i < count ? flushDenormal(from[i] * gain) : 99.0f;
                EXPECT_TRUE(sameBits(to[i], expected)) << "gain " << gain << " case " << i;
            }
            // Scales in place and must match the result of the separate-buffer call above.
            scaleAndFlush(from.data(), from.data(), gain, count);
            for (uint32_t i = 0; i < count; ++i)
                EXPECT_TRUE(sameBits(from[i], to[i])) << "in place, case " << i;
        }
    }
}

} // namespace AM_FlushDenormals_test
