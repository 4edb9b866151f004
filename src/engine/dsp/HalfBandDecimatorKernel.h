#pragma once
// The half-band decimation's code (HalfBandDecimator.h), compiled by
// HalfBandDecimator.cpp with the baseline code generation and by
// HalfBandDecimatorAvx2.cpp with AVX2 code generation (the same SSE
// operations in the AVX2 encoding, with three operands). Everything here lies
// in an unnamed namespace, so each file has its own copy: no function
// compiled for AVX2 can stand in for one the baseline file uses.

#include "engine/dsp/HalfBandDecimator.h"

#include <emmintrin.h>

#include <cstdint>

namespace enginedsp {
namespace {
namespace halfbandkernel {

constexpr int kOutputGroup = 4;
constexpr float kDecimationGain = 0.25f;

// Keeps state and coefficients in registers across a run of vectors.
class Cascade {
public:
    explicit Cascade(HalfBandState& state) : state_(state)
    {
        for (int i = 0; i <= kAllpassSections; ++i)
            memory_[i] = _mm_load_ps(state.previous[i]);
        for (int i = 0; i < kAllpassSections; ++i)
            coefficients_[i] = _mm_load_ps(kHalfBandCoefficients[i]);
    }
    ~Cascade()
    {
        for (int i = 0; i <= kAllpassSections; ++i)
            _mm_store_ps(state_.previous[i], memory_[i]);
    }
    Cascade(const Cascade&) = delete;
    Cascade& operator=(const Cascade&) = delete;

