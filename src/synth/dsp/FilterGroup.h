#pragma once
// The low/high-pass filter stage for two voices at once: each voice's four
// sections in four lanes of their own, the voices side by side (in one AVX2
// vector where the processor has it, else in two SSE2 vectors). Each
// voice's samples and states are those of processFilterLPHP with its
// high-pass, bit for bit.
//
// A group runs voices that could share lanes (filterRunsInLanes, equal
// filterLaneKey). The one-voice kernel runs the frame-to-frame chain of the
// sections once per voice; a group runs it once for all its voices, and the
// work around the chain (the high-passes, the feedback paths, the stage's
// inputs) in the lanes of one vector for all of them.

#include "synth/dsp/FilterStage.h"

#include <cstdint>

namespace synthdsp {

constexpr int32_t kMaxFilterGroup = 2;

// One voice of a group: what processFilterLPHP reads and writes for it. The
// buffers' high-pass must be set (it runs in the frame loop).
struct FilterGroupVoice {
    FilterState* state;
    const FilterBlock* block;
    FilterRows rows;
    FilterBuffers buffers;
};

// Running the two voices of a group (count must be kMaxFilterGroup) over
// `frames` frames is the voice kernels' filterGroup (VoiceKernels.h): the
// frames are the mix and first oscillator in the work buffers and the ring
// modulator's inputs in the buffers; the work buffers receive the output in
// both floats of every frame, the states and high-passes move on. Another
// count or frames <= 0 does nothing. Allocates nothing. Audio thread.

} // namespace synthdsp
