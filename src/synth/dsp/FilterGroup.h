#pragma once
// The low/high-pass filter stage for two to four voices at once: each
// voice's four sections in four lanes of their own, the voices side by side
// (two voices in one AVX2 vector where the processor has it, else in two
// SSE2 vectors; four in two AVX2 or four SSE2 vectors). Each voice's samples
// and states are those of processFilterLPHP with its high-pass, bit for bit.
//
// A group runs voices that could share lanes (filterRunsInLanes, equal
// filterLaneKey). The one-voice kernel runs the frame-to-frame chain of the
// sections once per voice; a group runs it once for all its voices, and the
// work around the chain (the high-passes, the feedback paths, the stage's
// inputs) in the lanes of one vector for all of them.

#include "synth/dsp/FilterStage.h"
#include "synth/dsp/OscillatorLanes.h"

#include <cstdint>

namespace synthdsp {

constexpr int32_t kMaxFilterGroup = 4;

// One voice of a group: what processFilterLPHP reads and writes for it. The
// buffers' high-pass must be set (it runs in the frame loop).
struct FilterGroupVoice {
    FilterState* state;
    const FilterBlock* block;
    FilterRows rows;
    FilterBuffers buffers;
};

// What a group renders before its filter in the filter's own frame loop:
// the voices' oscillators (voice v's at v; their outputs are not written),
// and each voice's noise mix: with `on`, the host-rate noise colours from
// the voice's first sample (white, red, pink) weighted by `weight` are
// added to the mix of the four frames of each host sample, as the voice's
// own noise mix adds them.
struct FilterGroupSources {
    struct Noise {
        bool on = false;
        float weight[3] = {};
        const float* colour[3] = {};
    };
    const OscillatorLane* oscillators = nullptr;
    const OscillatorTables* tables = nullptr;
    Noise noise[kMaxFilterGroup];
};

// Runs `count` voices (2 to kMaxFilterGroup; 3 run in the kernel of 4)
// over `frames` frames: their work buffers receive the output in both floats
// of every frame, their states and high-passes move on. Without `sources`
// the frames are the mix and first oscillator in the work buffers and the
// ring modulator's inputs in the buffers; with them, the voices'
// oscillators and noise are rendered in the same frame loop (their
// oscillators' states move on as renderOscillatorLanes would move them) and
// the buffers' oscillator signals are not read. Another count or frames <=
// 0 does nothing. Allocates nothing. Audio thread.
void processFilterGroup(const FilterGroupVoice* voices, int32_t count, int32_t frames,
                        const FilterGroupSources* sources = nullptr);

// The kernels by width, for tests and benchmarks (the AVX2 one only where
// the processor has AVX2).
void processFilterGroupSse2(const FilterGroupVoice* voices, int32_t count, int32_t frames,
                            const FilterGroupSources* sources = nullptr);
void processFilterGroupAvx2(const FilterGroupVoice* voices, int32_t count, int32_t frames,
                            const FilterGroupSources* sources = nullptr);

} // namespace synthdsp
