// The filter stage's lane kernel in 8 AVX2 lanes, and the stage's inputs of
// four voices with their high-passes in AVX2 lanes of doubles. This file is
// compiled with AVX2 code generation (see CMakeLists.txt); it is called only
// where the processor has AVX2.

#include <immintrin.h>

#include "synth/dsp/FilterLanesKernel.h"
#include "synth/dsp/LaneVectorsAvx2.h"
#include "synth/dsp/VoiceKernelParts.h"

namespace synthdsp {

void prepareLaneInputs4(const FilterLaneSource* sources, int32_t count, int32_t frames,
                        float* input, const float* mix)
{
    if (!sources || !input || count <= 0 || count > Avx2Double::W || frames <= 0)
        return;
    lanekernel::laneInputs<Avx2Double, Sse2>(sources, count, frames, input, mix);
}

void prepareLaneInputs8(const FilterLaneSource* sources, int32_t count, int32_t frames,
                        float* input, const float* mix)
{
    if (!sources || !input || count <= 0 || count > Avx2::W || frames <= 0)
        return;
    lanekernel::laneInputs<Avx2Double, Avx2>(sources, count, frames, input, mix);
}

void processFilterLanes8(const FilterLane* lanes, int32_t count, int32_t frames,
                         const FilterLaneRows& rows, int32_t firstColumn)
{
    if (!lanes || count <= 0 || count > Avx2::W || frames <= 0 || firstColumn != 0)
        return;
    lanekernel::dispatch<Avx2>(lanes, count, frames, rows, firstColumn);
}

} // namespace synthdsp
