// The decimation of four voices in AVX2 lanes, and of one voice or two in
// the AVX2 encoding of the baseline code. This file is compiled with AVX2
// code generation (see CMakeLists.txt); it is called only where the
// processor has AVX2. Its 32-byte vectors move with
// unaligned loads and stores: not every platform's stack keeps 32-byte
// alignment.

#include "engine/dsp/HalfBandDecimator.h"

#include "engine/dsp/HalfBandDecimatorKernel.h"

#include <immintrin.h>

#include <algorithm>

namespace enginedsp {

namespace {

constexpr int32_t kOutputGroup = 4;
constexpr float kDecimationGain = 0.25f;
constexpr int32_t kLanesPerVector = 2 * kLanes;
// Host samples per piece of the block: the scratch holds two vectors per
// sample.
constexpr int32_t kPiece = 64;

// Two voices' joined state (decimateHalfBandPair's layout) per half of an
// AVX2 vector: lanes 0 and 2 of each voice's state, first voice in lanes 0
// and 2 of the half, second in 1 and 3.
struct alignas(32) QuadState {
    float previous[1 + kAllpassSections][kLanesPerVector];
};

void joinStates(QuadState& joined, HalfBandState* const* states)
{
    for (int32_t i = 0; i <= kAllpassSections; ++i) {
        for (int32_t half = 0; half < 2; ++half) {
            const HalfBandState& first = *states[2 * half];
            const HalfBandState& second = *states[2 * half + 1];
            float* lanes = joined.previous[i] + kLanes * half;
            lanes[0] = first.previous[i][0];
            lanes[1] = second.previous[i][0];
            lanes[2] = first.previous[i][2];
            lanes[3] = second.previous[i][2];
        }
    }
}

// And back, both channels of each voice alike, for the first `count`.
void splitStates(const QuadState& joined, HalfBandState* const* states, int32_t count)
{
    for (int32_t v = 0; v < count; ++v) {
        const int32_t half = v / 2;
        const int32_t lane = v % 2;
        HalfBandState& state = *states[v];
        for (int32_t i = 0; i <= kAllpassSections; ++i) {
            const float* lanes = joined.previous[i] + kLanes * half;
            state.previous[i][0] = state.previous[i][1] = lanes[lane];
            state.previous[i][2] = state.previous[i][3] = lanes[2 + lane];
        }
    }
}

// The allpass cascade of HalfBandDecimator.cpp in both halves of an AVX2
// vector, state and coefficients in registers across a run of vectors.
class Cascade {
public:
    explicit Cascade(QuadState& state) : state_(state)
    {
        for (int32_t i = 0; i <= kAllpassSections; ++i)
            memory_[i] = _mm256_loadu_ps(state.previous[i]);
        for (int32_t i = 0; i < kAllpassSections; ++i) {
            const __m128 c = _mm_load_ps(kHalfBandCoefficients[i]);
            coefficients_[i] = _mm256_set_m128(c, c);
        }
    }
    ~Cascade()
    {
        for (int32_t i = 0; i <= kAllpassSections; ++i)
            _mm256_storeu_ps(state_.previous[i], memory_[i]);
    }
    Cascade(const Cascade&) = delete;
    Cascade& operator=(const Cascade&) = delete;

    __m256 process(__m256 x)
    {
        __m256 in = x;
        __m256 previousIn = memory_[0];
        memory_[0] = x;
        for (int32_t k = 1; k <= kAllpassSections; ++k) {
            const __m256 y = _mm256_add_ps(
                _mm256_mul_ps(_mm256_sub_ps(in, memory_[k]), coefficients_[k - 1]), previousIn);
            previousIn = memory_[k];
            memory_[k] = y;
            in = y;
        }
        return _mm256_add_ps(in,
                             _mm256_shuffle_ps(previousIn, previousIn, _MM_SHUFFLE(3, 2, 3, 2)));
    }

private:
    QuadState& state_;
    __m256 memory_[1 + kAllpassSections];
    __m256 coefficients_[kAllpassSections];
};

void runCascade(float* vectors, int32_t count, QuadState& state)
{
    Cascade cascade(state);
    for (int32_t i = 0; i < count; ++i) {
        float* v = vectors + kLanesPerVector * i;
        _mm256_storeu_ps(v, cascade.process(_mm256_loadu_ps(v)));
    }
}

// Four voices' frames for the quad from rows of voices side by side.
struct QuadFrames {
    const float* rows;
    int32_t stride;

