#pragma once
// The kernels of each encoding that fill the table of VoiceKernels.cpp.
// Internal to the voice kernels: everything else reaches them through
// voiceKernels() or voiceKernelsOf(). The AVX2 ones run only where the
// processor has AVX2.

#include "synth/dsp/VoiceKernels.h"

#include <cstdint>

namespace synthdsp {

// A voice group of two (FilterGroupSse2.cpp, FilterGroupAvx2.cpp).
FilterGroupKernel processFilterGroupSse2, processFilterGroupAvx2;

// Voice lanes of each encoding (FilterLanes.cpp), built of the kernels
// below.
FilterLanesKernel processFilterLanesSse2, processFilterLanesAvx2;

// The stage's inputs of up to four voices (`input` and `mix` at the first
// voice's column), their high-passes in the lanes of four doubles: two
// SSE2 vectors (FilterLanesSse2Pair.cpp) or one AVX2 vector
// (FilterLanesAvx2.cpp); of five to eight voices in one pass, the rest in
// AVX2 vectors of eight.
using LaneInputsKernel = void(const FilterLaneSource* sources, int32_t count, int32_t frames,
                              float* input, const float* mix);
LaneInputsKernel prepareLaneInputs4Sse2, prepareLaneInputs4, prepareLaneInputs8;

// The lane kernel over prepared rows: 4 SSE2 lanes from column firstColumn
// (0 or 4; FilterLanesSse2.cpp), 8 lanes as two SSE2 vectors
// (FilterLanesSse2Pair.cpp) or one AVX2 vector (FilterLanesAvx2.cpp) over
// all columns (firstColumn 0); and the 4-lane kernel forming its voices'
// inputs in its frame loop (`lanes`, `sources` and `mix` from the first
// column's voice on).
using LaneRowsKernel = void(const FilterLane* lanes, int32_t count, int32_t frames,
                            const FilterLaneRows& rows, int32_t firstColumn);
LaneRowsKernel processFilterLanes4, processFilterLanes8Sse2, processFilterLanes8;
void processFilterLanes4WithInputs(const FilterLane* lanes, const FilterLaneSource* sources,
                                   int32_t count, int32_t frames, const FilterLaneRows& rows,
                                   int32_t firstColumn, const float* mix);

// The oscillators of each encoding (OscillatorLanes.cpp), built of the
// kernels after them: 4 SSE2 lanes (OscillatorLanes.cpp), and in
// OscillatorLanesAvx2.cpp the same 4 lanes in the AVX2 encoding and 8 AVX2
// lanes. Each takes 2 to its lane count voices.
OscillatorLanesKernel renderOscillatorLanesSse2, renderOscillatorLanesAvx2;
OscillatorLanesKernel renderOscillatorLanes4, renderOscillatorLanes4Avx2, renderOscillatorLanes8;

} // namespace synthdsp
