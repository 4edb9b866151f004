// The oscillator lane kernel in 8 AVX2 lanes, and in 4 SSE2 lanes with the
// AVX2 encoding of the same operations (three operands: fewer register
// copies). This file is compiled with AVX2 code generation (see
// CMakeLists.txt); it is called only where the processor has AVX2.

#include <immintrin.h>

#include "synth/dsp/LaneVectorsAvx2.h"
#include "synth/dsp/LaneVectorsSse2.h"
#include "synth/dsp/OscillatorLanesKernel.h"
#include "synth/dsp/VoiceKernelParts.h"

namespace synthdsp {

void renderOscillatorLanes8(const OscillatorLane* lanes, int32_t count,
                            const OscillatorTables& tables, int32_t frames,
                            const OscillatorLaneRows* rows)
{
    if (!lanes || count < 2 || count > Avx2::W || frames <= 0)
        return renderOscillatorLanesSse2(lanes, count, tables, frames, rows);
    oscillatorkernel::render<Avx2>(lanes, count, tables, frames, rows);
}

void renderOscillatorLanes4Avx2(const OscillatorLane* lanes, int32_t count,
                                const OscillatorTables& tables, int32_t frames,
                                const OscillatorLaneRows* rows)
{
    if (!lanes || count < 2 || count > Sse2::W || frames <= 0)
        return renderOscillatorLanes4(lanes, count, tables, frames, rows);
    oscillatorkernel::render<Sse2>(lanes, count, tables, frames, rows);
}

} // namespace synthdsp
