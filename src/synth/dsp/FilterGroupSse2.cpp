// The filter stage of a group of voices in SSE2 vectors (one per voice).

#include "synth/dsp/FilterGroupKernel.h"

#include "synth/dsp/VoiceKernelParts.h"

namespace synthdsp {

void processFilterGroupSse2(const FilterGroupVoice* voices, int32_t count, int32_t frames)
{
    if (!voices || count != kMaxFilterGroup || frames <= 0)
        return;
    groupkernel::dispatch<groupkernel::Sse2Layout<kMaxFilterGroup>>(voices, count, frames);
}

} // namespace synthdsp
