#pragma once
// What the ring modulator of a voice reads, for the kernels that run several
// voices or sections side by side (FilterLanesKernel.h,
// FilterGroupKernel.h). It lies in an unnamed namespace, so each file that
// includes it has its own copy: no function compiled for AVX2 can stand in
// for one that a file compiled for SSE2 uses. Of FilterFrame.h only the
// declarations and constants are used here: its inline functions must keep
// one compiled form.

#include "synth/dsp/FilterFrame.h"

#include <cstdint>

namespace synthdsp {
namespace {

namespace lanekernel {

// What the ring modulator of a voice reads (ringModulator of the one-voice
// kernel, whose first input is never the feedback here): first = a[n] (+
// b[n]), second = c[n]; no ring modulator when gain is 0.
struct RingInputs {
    const float* a = nullptr;
    const float* b = nullptr;
    const float* c = nullptr;
    float gain = 0.0f;

    RingInputs() = default;
    RingInputs(const FilterBlock& block, const FilterBuffers& in) : gain(block.ringModGain)
    {
        switch (block.ringModIn1) {
        case filterframe::kRingOsc1:
            a = in.osc1;
            break;
        case filterframe::kRingOsc2:
            a = in.osc2;
            break;
        case filterframe::kRingSub:
            a = in.sub;
            break;
        case filterframe::kRingOsc12:
            a = in.osc1;
            b = in.osc2;
            break;
        case filterframe::kRingOsc1Sub:
            a = in.osc1;
            b = in.sub;
            break;
        default:
            break;
        }
        switch (block.ringModIn2) {
        case filterframe::kRingOsc1:
            c = in.osc1;
            break;
        case filterframe::kRingOsc2:
            c = in.osc2;
            break;
        case filterframe::kRingSub:
            c = in.sub;
            break;
        default:
            break;
        }
    }

    [[gnu::always_inline]] float value(int32_t n) const
    {
        float first = 0.0f;
        if (a)
            first = b ? a[n] + b[n] : a[n];
        const float second = c ? c[n] : 0.0f;
        return first * second * gain;
    }
};

} // namespace lanekernel
} // namespace
} // namespace synthdsp
