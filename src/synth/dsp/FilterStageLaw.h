#pragma once
// The law of the low/high-pass filter stage, written once over a vector type
// V: the saturating curves, the feedback path, the stage's input and the
// update of the sections, with the constants that shape them; and the
// key-tracked high-pass before it (Highpass), over a vector type of doubles. The one-voice
// kernel (FilterFrame.h) instantiates it for single floats (Scalar) and for
// one voice's four sections in an SSE2 vector; the lane kernel
// (FilterLanesKernel.h) for one voice per lane; the group kernel
// (FilterGroupKernel.h) for its layout of two voices. To change the sound,
// change it here.
//
// Every layout runs the same operations in the same order, so a lane's
// results are the one-voice results, bit for bit. Keep it that way: no
// reassociation, no operand swapped in min and max (they follow the
// instructions' semantics: min(a, b) = a < b ? a : b, max(a, b) = a > b ? a
// : b); the DSP folder is compiled without contraction into fused
// multiply-adds.
//
// V provides: T, set1, zero, add, sub, mul, div, min, max, andnot (~a & b),
// band, bor; the section saturators also cmpnle (not a <= b, true for NaN),
// cmplt and cmpge (false for NaN) and any (a mask with a lane set). The
// doubles' type D of the high-pass provides T, W, set1, load, store, add,
// sub, mul, div, and fromFloats and toFloats (from and to the lanes' floats).
//
// The operations lie in an unnamed namespace, so each file that includes
// this has its own copy: no function compiled for AVX2 can stand in for one
// that a file compiled for SSE2 uses.

#include "synth/dsp/FilterStage.h"
#include "synth/dsp/StateVariableHighpass.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace synthdsp {

namespace filterframe {

// P(x) = x (27 + x^2) / (27 + 9 x^2), the rational tanh approximation the
// curves are built on: it rises from 0 with slope 1, flattens to slope 0 at
// x = 3 (P(3) = 1) and is monotone everywhere.
constexpr float kPadeNumerator = 27.0f;
constexpr float kPadeDenominator = 9.0f;
// The sections' saturator holds the excess at P's flat top.
constexpr float kSaturatorExcessLimit = 3.2825f;

// The feedback path: three biquads with a leaky first state, then a soft
// clip.
constexpr int32_t kFeedbackCoefficients = 5;
constexpr float kFeedbackLeak = 0.99999f;
constexpr float kFeedbackDrive = 1.5f;
constexpr float kFeedbackKnee = 0.5f;
constexpr float kFeedbackTrim = 0.6666667f;
// The stage's input: noise, mix and ring modulator through a soft clip.
constexpr float kNoiseLevel = 0.001f;
constexpr float kInputDrive = 0.875f;
constexpr float kInputKnee = 0.75f;
constexpr float kInputTrim = 1.1428572f;

} // namespace filterframe

