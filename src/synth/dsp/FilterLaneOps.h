#pragma once
// The saturating curves of the filter stage over a vector type V, and what
// the ring modulator of a voice reads, for the kernels that run several
// voices or sections side by side (FilterLanesKernel.h,
// FilterGroupKernel.h). Everything here lies in an
// unnamed namespace, so each file that includes it has its own copy: no
// function compiled for AVX2 can stand in for one that a file compiled for
// SSE2 uses.
//
// Each lane repeats the operations of the one-voice curves (Saturation.h)
// in their order and with the same instructions' semantics (min and max with
// the operand order of the one-voice code), so a lane's results are the
// one-voice results, bit for bit. The V type provides: T, set1, zero, add,
// sub, mul, div, min, max (the instructions' semantics: min(a, b) = a < b ?
// a : b, max(a, b) = a > b ? a : b), andnot (~a & b), band, bor, cmpnle (not
// a <= b, true for NaN) and any (a mask with a lane set). Of FilterFrame.h
// only the declarations and constants are used here: its inline functions
// must keep one compiled form.

#include "synth/dsp/FilterFrame.h"

#include <cstdint>

namespace synthdsp {
namespace {

namespace lanekernel {

template <class V> struct Ops {
    using T = typename V::T;

    // softClipAboveKnee: sign(v) (min(|v|, knee) + P(max(|v| - knee, 0))).
    [[gnu::always_inline]] static T softClip(T v, T knee)
    {
        const T sign = V::set1(-0.0f);
        const T magnitude = V::andnot(sign, v);
        const T excess = V::max(V::zero(), V::sub(magnitude, knee));
        const T x2 = V::mul(excess, excess);
        const T pade =
            V::div(V::mul(excess, V::add(V::set1(kPadeNumerator), x2)),
                   V::add(V::set1(kPadeNumerator), V::mul(V::set1(kPadeDenominator), x2)));
        const T r = V::add(V::min(knee, magnitude), pade);
        return V::bor(V::andnot(sign, r), V::band(sign, v));
    }

    // Whether a lane of v lies beyond the knee (or is NaN): saturate
    // computes the curve only then.
    [[gnu::always_inline]] static T beyondKnee(T v, T knee)
    {
        return V::cmpnle(V::andnot(V::set1(-0.0f), v), knee);
    }

    // saturate4, lane by lane: the curve with its excess clamped on the
    // way in, the fewest instructions (for kernels with independent chains
    // to overlap).
    [[gnu::always_inline]] static T saturate(T v, T knee)
    {
        if (!V::any(beyondKnee(v, knee)))
            return v;
        return saturateCurve(v, knee);
    }

    // saturate4, lane by lane, with the shorter chain of saturateCurveShort
    // (for kernels bound by one frame-to-frame chain).
    [[gnu::always_inline]] static T saturateShort(T v, T knee)
    {
        if (!V::any(beyondKnee(v, knee)))
            return v;
        return saturateCurveShort(v, knee);
    }

    // P(x) as the one-voice saturator writes it (saturatorPade).
    [[gnu::always_inline]] static T pade(T x)
    {
        const T x2 = V::mul(x, x);
        const T numerator = V::mul(V::mul(x, V::set1(1.0f / kPadeDenominator)),
                                   V::add(V::set1(kPadeNumerator), x2));
        const T denominator = V::add(x2, V::set1(kPadeNumerator / kPadeDenominator));
        return V::div(numerator, denominator);
    }

    // The curve of saturate in every lane. A lane within the knee (a finite
    // value, not subnormal) comes out as it went in: its excess is +0, and
    // so is P(+0), so the result is min(|v|, knee) + 0 = |v| with v's sign.
    [[gnu::always_inline]] static T saturateCurve(T v, T knee)
    {
        const T sign = V::set1(-0.0f);
        const T magnitude = V::andnot(sign, v);
        const T excess =
            V::min(V::max(V::sub(magnitude, knee), V::zero()), V::set1(kSaturatorExcessLimit));
        const T result = V::add(V::min(magnitude, knee), pade(excess));
        return V::bor(result, V::band(sign, v));
    }

    // The same curve with the excess's clamps off the chain, as saturate4
    // has it: P of the excess where it lies in (0, 3.2825], P(3.2825) above,
    // P(+0) = +0 elsewhere (within the knee, and NaN). Five instructions
    // more, eight cycles less from input to output.
    [[gnu::always_inline]] static T saturateCurveShort(T v, T knee)
    {
        const T sign = V::set1(-0.0f);
        const T limit = V::set1(kSaturatorExcessLimit);
        const T magnitude = V::andnot(sign, v);
        const T excess = V::sub(magnitude, knee);
        const T within = V::band(V::cmplt(V::zero(), excess), V::cmpge(limit, excess));
        const T beyond = V::cmplt(limit, excess);
        const T p = V::bor(V::band(within, pade(excess)), V::band(beyond, pade(limit)));
        const T result = V::add(V::min(magnitude, knee), p);
        return V::bor(result, V::band(sign, v));
    }
};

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
