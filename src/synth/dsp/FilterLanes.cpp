// The lane path's preparation of a voice's controls, and the voice lanes of
// each encoding.

#include "synth/dsp/FilterLanes.h"

#include "synth/dsp/FilterFrame.h"
#include "synth/dsp/VoiceKernelParts.h"

#include <algorithm>
#include <cstddef>

namespace synthdsp {

namespace {

using namespace filterframe;

constexpr int32_t kModeLowHigh = 0;
constexpr int32_t kNarrowLanes = 4;

} // namespace

bool filterRunsInLanes(const FilterBlock& block)
{
    return block.mode == kModeLowHigh &&
           !(block.ringModGain != 0.0f && block.ringModIn1 == kRingFeedback);
}

uint32_t filterLaneKey(const FilterBlock& block)
{
    const uint32_t poles = uint32_t(std::clamp(block.poles, 0, 2));
    return poles | (block.extraGain != 0.0f ? 4u : 0u) | (block.feedbackUsed ? 8u : 0u);
}

void markPerFrameSteps(const FilterBlock& b, const FilterRows& rows, int32_t frames, uint8_t* steps)
{
    for (int32_t step = 0; step * kFramesPerStep < frames; ++step) {
        if (b.crossModDepth * rows.crossMod[step] != 0.0f)
            steps[step] = 1;
    }
}

void prepareFilterLane(FilterState& state, const FilterBlock& b, const FilterRows& rows,
                       int32_t frames, const FilterBuffers& in, float* control,
                       const uint8_t* perFrameSteps, const float* osc1)
{
    const auto osc1Of = [&](int32_t n) {
        return osc1 ? osc1[static_cast<size_t>(n) * kMaxFilterLanes] : in.work[2 * n + 1];
    };
    const PitchTable& table = pitchTable();
    FrameControl c{};
    StepControl stepControl;
    for (int32_t step = 0, first = 0; first < frames; ++step, first += kFramesPerStep) {
        const int32_t last = std::min(first + kFramesPerStep, frames);
        const float pitchBase = stepPitch(b, rows, step) - kPitchOffset;
        const float crossMod = b.crossModDepth * rows.crossMod[step];
        const bool perFrame = crossMod != 0.0f;
        // The group reads this step's controls per frame, or at its first
        // frame only.
        const bool everyFrame = perFrameSteps[step] != 0;
        c = stepControl.of(b, table, pitchBase);
        for (int32_t n = first; n < last; ++n) {
            if (perFrame)
                c = frameControl(b, table, crossMod * osc1Of(n) + pitchBase);
            if (n == first || everyFrame) {
                float* row =
                    control + static_cast<size_t>(kLaneControlFloats * n) * kMaxFilterLanes;
                row[0] = c.coefficient;
                row[kMaxFilterLanes] = c.damping;
                row[2 * kMaxFilterLanes] = kOuterDampingScale * c.damping + 1.0f;
                row[3 * kMaxFilterLanes] = c.laneGain;
            }
            if (!(perFrame || everyFrame))
                break;
        }
    }

    state.lastCoefficient = c.coefficient;
    state.lastDamping = c.damping;
}

// Voice lanes with SSE2 kernels: up to four voices in one 4-lane kernel
// that forms their inputs in its frame loop (where the high-passes' work
// overlaps the filter's long frame-to-frame chain), more as 8 lanes of two
// SSE2 vectors over inputs formed four voices at a time.
void processFilterLanesSse2(const FilterLane* lanes, const FilterLaneSource* sources, int32_t count,
                            int32_t frames, float* input, const FilterLaneRows& rows,
                            const float* mix)
{
    if (!lanes || !sources || count <= 0 || frames <= 0)
        return;
    count = std::min(count, kMaxFilterLanes);
    if (count <= kNarrowLanes) {
        processFilterLanes4WithInputs(lanes, sources, count, frames, rows, 0, mix);
        return;
    }
    if (!input)
        return;
    for (int32_t i = 0; i < count; i += kNarrowLanes)
        prepareLaneInputs4Sse2(sources + i, std::min(kNarrowLanes, count - i), frames, input + i,
                               mix ? mix + i : nullptr);
    FilterLaneRows prepared = rows;
    prepared.input = input;
    processFilterLanes8Sse2(lanes, count, frames, prepared, 0);
}

// Voice lanes with AVX2 kernels: the inputs of up to four voices with their
// high-passes in AVX2 lanes of doubles, then the 4-lane kernel; more voices
// in 8 AVX2 lanes.
void processFilterLanesAvx2(const FilterLane* lanes, const FilterLaneSource* sources, int32_t count,
                            int32_t frames, float* input, const FilterLaneRows& rows,
                            const float* mix)
{
    if (!lanes || !sources || !input || count <= 0 || frames <= 0)
        return;
    count = std::min(count, kMaxFilterLanes);
    FilterLaneRows prepared = rows;
    prepared.input = input;
    if (count <= kNarrowLanes) {
        prepareLaneInputs4(sources, count, frames, input, mix);
        processFilterLanes4(lanes, count, frames, prepared, 0);
    } else {
        prepareLaneInputs8(sources, count, frames, input, mix);
        processFilterLanes8(lanes, count, frames, prepared, 0);
    }
}

} // namespace synthdsp