namespace {

namespace filterlaw {

using namespace filterframe;

// Single floats as a vector of one lane. Its magnitude and sign come from
// the floating-point unit's own operations (abs, copysign), which the
// compiler keeps in the vector registers; its bits are not handled as
// integers.
struct Scalar {
    using T = float;
    static constexpr int32_t W = 1;
    static T set1(float a) { return a; }
    static T zero() { return 0.0f; }
    static T add(T a, T b) { return a + b; }
    static T sub(T a, T b) { return a - b; }
    static T mul(T a, T b) { return a * b; }
    static T div(T a, T b) { return a / b; }
    static T min(T a, T b) { return a < b ? a : b; }
    static T max(T a, T b) { return a > b ? a : b; }
    static T abs(T a) { return std::fabs(a); }
    static T copysign(T magnitude, T sign) { return std::copysign(magnitude, sign); }
};

// Single doubles as a vector of one lane, from and to single floats.
struct ScalarDouble {
    using T = double;
    static constexpr int32_t W = 1;
    static T set1(double a) { return a; }
    static T load(const double* p) { return *p; }
    static void store(double* p, T a) { *p = a; }
    static T add(T a, T b) { return a + b; }
    static T sub(T a, T b) { return a - b; }
    static T mul(T a, T b) { return a * b; }
    static T div(T a, T b) { return a / b; }
    static T fromFloats(float a) { return double(a); }
    static float toFloats(T a) { return float(a); }
};

template <class V> struct Law {
    using T = typename V::T;

    // The soft clip of the feedback and the input: v where |v| <= knee,
    // else sign(v) (knee + P(|v| - knee)), written as sign(v) (min(|v|,
    // knee) + P(max(|v| - knee, 0))) without branches (P(0) = 0), since
    // audio crosses the knee unpredictably. The excess is not limited (P
    // grows again slowly past 3).
    [[gnu::always_inline]] static T softClip(T v, T knee)
    {
        const T magnitude = abs(v);
        const T excess = V::max(V::zero(), V::sub(magnitude, knee));
        const T x2 = V::mul(excess, excess);
        const T pade =
            V::div(V::mul(excess, V::add(V::set1(kPadeNumerator), x2)),
                   V::add(V::set1(kPadeNumerator), V::mul(V::set1(kPadeDenominator), x2)));
        return copysign(V::add(V::min(knee, magnitude), pade), v);
    }

    // |v|, and the magnitude of m with the sign of s: the policy's own where
    // it has them, else the sign bit masked.
    [[gnu::always_inline]] static T abs(T v)
    {
        if constexpr (requires { V::abs(v); })
            return V::abs(v);
        else
            return V::andnot(V::set1(-0.0f), v);
    }

    [[gnu::always_inline]] static T copysign(T m, T s)
    {
        if constexpr (requires { V::copysign(m, s); }) {
            return V::copysign(m, s);
        } else {
            const T sign = V::set1(-0.0f);
            return V::bor(V::andnot(sign, m), V::band(sign, s));
        }
    }

    // The sections' saturator: sign(v) (|v| where |v| <= knee, else knee +
    // P(min(|v| - knee, 3.2825))). `knee` must be at least 0.
    //
    // The filter runs three of these in series per frame, so their latency
    // sets its speed. While every lane lies within the knee (the common
    // case of a moderate signal) the value passes unchanged through a
    // branch that the processor predicts well (a signal enters and leaves
    // saturation a few times per cycle of its waveform at most), and the
    // curve is computed only when a lane exceeds the knee; a NaN lane takes
    // that path too, which holds it at the knee. The clamped form has the
    // fewest instructions (for kernels with independent chains to overlap),
    // the short form the shortest chain (for kernels bound by one
    // frame-to-frame chain); both give the same bits.
    [[gnu::always_inline]] static T saturate(T v, T knee)
    {
        if (!V::any(beyondKnee(v, knee)))
            return v;
        return saturateCurve(v, knee);
    }

    [[gnu::always_inline]] static T saturateShort(T v, T knee)
    {
        if (!V::any(beyondKnee(v, knee)))
            return v;
        return saturateCurveShort(v, knee);
    }

    // Whether a lane of v lies beyond the knee (or is NaN).
    [[gnu::always_inline]] static T beyondKnee(T v, T knee) { return V::cmpnle(abs(v), knee); }

    // P(x) as (x (27 + x^2) / 9) / (x^2 + 3) with an exact division, so
    // that the result does not depend on the processor's reciprocal
    // approximation.
    [[gnu::always_inline]] static T pade(T x)
    {
        const T x2 = V::mul(x, x);
        const T numerator = V::mul(V::mul(x, V::set1(1.0f / kPadeDenominator)),
                                   V::add(V::set1(kPadeNumerator), x2));
        const T denominator = V::add(x2, V::set1(kPadeNumerator / kPadeDenominator));
        return V::div(numerator, denominator);
    }

    // The curve in every lane, as min(|v|, knee) + P(excess) with the
    // excess clamped to [0, 3.2825] on its way into P. A lane within the
    // knee (a finite value, not subnormal) comes out as it went in: its
    // excess is +0, and so is P(+0), so the result is |v| with v's sign.
    [[gnu::always_inline]] static T saturateCurve(T v, T knee)
    {
        const T sign = V::set1(-0.0f);
        const T magnitude = V::andnot(sign, v);
        const T excess =
            V::min(V::max(V::sub(magnitude, knee), V::zero()), V::set1(kSaturatorExcessLimit));
        const T result = V::add(V::min(magnitude, knee), pade(excess));
        return V::bor(result, V::band(sign, v));
    }

    // The same curve with the excess's clamps off the chain: P of the
    // excess where it lies in (0, 3.2825], P(3.2825) above, P(+0) = +0
    // elsewhere (within the knee, and NaN), from masks formed beside the
    // division. Five instructions more, eight cycles less from input to
    // output.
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

    // The previous output x through the three feedback biquads (each a
    // transposed direct form with a leaky first state), with coefficients
    // c and states z; the third's output.
    [[gnu::always_inline]] static T feedbackBiquads(const T (*c)[kFeedbackCoefficients], T (*z)[2],
                                                    T x)
    {
        const T leak = V::set1(kFeedbackLeak);
        for (int32_t b = 0; b < kFeedbackBiquads; ++b) {
            const T y = V::add(V::mul(c[b][0], x), V::mul(leak, z[b][0]));
            z[b][0] = V::add(V::sub(V::mul(c[b][1], x), V::mul(c[b][3], y)), z[b][1]);
            z[b][1] = V::sub(V::mul(c[b][2], x), V::mul(c[b][4], y));
            x = y;
        }
        return x;
    }

    // The feedback term of the biquads' output at a feedback gain that is
    // not 0 (at gain 0 the term is +0).
    [[gnu::always_inline]] static T feedbackClip(T lowpassed, T gain)
    {
        return V::mul(softClip(V::mul(V::mul(lowpassed, gain), V::set1(kFeedbackDrive)),
                               V::set1(kFeedbackKnee)),
                      V::set1(kFeedbackTrim));
    }

    // The noise of a host sample as the input adds it.
    [[gnu::always_inline]] static T noiseTerm(T noise)
    {
        return V::mul(noise, V::set1(kNoiseLevel));
    }

    // The input's soft clip, of u = noise term + mix (+ ring modulator).
    [[gnu::always_inline]] static T inputClip(T u)
    {
        return V::mul(softClip(V::mul(u, V::set1(kInputDrive)), V::set1(kInputKnee)),
                      V::set1(kInputTrim));
    }

    // The sections' input x: the clipped input plus the feedback term,
    // times the input gain.
    [[gnu::always_inline]] static T sectionInput(T clipped, T feedback, T inputGain)
    {
        return V::mul(V::add(clipped, feedback), inputGain);
    }

    // A section's output: the high-pass h and the low state B in the
    // weights of the mode.
    [[gnu::always_inline]] static T sectionOutput(T highpassWeight, T h, T lowpassWeight, T low)
    {
        return V::add(V::mul(highpassWeight, h), V::mul(lowpassWeight, low));
    }

    // One update of N independent sets of sections with inputs x:
    // h = x - S sat(K A + B); A := S sat(A + G h); B := S sat(B + G A), with
    // A the band and B the low state, K the damping (damping(j)), G the cutoff
    // coefficient and S the lane gain (scale(j, v), the identity without
    // the resonance boost). A + G h is formed as (A + G x) - G s with s the
    // first saturator's output, so that only a product and a difference lie
    // between that saturator and the next. Each of the three saturators
    // runs for every set before the next, so the sets' chains advance side
    // by side. A set j where active(j) is false is left as it is (its h too).
    template <int32_t N, class Damping, class Saturate, class Scale, class Active>
    [[gnu::always_inline]] static void updateSections(const T* x, Damping damping, T coefficient,
                                                      T* band, T* low, T* h, Saturate saturate,
                                                      Scale scale, Active active)
    {
        // Cleared so that the compiler need not prove that an inactive set
        // stays inactive from one loop to the next (where every set is
        // active, the stores go away).
        T ahead[N]{}, s[N]{};
        for (int32_t j = 0; j < N; ++j) {
            if (!active(j))
                continue;
            ahead[j] = V::add(band[j], V::mul(coefficient, x[j]));
            s[j] = scale(j, saturate(V::add(V::mul(damping(j), band[j]), low[j])));
        }
        for (int32_t j = 0; j < N; ++j) {
            if (!active(j))
                continue;
            band[j] = scale(j, saturate(V::sub(ahead[j], V::mul(coefficient, s[j]))));
        }
        for (int32_t j = 0; j < N; ++j) {
            if (!active(j))
                continue;
            low[j] = scale(j, saturate(V::add(low[j], V::mul(coefficient, band[j]))));
            h[j] = V::sub(x[j], s[j]);
        }
    }

    // Every set active.
    static constexpr bool allActive(int32_t) { return true; }
};

// The key-tracked high-passes (StateVariableHighpass) of D::W lanes for a
// run of samples: one sample at a time with tick, then store. The
// trapezoidal integrators are in the form whose sample-to-sample chain is
// shortest: the tuning's divisions lie off the chain through the two states,
// so they overlap with it.
//
// Where no lane's tuning glides in the run (its increments leave it as it
// is, bit for bit, as they do while the corner holds still) the three
// factors are taken once instead of once per sample: the same operations on
// the same values, so the same samples.
template <class D> class Highpass {
public:
    using T = typename D::T;
    static constexpr int32_t W = D::W;

    Highpass() = default;

    // The filters of the lanes (a lane may repeat another's).
    explicit Highpass(const StateVariableHighpass* const* lanes)
    {
        alignas(32) double values[W];
        const auto gather = [&](auto value) {
            for (int32_t i = 0; i < W; ++i)
                values[i] = value(*lanes[i]);
            return D::load(values);
        };
        s1_ = gather([](const StateVariableHighpass& f) { return f.state[0]; });
        s2_ = gather([](const StateVariableHighpass& f) { return f.state[1]; });
        g_ = gather([](const StateVariableHighpass& f) { return f.tuning[0]; });
        damping_ = gather([](const StateVariableHighpass& f) { return f.tuning[1]; });
        dg_ = gather([](const StateVariableHighpass& f) { return f.increment[0]; });
        dDamping_ = gather([](const StateVariableHighpass& f) { return f.increment[1]; });
        still_ = true;
        for (int32_t i = 0; i < W; ++i) {
            const StateVariableHighpass& f = *lanes[i];
            still_ = still_ && unchanged(f.tuning[0], f.increment[0]) &&
                     unchanged(f.tuning[1], f.increment[1]);
        }
        a1_ = a2_ = a3_ = D::set1(0.0);
        if (still_)
            factors(a1_, a2_, a3_);
    }

    // The lanes' samples (floats) in, their outputs out.
    template <class F> [[gnu::always_inline]] F tick(F samples)
    {
        T a1 = a1_;
        T a2 = a2_;
        T a3 = a3_;
        if (!still_)
            factors(a1, a2, a3);
        const T input = D::fromFloats(samples);
        const T v3 = D::sub(input, s2_);
        const T band = D::add(D::mul(a1, s1_), D::mul(a2, v3));
        const T low = D::add(D::add(s2_, D::mul(a2, s1_)), D::mul(a3, v3));
        const T two = D::set1(2.0);
        s1_ = D::sub(D::mul(two, band), s1_);
        s2_ = D::sub(D::mul(two, low), s2_);
        const F out = D::toFloats(D::sub(D::sub(input, D::mul(damping_, band)), low));
        if (!still_) {
            g_ = D::add(g_, dg_);
            damping_ = D::add(damping_, dDamping_);
        }
        return out;
    }

    // The states and tunings back into the filters of the first `count`
    // lanes.
    void store(StateVariableHighpass* const* lanes, int32_t count) const
    {
        alignas(32) double values[4][W];
        D::store(values[0], s1_);
        D::store(values[1], s2_);
        D::store(values[2], g_);
        D::store(values[3], damping_);
        for (int32_t i = 0; i < count; ++i) {
            StateVariableHighpass& f = *lanes[i];
            f.state[0] = values[0][i];
            f.state[1] = values[1][i];
            f.tuning[0] = values[2][i];
            f.tuning[1] = values[3][i];
        }
    }

private:
    static bool unchanged(double value, double increment)
    {
        return std::bit_cast<uint64_t>(value + increment) == std::bit_cast<uint64_t>(value);
    }

    [[gnu::always_inline]] void factors(T& a1, T& a2, T& a3) const
    {
        const T one = D::set1(1.0);
        a1 = D::div(one, D::add(one, D::mul(g_, D::add(g_, damping_))));
        a2 = D::mul(g_, a1);
        a3 = D::mul(g_, a2);
    }

    T s1_, s2_, g_, damping_, dg_, dDamping_;
    T a1_, a2_, a3_;
    bool still_ = true;
};

} // namespace filterlaw

// One voice's high-pass. Audio thread (the filter's owner).
class HighpassRun {
public:
    explicit HighpassRun(const StateVariableHighpass& f)
    {
        const StateVariableHighpass* const lane[1] = {&f};
        run_ = filterlaw::Highpass<filterlaw::ScalarDouble>(lane);
    }
    [[gnu::always_inline]] float tick(float sample) { return run_.tick(sample); }
    void store(StateVariableHighpass& f) const
    {
        StateVariableHighpass* const lane[1] = {&f};
        run_.store(lane, 1);
    }

private:
    filterlaw::Highpass<filterlaw::ScalarDouble> run_;
};

} // namespace
} // namespace synthdsp
