// The filter stage of a group of voices in AVX2 vectors (two voices in each,
// the first in the lower half). This file is compiled with AVX2 code
// generation (see CMakeLists.txt); it is called only where the processor has
// AVX2.

#include <immintrin.h>

#include "synth/dsp/FilterGroupKernel.h"
#include "synth/dsp/LaneVectorsAvx2.h"
#include "synth/dsp/VoiceKernelParts.h"

#include <type_traits>

namespace synthdsp {

namespace {

using namespace groupkernel;

// laneInputs of the one-voice kernel in both halves of an AVX2 vector,
// each voice's input broadcast in its half of `inputs`.
template <int32_t Poles> __m256 pairInputs(__m256 previous, __m256 inputs)
{
    constexpr int kFirstLanes = 0x11;
    if constexpr (Poles == 0) {
        const __m256 spread = _mm256_shuffle_ps(inputs, previous, _MM_SHUFFLE(3, 0, 0, 0));
        return _mm256_shuffle_ps(spread, spread, _MM_SHUFFLE(3, 0, 2, 0));
    } else if constexpr (Poles == 1) {
        return _mm256_blend_ps(_mm256_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 0, 0, 0)),
                               inputs, kFirstLanes);
    } else {
        return _mm256_blend_ps(_mm256_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 1, 0, 0)),
                               inputs, kFirstLanes);
    }
}

// NV voices in NV / 2 AVX2 vectors: voices 2k and 2k + 1 in vector k.
template <int32_t NV> struct Avx2Layout {
    static constexpr int32_t kVoices = NV;
    static constexpr int32_t kVectors = NV / 2;
    using Doubles = std::conditional_t<NV == 2, Sse2Double, Avx2Double>;
    using V = VectorArray<Avx2, kVectors>;
    using T = typename V::T;
    static T join(const __m128* voice)
    {
        return V::each(
            [voice](int32_t k) { return _mm256_set_m128(voice[2 * k + 1], voice[2 * k]); });
    }
    static __m128 voice(const T& t, int32_t v)
    {
        const __m256 pair = t.part[v / 2];
        return v % 2 == 0 ? _mm256_castps256_ps128(pair) : _mm256_extractf128_ps(pair, 1);
    }
    template <int32_t Poles> static T laneInputs(const T& previous, __m128 x)
    {
        const __m256 wide = _mm256_castps128_ps256(x);
        return V::each([&](int32_t k) {
            // Voice 2k's input in the lower half, voice 2k + 1's in the upper.
            const __m256i pair = _mm256_setr_epi32(2 * k, 2 * k, 2 * k, 2 * k, 2 * k + 1, 2 * k + 1,
                                                   2 * k + 1, 2 * k + 1);
            return pairInputs<Poles>(previous.part[k], _mm256_permutevar8x32_ps(wide, pair));
        });
    }
    static __m128 outputLanes(const T& t)
    {
        __m128 voices[NV];
        for (int32_t v = 0; v < NV; ++v)
            voices[v] = voice(t, v);
        return outputLanesOf(voices);
    }
};

} // namespace

void processFilterGroupAvx2(const FilterGroupVoice* voices, int32_t count, int32_t frames)
{
    if (!voices || count != kMaxFilterGroup || frames <= 0)
        return;
    dispatch<Avx2Layout<kMaxFilterGroup>>(voices, count, frames);
}

} // namespace synthdsp
