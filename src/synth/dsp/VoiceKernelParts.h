#pragma once
// The kernels of each encoding that fill the table of VoiceKernels.cpp.
// Internal to the voice kernels: everything else reaches them through
// voiceKernels() or voiceKernelsOf(). The AVX2 ones run only where the
// processor has AVX2.

#include "synth/dsp/FilterGroup.h"
#include "synth/dsp/FilterLanes.h"
#include "synth/dsp/OscillatorLanes.h"

#include <cstdint>

namespace synthdsp {

// A voice group of two (FilterGroupSse2.cpp, FilterGroupAvx2.cpp).
void processFilterGroupSse2(const FilterGroupVoice* voices, int32_t count, int32_t frames);
void processFilterGroupAvx2(const FilterGroupVoice* voices, int32_t count, int32_t frames);

// Voice lanes of each encoding (FilterLanes.cpp), built of the kernels
// below.
void processFilterLanesSse2(const FilterLane* lanes, const FilterLaneSource* sources, int32_t count,
                            int32_t frames, float* input, const FilterLaneRows& rows,
                            const float* mix);
void processFilterLanesAvx2(const FilterLane* lanes, const FilterLaneSource* sources, int32_t count,
                            int32_t frames, float* input, const FilterLaneRows& rows,
                            const float* mix);

// The stage's inputs of up to four voices (`input` and `mix` at the first
// voice's column), their high-passes in the lanes of four doubles: two
// SSE2 vectors (FilterLanesSse2Pair.cpp) or one AVX2 vector
// (FilterLanesAvx2.cpp); of five to eight voices in one pass, the rest in
// AVX2 vectors of eight.
void prepareLaneInputs4Sse2(const FilterLaneSource* sources, int32_t count, int32_t frames,
                            float* input, const float* mix);
void prepareLaneInputs4(const FilterLaneSource* sources, int32_t count, int32_t frames,
                        float* input, const float* mix);
void prepareLaneInputs8(const FilterLaneSource* sources, int32_t count, int32_t frames,
                        float* input, const float* mix);

// The lane kernel over prepared rows: 4 SSE2 lanes from column firstColumn
// (0 or 4; FilterLanesSse2.cpp), 8 lanes as two SSE2 vectors
// (FilterLanesSse2Pair.cpp) or one AVX2 vector (FilterLanesAvx2.cpp) over
// all columns (firstColumn 0); and the 4-lane kernel forming its voices'
// inputs in its frame loop (`lanes`, `sources` and `mix` from the first
// column's voice on).
void processFilterLanes4(const FilterLane* lanes, int32_t count, int32_t frames,
                         const FilterLaneRows& rows, int32_t firstColumn);
void processFilterLanes8Sse2(const FilterLane* lanes, int32_t count, int32_t frames,
                             const FilterLaneRows& rows, int32_t firstColumn);
void processFilterLanes8(const FilterLane* lanes, int32_t count, int32_t frames,
                         const FilterLaneRows& rows, int32_t firstColumn);
void processFilterLanes4WithInputs(const FilterLane* lanes, const FilterLaneSource* sources,
                                   int32_t count, int32_t frames, const FilterLaneRows& rows,
                                   int32_t firstColumn, const float* mix);

// The oscillators of each encoding (OscillatorLanes.cpp), built of the
// kernels below: 4 SSE2 lanes (OscillatorLanes.cpp), and in
// OscillatorLanesAvx2.cpp the same 4 lanes in the AVX2 encoding and 8 AVX2
// lanes. Each takes 2 to its lane count voices.
void renderOscillatorLanesSse2(const OscillatorLane* lanes, int32_t count,
                               const OscillatorTables& tables, int32_t frames,
                               const OscillatorLaneRows* rows);
void renderOscillatorLanesAvx2(const OscillatorLane* lanes, int32_t count,
                               const OscillatorTables& tables, int32_t frames,
                               const OscillatorLaneRows* rows);
void renderOscillatorLanes4(const OscillatorLane* lanes, int32_t count,
                            const OscillatorTables& tables, int32_t frames,
                            const OscillatorLaneRows* rows);
void renderOscillatorLanes4Avx2(const OscillatorLane* lanes, int32_t count,
                                const OscillatorTables& tables, int32_t frames,
                                const OscillatorLaneRows* rows);
void renderOscillatorLanes8(const OscillatorLane* lanes, int32_t count,
                            const OscillatorTables& tables, int32_t frames,
                            const OscillatorLaneRows* rows);

} // namespace synthdsp
