// The two-voice filter stage in one AVX2 vector (voice 0 in the lower half).
// This file is compiled with AVX2 code generation (see CMakeLists.txt); it
// is called only where the processor has AVX2.

#include <immintrin.h>

#include "synth/dsp/FilterPairKernel.h"
#include "synth/dsp/LaneVectorsAvx2.h"

namespace synthdsp {

namespace {

struct Avx2PairLayout {
    using T = __m256;
    static T join(__m128 voice0, __m128 voice1) { return _mm256_set_m128(voice1, voice0); }
    static __m128 voice0(T v) { return _mm256_castps256_ps128(v); }
    static __m128 voice1(T v) { return _mm256_extractf128_ps(v, 1); }

    // laneInputs of the one-voice kernel in both halves, each voice's input
    // broadcast from its lane of x.
    template <int32_t Poles> static T laneInputs(T previous, __m128 x)
    {
        const T inputs = join(_mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 0, 0, 0)),
                              _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1)));
        constexpr int kFirstLanes = 0x11;
        if constexpr (Poles == 0) {
            const T spread = _mm256_shuffle_ps(inputs, previous, _MM_SHUFFLE(3, 0, 0, 0));
            return _mm256_shuffle_ps(spread, spread, _MM_SHUFFLE(3, 0, 2, 0));
        } else if constexpr (Poles == 1) {
            return _mm256_blend_ps(_mm256_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 0, 0, 0)),
                                   inputs, kFirstLanes);
        } else {
            return _mm256_blend_ps(_mm256_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 1, 0, 0)),
                                   inputs, kFirstLanes);
        }
    }
    static __m128 outputLanes(T v) { return _mm_unpackhi_ps(voice0(v), voice1(v)); }
};

} // namespace

void processFilterPairAvx2(const FilterPairVoice* voices, int32_t frames)
{
    if (!voices || frames <= 0)
        return;
    pairkernel::dispatch<Avx2, Avx2PairLayout>(voices, frames);
}

} // namespace synthdsp
