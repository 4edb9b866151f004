#pragma once
// The oscillator core for several voices at once, one voice per vector
// lane: 4 lanes with SSE2, 8 with AVX2 (SSE2 takes more voices as two
// groups of 4 lanes one after the other). Each lane performs the operations of
// renderOscillators for its voice in the same order, so its frames and its
// state are those of the one-voice loop, bit for bit.
//
// The phases, the raw saw and pulse parts, the correction rings' read-out,
// the mix and the DC blocker run in the lanes; a jump (a wrap, a pulse edge,
// a sub oscillator step, a sync) is rare and is handled for its voice alone,
// with the one-voice code's steps, its corrections placed into the voice's
// own ring. The lanes read the rings four frames at a time (one load per
// voice and ring, turned into one vector per frame); a jump refreshes what
// its voice reads for the rest of the four frames.

#include "synth/dsp/Oscillators.h"

#include <cstdint>

namespace synthdsp {

constexpr int32_t kMaxOscillatorLanes = 8;

// One voice of a lane group: its state, block constants, rows and output
// buffers, as renderOscillators takes them.
struct OscillatorLane {
    OscillatorState* state;
    const OscillatorBlock* block;
    OscillatorRows rows;
    OscillatorOutput out;
};

// Rows that take the voices' mix and first oscillator in place of their
// work buffers: frame n of the voice in lane l at [n x kMaxOscillatorLanes
// + l].
struct OscillatorLaneRows {
    float* mix;
    float* osc1;
};

// Rendering `frames` frames of `count` voices (1 to kMaxOscillatorLanes)
// side by side is the voice kernels' oscillatorLanes (VoiceKernels.h): it
// advances their states as renderOscillators would for each. With `rows`,
// the mix and first oscillator go there, and the work buffers of voices
// rendered in lanes are not written (their signal buffers are, where set).
// Allocates nothing. Audio thread (the owner of the states).

} // namespace synthdsp
