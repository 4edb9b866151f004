#pragma once
// The low/high-pass filter stage for two voices at once: each voice's four
// sections in four lanes, the two voices side by side in one AVX2 vector
// where the processor has it, else in two SSE2 vectors. Each voice's samples
// and states are those of processFilterLPHP with its high-pass, bit for bit.
//
// A pair runs the voices that could share lanes (filterRunsInLanes, equal
// filterLaneKey): the one-voice kernel runs the frame-to-frame chain of the
// sections once per voice, this one once for both.

#include "synth/dsp/FilterStage.h"

#include <cstdint>

namespace synthdsp {

// One voice of a pair: what processFilterLPHP reads and writes for it. The
// buffers' high-pass must be set (it runs in the frame loop).
struct FilterPairVoice {
    FilterState* state;
    const FilterBlock* block;
    FilterRows rows;
    FilterBuffers buffers;
};

// Runs voices[0] and voices[1] over `frames` frames: their work buffers
// receive the output in both floats of every frame, their states and
// high-passes move on. frames <= 0 does nothing. Allocates nothing. Audio
// thread.
void processFilterPair(const FilterPairVoice* voices, int32_t frames);

// The kernels by width, for tests and benchmarks (the AVX2 one only where
// the processor has AVX2).
void processFilterPairSse2(const FilterPairVoice* voices, int32_t frames);
void processFilterPairAvx2(const FilterPairVoice* voices, int32_t frames);

} // namespace synthdsp
