// The filter stage's lane kernel in 8 lanes as two SSE2 vectors side by
// side, and the stage's inputs of four voices with their high-passes in two
// vectors of doubles.

#include <emmintrin.h>

#include "synth/dsp/FilterLanesKernel.h"
#include "synth/dsp/LaneVectorsSse2.h"
#include "synth/dsp/VoiceKernelParts.h"

namespace synthdsp {

void prepareLaneInputs4Sse2(const FilterLaneSource* sources, int32_t count, int32_t frames,
                            float* input, const float* mix)
{
    if (!sources || !input || count <= 0 || count > Sse2DoublePair::W || frames <= 0)
        return;
    lanekernel::laneInputs<Sse2DoublePair, Sse2>(sources, count, frames, input, mix);
}

void processFilterLanes8Sse2(const FilterLane* lanes, int32_t count, int32_t frames,
                             const FilterLaneRows& rows, int32_t firstColumn)
{
    if (!lanes || count <= 0 || count > Sse2Pair::W || frames <= 0 || firstColumn != 0)
        return;
    lanekernel::dispatch<Sse2Pair>(lanes, count, frames, rows, firstColumn);
}

} // namespace synthdsp
