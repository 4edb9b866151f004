#include "synth/dsp/FilterStageLaw.h"
#include "synth/dsp/LaneVectorsSse2.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Saturation_test {

namespace {

using namespace synthdsp;

// The one-voice forms: the soft clip in floats, the sections' saturator
// (short-chain form) in four lanes.
float softClipAboveKnee(float v, float knee)
{
    return filterlaw::Law<filterlaw::Scalar>::softClip(v, knee);
}

__m128 saturate4(__m128 v, __m128 knee)
{
    return filterlaw::Law<Sse2>::saturateShort(v, knee);
}

double reference(double v, double knee)
{
    const double magnitude = std::fabs(v);
    if (magnitude <= knee)
        return v;
    const double x = std::min(magnitude - knee, 3.2825);
    const double p = x * (27.0 + x * x) / (27.0 + 9.0 * x * x);
    return std::copysign(knee + p, v);
}

// The soft clip of the feedback and the input: the identity inside the knee,
// odd, continuous and rising.
TEST(Saturation, SoftClipIsOddContinuousAndRising)
{
    for (float knee : {0.5f, 0.75f}) {
        SCOPED_TRACE(testing::Message() << "knee " << knee);
        float previous = softClipAboveKnee(-20.0f, knee);
        for (float v = -20.0f; v <= 20.0f; v += 0.001f) {
            const float y = softClipAboveKnee(v, knee);
            ASSERT_EQ(softClipAboveKnee(-v, knee), -y) << v;
            ASSERT_GE(y, previous - 1e-6f) << v;   // P is flat at 3: rounding only
            ASSERT_LT(y - previous, 0.0011f) << v; // no jump
            if (std::fabs(v) <= knee) {
                ASSERT_EQ(y, v);
            }
            previous = y;
        }
        // Beyond the knee it follows knee + P(excess).
        EXPECT_NEAR(softClipAboveKnee(knee + 3.0f, knee), knee + 1.0f, 1e-6f);
        EXPECT_NEAR(softClipAboveKnee(-knee - 3.0f, knee), -knee - 1.0f, 1e-6f);
    }
}

// The sections' saturator in four lanes against its definition, and its
// shape: sign-preserving and never falling, for knees from 0 up.
TEST(Saturation, SectionSaturator)
{
    for (float knee : {0.0f, 0.2f, 1.0f, 16.0f}) {
        SCOPED_TRACE(testing::Message() << "knee " << knee);
        const __m128 k = _mm_set1_ps(knee);
        float previous = -1e9f;
        for (float v = -30.0f; v <= 30.0f; v += 0.004f) {
            alignas(16) float out[4];
            _mm_store_ps(out, saturate4(_mm_set_ps(-v, v, v, v), k));
            ASSERT_NEAR(out[0], reference(v, knee), 1e-6 * (1.0 + std::fabs(v))) << v;
            ASSERT_EQ(out[1], out[0]);
            ASSERT_EQ(out[3], -out[0]);
            ASSERT_TRUE(out[0] == 0.0f || std::signbit(out[0]) == std::signbit(v)) << v;
            ASSERT_GE(out[0], previous - 1e-6f) << v;
            previous = out[0];
        }
    }
}

// The curve as first written, with the excess clamped to [0, 3.2825] on
// its way into P: the faster forms must give its bits in every lane.
__m128 clampedCurve(__m128 v, __m128 knee)
{
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 magnitude = _mm_andnot_ps(sign, v);
    const __m128 excess =
        _mm_min_ps(_mm_max_ps(_mm_sub_ps(magnitude, knee), _mm_setzero_ps()), _mm_set1_ps(3.2825f));
    const __m128 x2 = _mm_mul_ps(excess, excess);
    const __m128 numerator = _mm_mul_ps(_mm_mul_ps(excess, _mm_set1_ps(1.0f / 9.0f)),
                                        _mm_add_ps(_mm_set1_ps(27.0f), x2));
    const __m128 denominator = _mm_add_ps(x2, _mm_set1_ps(3.0f));
    const __m128 result =
        _mm_add_ps(_mm_min_ps(magnitude, knee), _mm_div_ps(numerator, denominator));
    return _mm_or_ps(result, _mm_and_ps(sign, v));
}

uint32_t bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

// Values at and around the places where the curve's cases meet: 0, the
// knee, the knee plus the excess limit, subnormals, infinities and NaN.
std::vector<float> edgeValues(float knee)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.0f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min() / 2.0f,
                                 std::numeric_limits<float>::min(),
                                 1e-30f,
                                 3e38f,
                                 inf,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 -std::numeric_limits<float>::quiet_NaN()};
    for (float centre : {knee, knee + 3.2825f, 3.2825f}) {
        float v = centre;
        for (int32_t i = 0; i < 4; ++i)
            v = std::nextafter(v, 0.0f);
        for (int32_t i = 0; i < 9; ++i, v = std::nextafter(v, inf))
            values.push_back(v);
    }
    for (float v = 0.0f; v < knee + 8.0f; v += 0.0137f)
        values.push_back(v);
    const size_t positive = values.size();
    for (size_t i = 0; i < positive; ++i)
        values.push_back(-values[i]);
    return values;
}

