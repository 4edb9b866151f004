// The two-voice filter stage in two SSE2 vectors (voice 0 in the first), and
// the choice of the width.

#include "synth/dsp/FilterPairKernel.h"

#include "synth/dsp/FilterLanes.h"

namespace synthdsp {

namespace {

// Two SSE2 vectors: voice 0's sections in the first, voice 1's in the
// second.
struct Sse2PairLayout {
    using T = Sse2Pair::T;
    static T join(__m128 voice0, __m128 voice1) { return {voice0, voice1}; }
    static __m128 voice0(T v) { return v.lo; }
    static __m128 voice1(T v) { return v.hi; }

    // laneInputs of the one-voice kernel, per voice, with the voice's input
    // broadcast from its lane of x.
    template <int32_t Poles> static __m128 voiceInputs(__m128 previous, __m128 x)
    {
        if constexpr (Poles == 0) {
            const __m128 spread = _mm_shuffle_ps(x, previous, _MM_SHUFFLE(3, 0, 0, 0));
            return _mm_shuffle_ps(spread, spread, _MM_SHUFFLE(3, 0, 2, 0));
        } else if constexpr (Poles == 1) {
            return _mm_move_ss(_mm_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 0, 0, 0)), x);
        } else {
            return _mm_move_ss(_mm_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 1, 0, 0)), x);
        }
    }
    template <int32_t Poles> static T laneInputs(T previous, __m128 x)
    {
        return {voiceInputs<Poles>(previous.lo, _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 0, 0, 0))),
                voiceInputs<Poles>(previous.hi, _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1)))};
    }
    static __m128 outputLanes(T v) { return _mm_unpackhi_ps(v.lo, v.hi); }
};

} // namespace

void processFilterPairSse2(const FilterPairVoice* voices, int32_t frames)
{
    if (!voices || frames <= 0)
        return;
    pairkernel::dispatch<Sse2Pair, Sse2PairLayout>(voices, frames);
}

void processFilterPair(const FilterPairVoice* voices, int32_t frames)
{
    if (wideLanesInUse())
        processFilterPairAvx2(voices, frames);
    else
        processFilterPairSse2(voices, frames);
}

} // namespace synthdsp