    __m128 process(__m128 x)
    {
        __m128 in = x;
        __m128 previousIn = memory_[0];
        memory_[0] = x;
        for (int k = 1; k <= kAllpassSections; ++k) {
            const __m128 y = _mm_add_ps(
                _mm_mul_ps(_mm_sub_ps(in, memory_[k]), coefficients_[k - 1]), previousIn);
            previousIn = memory_[k];
            memory_[k] = y;
            in = y;
        }
        // previousIn now holds the last section's previous output: its path-B
        // lanes (2, 3) pair with the current path-A lanes.
        return _mm_add_ps(in, _mm_shuffle_ps(previousIn, previousIn, _MM_SHUFFLE(3, 2, 3, 2)));
    }

private:
    HalfBandState& state_;
    __m128 memory_[1 + kAllpassSections];
    __m128 coefficients_[kAllpassSections];
};

inline void allpassCascade(float* vectors, int32_t count, HalfBandState& state)
{
    if (count <= 0)
        return;
    Cascade cascade(state);
    for (int32_t i = 0; i < count; ++i) {
        float* v = vectors + kLanes * i;
        _mm_store_ps(v, cascade.process(_mm_load_ps(v)));
    }
}

inline void decimate(float* left, float* right, float* work, int32_t n, HalfBandState& stateA,
                     HalfBandState& stateB)
{
    if (n <= 0)
        return;
    const int32_t outputs = n - n % kOutputGroup;

    // Four times to twice the output rate: lanes 0, 1 of each filtered vector
    // are one frame at twice the rate. Every input frame passes through both
    // filters, also those of an unwritten remainder, so the next call goes on
    // from the end of this one's input.
    allpassCascade(work, 2 * n, stateB);

    // Pack two such frames per vector (in place: vector i reads 2i and 2i + 1).
    for (int32_t i = 0; i < n; ++i) {
        const __m128 even = _mm_load_ps(work + kLanes * (2 * i));
        const __m128 odd = _mm_load_ps(work + kLanes * (2 * i + 1));
        _mm_store_ps(work + kLanes * i, _mm_movelh_ps(even, odd));
    }

    // Twice to once the output rate, then scale and split the channels.
    allpassCascade(work, n, stateA);
    const __m128 gain = _mm_set1_ps(kDecimationGain);
    for (int32_t i = 0; i < outputs; i += kOutputGroup) {
        const __m128 v0 = _mm_mul_ps(_mm_load_ps(work + kLanes * i), gain);
        const __m128 v1 = _mm_mul_ps(_mm_load_ps(work + kLanes * (i + 1)), gain);
        const __m128 v2 = _mm_mul_ps(_mm_load_ps(work + kLanes * (i + 2)), gain);
        const __m128 v3 = _mm_mul_ps(_mm_load_ps(work + kLanes * (i + 3)), gain);
        // Lanes 0 and 1 of four vectors: left samples and right samples.
        const __m128 lr01 = _mm_movelh_ps(v0, v1); // l0 r0 l1 r1
        const __m128 lr23 = _mm_movelh_ps(v2, v3); // l2 r2 l3 r3
        _mm_storeu_ps(left + i, _mm_shuffle_ps(lr01, lr23, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(right + i, _mm_shuffle_ps(lr01, lr23, _MM_SHUFFLE(3, 1, 3, 1)));
    }
}

// The two voices' states in one: lanes 0 and 2 of the first voice's state
// (its left channel, paths A and B) into lanes 0 and 2, those of the second
// into lanes 1 and 3.
void joinStates(HalfBandState& joined, const HalfBandState& first, const HalfBandState& second)
{
    for (int i = 0; i <= kAllpassSections; ++i) {
        joined.previous[i][0] = first.previous[i][0];
        joined.previous[i][1] = second.previous[i][0];
        joined.previous[i][2] = first.previous[i][2];
        joined.previous[i][3] = second.previous[i][2];
    }
}

// And back, both channels of each voice alike.
void splitStates(const HalfBandState& joined, HalfBandState& first, HalfBandState& second)
{
    for (int i = 0; i <= kAllpassSections; ++i) {
        first.previous[i][0] = first.previous[i][1] = joined.previous[i][0];
        second.previous[i][0] = second.previous[i][1] = joined.previous[i][1];
        first.previous[i][2] = first.previous[i][3] = joined.previous[i][2];
        second.previous[i][2] = second.previous[i][3] = joined.previous[i][3];
    }
}

// Two voices' first channels packed frame pair by frame pair in `scratch`
// (decimatePair's layout) down to the output rate, each voice's states
// moving on as its own decimation would move them.
inline void decimateJoined(float* out0, float* out1, float* scratch, int32_t n,
                           HalfBandState& stateA0, HalfBandState& stateB0, HalfBandState& stateA1,
                           HalfBandState& stateB1)
{
    HalfBandState joinedA;
    HalfBandState joinedB;
    joinStates(joinedA, stateA0, stateA1);
    joinStates(joinedB, stateB0, stateB1);
    // Lane 0 of the output is the first voice, lane 1 the second.
    decimate(out0, out1, scratch, n, joinedA, joinedB);
    splitStates(joinedA, stateA0, stateA1);
    splitStates(joinedB, stateB0, stateB1);
}

inline void decimatePair(float* out0, float* out1, const float* work0, const float* work1,
                         float* scratch, int32_t n, HalfBandState& stateA0, HalfBandState& stateB0,
                         HalfBandState& stateA1, HalfBandState& stateB1)
{
    if (n <= 0)
        return;
    // The first channel of both voices, frame pair by frame pair: the
    // vector the one-voice decimation reads with the second voice in the
    // second channel's lanes.
    for (int32_t i = 0; i < 2 * n; ++i) {
        const __m128 a = _mm_load_ps(work0 + kLanes * i); // l r l' r' of voice 0
        const __m128 b = _mm_load_ps(work1 + kLanes * i);
        const __m128 lefts = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)); // l l' m m'
        _mm_store_ps(scratch + kLanes * i, _mm_shuffle_ps(lefts, lefts, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    decimateJoined(out0, out1, scratch, n, stateA0, stateB0, stateA1, stateB1);
}

// The same from rows of voices side by side: frame f of the two voices at
// rows[f x stride] and the float after it.
inline void decimatePairRows(float* out0, float* out1, const float* rows, int32_t stride,
                             float* scratch, int32_t n, HalfBandState& stateA0,
                             HalfBandState& stateB0, HalfBandState& stateA1, HalfBandState& stateB1)
{
    if (n <= 0)
        return;
    for (int32_t i = 0; i < 2 * n; ++i) {
        const float* frame = rows + static_cast<size_t>(2 * i) * static_cast<size_t>(stride);
        const __m128 pair = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(frame));
        _mm_store_ps(scratch + kLanes * i,
                     _mm_loadh_pi(pair, reinterpret_cast<const __m64*>(frame + stride)));
    }
    decimateJoined(out0, out1, scratch, n, stateA0, stateB0, stateA1, stateB1);
}

} // namespace halfbandkernel
} // namespace
} // namespace enginedsp