// With a lane of the vector beyond the knee every lane takes the curve:
// the short-chain forms (the one-voice saturator, and the lane kernels'
// form for a single chain) and the clamped form of the lane kernels give
// the first curve's bits for every value, also in lanes within the knee,
// with and without flush-to-zero.
TEST(Saturation, EveryFormOfTheCurveGivesTheSameBits)
{
    using Ops = filterlaw::Law<Sse2>;
    const unsigned saved = _mm_getcsr();
    for (const unsigned flags : {0u, 0x8040u}) {
        _mm_setcsr((saved & ~0x8040u) | flags);
        for (float knee : {0.0f, 0.2f, 0.75f, 1.0f, 16.0f}) {
            SCOPED_TRACE(testing::Message() << "knee " << knee << " flags " << flags);
            const __m128 k = _mm_set1_ps(knee);
            for (float v : edgeValues(knee)) {
                // Lane 3 lies beyond the knee, so the curve is taken.
                const __m128 in = _mm_set_ps(knee + 1.0f, -v, v, v);
                alignas(16) float expected[4], got[3][4];
                _mm_store_ps(expected, clampedCurve(in, k));
                _mm_store_ps(got[0], saturate4(in, k));
                _mm_store_ps(got[1], Ops::saturateCurve(in, k));
                _mm_store_ps(got[2], Ops::saturateCurveShort(in, k));
                for (int32_t form = 0; form < 3; ++form)
                    for (int32_t lane = 0; lane < 4; ++lane)
                        ASSERT_EQ(bits(got[form][lane]), bits(expected[lane]))
                            << "form " << form << " lane " << lane << " value " << v;
            }
        }
    }
    _mm_setcsr(saved);
}

// The soft clip of the feedback and the input runs in floats in the
// one-voice kernel (through the floating-point unit's abs and copysign) and
// in lanes elsewhere (through sign masks): the two must give the same bits
// for every value, the signed zeros, subnormals, infinities and NaN
// included, with and without flush-to-zero.
TEST(Saturation, SoftClipGivesTheSameBitsInFloatsAndInLanes)
{
    using Floats = filterlaw::Law<filterlaw::Scalar>;
    using Lanes = filterlaw::Law<Sse2>;
    const unsigned saved = _mm_getcsr();
    for (const unsigned flags : {0u, 0x8040u}) {
        _mm_setcsr((saved & ~0x8040u) | flags);
        for (float knee : {0.5f, 0.75f}) {
            for (float v : edgeValues(knee)) {
                alignas(16) float lanes[4];
                _mm_store_ps(lanes, Lanes::softClip(_mm_set_ps(-v, v, -v, v), _mm_set1_ps(knee)));
                ASSERT_EQ(bits(lanes[0]), bits(Floats::softClip(v, knee)))
                    << "knee " << knee << " value " << v << " flags " << flags;
                ASSERT_EQ(bits(lanes[1]), bits(Floats::softClip(-v, knee)))
                    << "knee " << knee << " value " << -v << " flags " << flags;
            }
        }
    }
    _mm_setcsr(saved);
}

} // namespace

} // namespace Saturation_test
