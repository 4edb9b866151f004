#pragma once
// The voice kernels of each vector encoding, and the one the process runs.
//
// SSE2 is the baseline of every x86-64 processor; where the processor (and
// the operating system) run AVX2, its kernels are chosen instead, unless
// the environment variable KESTAN_SIMD is "sse2". The choice is made here
// only, once; the voice render reads it through voiceKernels(). Every
// encoding's kernels give the same samples and states, bit for bit.

#include "engine/dsp/HalfBandDecimator.h"
#include "synth/dsp/FilterGroup.h"
#include "synth/dsp/FilterLanes.h"
#include "synth/dsp/OscillatorLanes.h"

#include <cstdint>

namespace synthdsp {

enum class VectorEncoding : int32_t { sse2, avx2 };
constexpr int32_t kVectorEncodings = 2;

// The kernels' types.
// Two voices' filter stage as a voice group (FilterGroup.h).
using FilterGroupKernel = void(const FilterGroupVoice* voices, int32_t count, int32_t frames);
// The filter stage of 1 to kMaxFilterLanes voices in voice lanes, their
// inputs formed through their high-passes on the way (FilterLanes.h).
using FilterLanesKernel = void(const FilterLane* lanes, const FilterLaneSource* sources,
                               int32_t count, int32_t frames, float* input,
                               const FilterLaneRows& rows, const float* mix);
// The oscillators of voices side by side (OscillatorLanes.h).
using OscillatorLanesKernel = void(const OscillatorLane* lanes, int32_t count,
                                   const OscillatorTables& tables, int32_t frames,
                                   const OscillatorLaneRows* rows);
// Back to the host rate (HalfBandDecimator.h): one voice, two voices from
// their work buffers or from rows, and three or four from rows.
using DecimateKernel = void(float* left, float* right, float* work, int32_t n,
                            enginedsp::HalfBandState& stateA, enginedsp::HalfBandState& stateB);
using DecimatePairKernel = void(float* out0, float* out1, const float* work0, const float* work1,
                                float* scratch, int32_t n, enginedsp::HalfBandState& stateA0,
                                enginedsp::HalfBandState& stateB0,
                                enginedsp::HalfBandState& stateA1,
                                enginedsp::HalfBandState& stateB1);
using DecimatePairRowsKernel = void(float* out0, float* out1, const float* rows, int32_t stride,
                                    float* scratch, int32_t n, enginedsp::HalfBandState& stateA0,
                                    enginedsp::HalfBandState& stateB0,
                                    enginedsp::HalfBandState& stateA1,
                                    enginedsp::HalfBandState& stateB1);
using DecimateQuadRowsKernel = void(float* const* out, const float* rows, int32_t stride,
                                    int32_t count, int32_t n,
                                    enginedsp::HalfBandState* const* stateA,
                                    enginedsp::HalfBandState* const* stateB);

struct VoiceKernels {
    VectorEncoding encoding;
    const char* name;
    FilterGroupKernel* filterGroup;
    FilterLanesKernel* filterLanes;
    // 1 to kMaxOscillatorLanes voices.
    OscillatorLanesKernel* oscillatorLanes;
    DecimateKernel* decimate;
    DecimatePairKernel* decimatePair;
    DecimatePairRowsKernel* decimatePairRows;
    // Null: two voices at a time.
    DecimateQuadRowsKernel* decimateQuadRows;
};

// The kernels of an encoding, or null where the processor cannot run them.
// Any thread.
const VoiceKernels* voiceKernelsOf(VectorEncoding encoding);
// Why the processor cannot run an encoding's kernels (empty where it can).
const char* voiceKernelsMissing(VectorEncoding encoding);

// The process's kernels (see above). Any thread.
const VoiceKernels& voiceKernels();

// Tests: the process runs the kernels of `encoding` (false, and no change,
// where the processor cannot run them) until resetVoiceKernels() gives back
// the choice above.
bool useVoiceKernels(VectorEncoding encoding);
void resetVoiceKernels();

} // namespace synthdsp
