#pragma once
// The low/high-pass filter stage for several voices at once, one voice per
// vector lane: 4 lanes or 8 (two SSE2 vectors, or one AVX2 vector). Each lane performs the
// operations of processFilterLPHP for its voice in the same order, so its samples and states are
// those of the one-voice kernel, bit for bit.
//
// A voice's frames are prepared first, apart from the frame-to-frame chain:
// the cutoff coefficient, damping and lane gain of every frame, and the
// stage's input before the feedback is added (the mix through the voice's
// key-tracked high-pass, noise and ring modulator through the input soft
// clip; four voices at a time). The lanes then run the chain: feedback
// biquads, feedback soft clip, the four sections and the output.
//
// A voice goes into lanes when its block runs the low/high-pass kernel and
// its ring modulator does not read the feedback ("VCF"); the voices of one
// lane group share the pole count, the resonance boost (on or off) and
// whether the feedback is used.

#include "synth/dsp/FilterStage.h"
#include "synth/dsp/StateVariableHighpass.h"

#include <cstdint>

namespace synthdsp {

constexpr int32_t kMaxFilterLanes = 8;
// Floats per frame in a prepared control row: coefficient g, damping k,
// outer damping 0.5 k + 1, lane gain s.
constexpr int32_t kLaneControlFloats = 4;

// Whether a voice's block can run in lanes, and the key it shares with the
// other voices of its group (equal keys run together).
bool filterRunsInLanes(const FilterBlock& block);
uint32_t filterLaneKey(const FilterBlock& block);

// One voice of a lane group.
struct FilterLane {
    FilterState* state;
    const FilterBlock* block;
    float* work; // the voice's work buffer (two floats per frame)
};

// The prepared rows of a group, one column per lane (kMaxFilterLanes
// columns): input value v of frame n at input[n x kMaxFilterLanes + lane],
// control value f of frame n at control[(kLaneControlFloats x n + f) x
// kMaxFilterLanes + lane]. Columns without a voice must hold finite values.
// perFrameSteps: per control step of 16 frames, non-zero when a voice of the
// group changes its controls frame by frame there (filter FM); in the other
// steps only the step's first frame holds the controls.
struct FilterLaneRows {
    const float* input;
    const float* control;
    const uint8_t* perFrameSteps;
    // When set, the voices' output goes to this row (frame n of lane l at
    // output[n x kMaxFilterLanes + l]; lanes without a voice receive finite
    // values) instead of their work buffers.
    float* output = nullptr;
};

// Marks (sets to 1) the steps in which the voice's controls change frame by
// frame; the group's marks are those of all its voices. Any thread.
void markPerFrameSteps(const FilterBlock& block, const FilterRows& rows, int32_t frames,
                       uint8_t* steps);

// Fills a voice's column of the prepared control row for `frames` frames
// (`control` points at the column's first value; the controls of a step at
// every frame where the group's perFrameSteps mark it, else at its first
// frame) and leaves the last frame's coefficient and damping in the state,
// for the response plot. buffers.work gives the first oscillator's values
// for the filter FM, or with `osc1` the voice's column of a row of them
// (frame n at osc1[n x kMaxFilterLanes]). Any thread owning the buffers.
void prepareFilterLane(FilterState& state, const FilterBlock& block, const FilterRows& rows,
                       int32_t frames, const FilterBuffers& buffers, float* control,
                       const uint8_t* perFrameSteps, const float* osc1 = nullptr);

// One voice's sources for its column of the prepared input row: its block
// (the ring modulator's setting) and buffers (the mix, the ring modulator's
// inputs, the noise, and the key-tracked high-pass, which must be set).
struct FilterLaneSource {
    const FilterBlock* block;
    FilterBuffers buffers;
};

// The filter stage of `count` voices (1 to kMaxFilterLanes, all with the
// same lane key) in voice lanes over `frames` frames is the voice kernels'
// filterLanes (VoiceKernels.h): each voice's input row formed from its
// sources (the mix through its high-pass, which moves on as
// stateVariableHighpassProcess would move it, with the noise and the ring
// modulator through the input soft clip and trim; with `mix`, the voices'
// mix is read from that row, frame n of voice l at mix[n x kMaxFilterLanes
// + l], instead of their work buffers) into `input` (unless the kernel
// forms it in its frame loop; columns up to the next multiple of four
// receive finite values), then the sections over the rows' controls: the
// voices' work buffers (or the output row) receive the output in both
// floats of every frame, their states move on. rows.input is not read.
// Allocates nothing. Audio thread.

} // namespace synthdsp
