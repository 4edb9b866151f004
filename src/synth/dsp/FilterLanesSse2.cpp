// The filter stage's lane kernel in 4 SSE2 lanes. (The 8 lanes as two SSE2
// vectors are FilterLanesSse2Pair.cpp: the kernels compile apart, side by
// side.)

#include <emmintrin.h>

#include "synth/dsp/FilterLanesKernel.h"
#include "synth/dsp/LaneVectorsSse2.h"
#include "synth/dsp/VoiceKernelParts.h"

namespace synthdsp {

void processFilterLanes4(const FilterLane* lanes, int32_t count, int32_t frames,
                         const FilterLaneRows& rows, int32_t firstColumn)
{
    if (!lanes || count <= 0 || count > Sse2::W || frames <= 0 || firstColumn < 0 ||
        firstColumn + Sse2::W > kMaxFilterLanes)
        return;
    lanekernel::dispatch<Sse2>(lanes, count, frames, rows, firstColumn);
}

void processFilterLanes4WithInputs(const FilterLane* lanes, const FilterLaneSource* sources,
                                   int32_t count, int32_t frames, const FilterLaneRows& rows,
                                   int32_t firstColumn, const float* mix)
{
    if (!lanes || !sources || count <= 0 || count > Sse2::W || frames <= 0 || firstColumn < 0 ||
        firstColumn + Sse2::W > kMaxFilterLanes)
        return;
    using Stage = lanekernel::InputStage<Sse2DoublePair, Sse2>;
    Stage stage(sources, count, mix);
    lanekernel::dispatch<Sse2>(lanes, count, frames, rows, firstColumn, &stage);
    stage.store();
}

} // namespace synthdsp
