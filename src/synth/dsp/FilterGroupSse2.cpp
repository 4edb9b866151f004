// The filter stage of a group of voices in SSE2 vectors (one per voice), and
// the choice of the width.

#include "synth/dsp/FilterGroupKernel.h"

#include "synth/dsp/FilterLanes.h"

namespace synthdsp {

void processFilterGroupSse2(const FilterGroupVoice* voices, int32_t count, int32_t frames)
{
    if (!voices || count != kMaxFilterGroup || frames <= 0)
        return;
    groupkernel::dispatch<groupkernel::Sse2Layout<kMaxFilterGroup>>(voices, count, frames);
}

void processFilterGroup(const FilterGroupVoice* voices, int32_t count, int32_t frames)
{
    if (wideLanesInUse())
        processFilterGroupAvx2(voices, count, frames);
    else
        processFilterGroupSse2(voices, count, frames);
}

} // namespace synthdsp