    // decimateHalfBandPair's vector of voices 0 and 1 in the lower half, of
    // voices 2 and 3 in the upper, for frames 2i and 2i + 1.
    __m256 pair(int32_t i) const
    {
        const float* frame = rows + size_t(2 * i) * size_t(stride);
        const __m128 a = _mm_loadu_ps(frame);
        const __m128 b = _mm_loadu_ps(frame + stride);
        return _mm256_set_m128(_mm_movehl_ps(b, a), _mm_movelh_ps(a, b));
    }
};

void decimateQuad(float* const* out, const QuadFrames& frames, int32_t count, int32_t n,
                  HalfBandState* const* stateA, HalfBandState* const* stateB)
{
    HalfBandState* const a[kMaxQuadVoices] = {stateA[0], stateA[1], stateA[2],
                                              count == kMaxQuadVoices ? stateA[3] : stateA[0]};
    HalfBandState* const b[kMaxQuadVoices] = {stateB[0], stateB[1], stateB[2],
                                              count == kMaxQuadVoices ? stateB[3] : stateB[0]};
    QuadState joinedA;
    QuadState joinedB;
    joinStates(joinedA, a);
    joinStates(joinedB, b);
    const int32_t outputs = n - n % kOutputGroup;
    const __m256 gain = _mm256_set1_ps(kDecimationGain);
    alignas(32) float scratch[2 * kPiece * kLanesPerVector];

    for (int32_t done = 0; done < n; done += kPiece) {
        const int32_t m = std::min(kPiece, n - done);
        // The first channel of each voice, frame pair by frame pair:
        // decimateHalfBandPair's vector of voices 0 and 1 in the lower half,
        // of voices 2 and 3 in the upper.
        for (int32_t i = 0; i < 2 * m; ++i)
            _mm256_storeu_ps(scratch + kLanesPerVector * i, frames.pair(2 * done + i));
        // Four times to twice the rate, two such frames packed per vector,
        // twice to once.
        runCascade(scratch, 2 * m, joinedB);
        for (int32_t i = 0; i < m; ++i) {
            const __m256 even = _mm256_loadu_ps(scratch + kLanesPerVector * (2 * i));
            const __m256 odd = _mm256_loadu_ps(scratch + kLanesPerVector * (2 * i + 1));
            _mm256_storeu_ps(scratch + kLanesPerVector * i,
                             _mm256_shuffle_ps(even, odd, _MM_SHUFFLE(1, 0, 1, 0)));
        }
        runCascade(scratch, m, joinedA);
        // Scale, and lanes 0 and 1 of each half to their voices.
        for (int32_t i = 0; i < m && done + i < outputs; i += kOutputGroup) {
            __m256 v[kOutputGroup];
            for (int32_t k = 0; k < kOutputGroup; ++k)
                v[k] = _mm256_mul_ps(_mm256_loadu_ps(scratch + kLanesPerVector * (i + k)), gain);
            const __m256 lr01 = _mm256_shuffle_ps(v[0], v[1], _MM_SHUFFLE(1, 0, 1, 0));
            const __m256 lr23 = _mm256_shuffle_ps(v[2], v[3], _MM_SHUFFLE(1, 0, 1, 0));
            const __m256 firsts = _mm256_shuffle_ps(lr01, lr23, _MM_SHUFFLE(2, 0, 2, 0));
            const __m256 seconds = _mm256_shuffle_ps(lr01, lr23, _MM_SHUFFLE(3, 1, 3, 1));
            const int32_t at = done + i;
            _mm_storeu_ps(out[0] + at, _mm256_castps256_ps128(firsts));
            _mm_storeu_ps(out[1] + at, _mm256_castps256_ps128(seconds));
            _mm_storeu_ps(out[2] + at, _mm256_extractf128_ps(firsts, 1));
            if (count == kMaxQuadVoices)
                _mm_storeu_ps(out[3] + at, _mm256_extractf128_ps(seconds, 1));
        }
    }
    splitStates(joinedA, a, count);
    splitStates(joinedB, b, count);
}

} // namespace

void decimateHalfBandQuadRows(float* const* out, const float* rows, int32_t stride, int32_t count,
                              int32_t n, HalfBandState* const* stateA, HalfBandState* const* stateB)
{
    if (!out || !rows || stride < kMaxQuadVoices || !stateA || !stateB || count < 3 ||
        count > kMaxQuadVoices || n <= 0)
        return;
    decimateQuad(out, QuadFrames{rows, stride}, count, n, stateA, stateB);
}

void decimateHalfBandAvx2(float* left, float* right, float* work, int32_t n, HalfBandState& stateA,
                          HalfBandState& stateB)
{
    halfbandkernel::decimate(left, right, work, n, stateA, stateB);
}

void decimateHalfBandPairRowsAvx2(float* out0, float* out1, const float* rows, int32_t stride,
                                  float* scratch, int32_t n, HalfBandState& stateA0,
                                  HalfBandState& stateB0, HalfBandState& stateA1,
                                  HalfBandState& stateB1)
{
    halfbandkernel::decimatePairRows(out0, out1, rows, stride, scratch, n, stateA0, stateB0,
                                     stateA1, stateB1);
}

void decimateHalfBandPairAvx2(float* out0, float* out1, const float* work0, const float* work1,
                              float* scratch, int32_t n, HalfBandState& stateA0,
                              HalfBandState& stateB0, HalfBandState& stateA1,
                              HalfBandState& stateB1)
{
    halfbandkernel::decimatePair(out0, out1, work0, work1, scratch, n, stateA0, stateB0, stateA1,
                                 stateB1);
}

} // namespace enginedsp
