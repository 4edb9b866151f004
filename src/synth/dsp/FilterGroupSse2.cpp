// The filter stage of a group of voices in SSE2 vectors (one per voice), and
// the choice of the width.

#include "synth/dsp/FilterGroupKernel.h"

#include "synth/dsp/FilterLanes.h"

namespace synthdsp {

void processFilterGroupSse2(const FilterGroupVoice* voices, int32_t count, int32_t frames,
                            const FilterGroupSources* sources)
{
    if (!voices || frames <= 0)
        return;
    if (count == 2)
        groupkernel::dispatch<groupkernel::Sse2Layout<2>>(voices, count, frames, sources);
    else if (count == 3 || count == kMaxFilterGroup)
        groupkernel::dispatch<groupkernel::Sse2Layout<kMaxFilterGroup>>(voices, count, frames,
                                                                        sources);
}

void processFilterGroup(const FilterGroupVoice* voices, int32_t count, int32_t frames,
                        const FilterGroupSources* sources)
{
    if (wideLanesInUse())
        processFilterGroupAvx2(voices, count, frames, sources);
    else
        processFilterGroupSse2(voices, count, frames, sources);
}

} // namespace synthdsp
