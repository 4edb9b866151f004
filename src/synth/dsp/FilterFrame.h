#pragma once
// The per-frame steps of the one-voice filter kernels: the cutoff and
// damping of a frame, and the stage's law (FilterStageLaw.h) for one voice:
// the feedback path and the stage's input in floats, the four sections in an
// SSE2 vector. Internal to the filter kernels.

#include "synth/dsp/FilterStage.h"
#include "synth/dsp/FilterStageLaw.h"
#include "synth/dsp/LaneVectorsSse2.h"
#include "synth/dsp/PitchTable.h"
#include "synth/dsp/PitchTableLookup.h"

#include <bit>
#include <cstdint>

namespace synthdsp::filterframe {

constexpr int32_t kFramesPerStep = 16;
// The pole settings: 12, 24 and 36 dB per octave.
constexpr int32_t kTwelve = 0;
constexpr int32_t kTwentyFour = 1;
constexpr int32_t kThirtySix = 2;
constexpr int32_t kFramesPerHostSample = 4;
constexpr float kPitchOffset = 12.0f;
constexpr float kBlendStartPitch = 80.0f;
constexpr float kBlendSlope = 0.00625f;
constexpr float kFullResonance = 2.0f;
constexpr float kFrequencyDoubling = 2.0f;
constexpr float kBoostRolloff = 2e-5f;
// The damping of the outer sections (0 and 1): 0.5 k + 1.
constexpr float kOuterDampingScale = 0.5f;

enum RingSource { kRingOsc1, kRingOsc2, kRingSub, kRingOsc12, kRingOsc1Sub, kRingFeedback };

// Cutoff coefficient, damping and lane gain of one frame.
struct FrameControl {
    float argument;    // x, held below pi/2
    float coefficient; // g = sin x
    float damping;     // k
    float laneGain;    // s
};

// The pitch base of a control step (without the cross modulation).
inline float stepPitch(const FilterBlock& b, const FilterRows& rows, int32_t step)
{
    return (rows.key[step] + 1.0f) * b.keyFollowScale + b.fmDepth1 * rows.fm1[step] +
           b.fmDepth2 * rows.fm2[step] + b.basePitch;
}

inline FrameControl frameControl(const FilterBlock& b, const PitchTable& table, float pitch)
{
    if (!(pitch >= kMinFilterPitch))
        pitch = kMinFilterPitch;
    if (pitch > kMaxFilterPitch)
        pitch = kMaxFilterPitch;
    float resonance = b.resonance;
    if (pitch > kBlendStartPitch) {
        const float blend = (pitch - kBlendStartPitch) * kBlendSlope;
        resonance = (1.0f - blend) * resonance + blend * kFullResonance;
    }
    const float doubled = kFrequencyDoubling * lookUpPitchFrequency(table, pitch);
    float argument = doubled * b.argumentScale;
    if (argument > kMaxCutoffArgument)
        argument = kMaxCutoffArgument;
    const float rolloff = doubled * kBoostRolloff;
    return {argument, sinePolynomial(argument), kFullResonance - resonance,
            1.0f + (1.0f - rolloff * rolloff) * b.extraGain};
}

// frameControl of each control step's pitch base, the last one kept: a step
// whose pitch base is the last one's, bit for bit, has its control (a held
// note without modulation keeps one pitch base for step after step).
class StepControl {
public:
    FrameControl of(const FilterBlock& b, const PitchTable& table, float pitch)
    {
        if (!known_ || std::bit_cast<uint32_t>(pitch) != pitch_) {
            control_ = frameControl(b, table, pitch);
            pitch_ = std::bit_cast<uint32_t>(pitch);
            known_ = true;
        }
        return control_;
    }

private:
    FrameControl control_{};
    uint32_t pitch_ = 0;
    bool known_ = false;
};

// The pitch terms of a control step: the base of its frames' pitch, and the
// cross modulation's depth times its row (0: the control holds for the
// whole step).
struct StepTerms {
    float pitchBase;
    float crossMod;

    // The pitch of frame n, from the first oscillator's value.
    float framePitch(const FilterBuffers& in, int32_t n) const
    {
        return crossMod * in.work[2 * n + 1] + pitchBase;
    }
};

inline StepTerms stepTerms(const FilterBlock& b, const FilterRows& rows, int32_t step)
{
    return {stepPitch(b, rows, step) - kPitchOffset, b.crossModDepth * rows.crossMod[step]};
}

// stepPitch and frameControl (with the process-wide pitch table) out of
// line, for kernels compiled with other code generation: such a file must
// not instantiate this header's inline functions, whose copy could stand in
// for the baseline one. Any thread.
float stepPitchOf(const FilterBlock& b, const FilterRows& rows, int32_t step);
FrameControl frameControlOf(const FilterBlock& b, float pitch);

// What follows instantiates the law, whose operations lie in an unnamed
// namespace: so does this, each including file with its own copy.
namespace {

// The three feedback biquads for the length of a block, copied into locals
// (the frame loop writes the work buffer through a float pointer, which
// would otherwise make the compiler reload every coefficient per frame).
// Each is a transposed direct form with a leaky first state; while a ramp
// runs, the coefficients advance by their increments after every frame.
class FeedbackLowpass {
public:
    [[gnu::always_inline]] explicit FeedbackLowpass(const FilterState& st)
    {
        for (int32_t b = 0; b < kFeedbackBiquads; ++b) {
            const BiquadRecord<float>& r = st.feedbackLowpass[b];
            for (int32_t i = 0; i < kCoefficients; ++i) {
                c_[b][i] = r.coefficient[i];
                d_[b][i] = r.increment[i];
                ramping_ = ramping_ || r.increment[i] != 0.0f;
            }
            z_[b][0] = r.state[0];
            z_[b][1] = r.state[1];
        }
    }

    [[gnu::always_inline]] void store(FilterState& st) const
    {
        for (int32_t b = 0; b < kFeedbackBiquads; ++b) {
            BiquadRecord<float>& r = st.feedbackLowpass[b];
            for (int32_t i = 0; i < kCoefficients; ++i)
                r.coefficient[i] = c_[b][i];
            r.state[0] = z_[b][0];
            r.state[1] = z_[b][1];
        }
    }

    // The previous output through the three biquads; the third's output.
    [[gnu::always_inline]] float run(float x)
    {
        x = filterlaw::Law<filterlaw::Scalar>::feedbackBiquads(c_, z_, x);
        if (ramping_) {
            for (int32_t b = 0; b < kFeedbackBiquads; ++b)
                for (int32_t i = 0; i < kCoefficients; ++i)
                    c_[b][i] += d_[b][i];
        }
        return x;
    }

private:
    static constexpr int32_t kCoefficients = kFeedbackCoefficients;
    float c_[kFeedbackBiquads][kCoefficients];
    float d_[kFeedbackBiquads][kCoefficients];
    float z_[kFeedbackBiquads][2];
    bool ramping_ = false;
};

// With the feedback at gain 0 the term is 0 without waiting for the biquads,
// which keeps them off the frame-to-frame dependency chain.
inline float feedbackTerm(const FilterBlock& b, float lowpassed)
{
    if (b.feedbackGain == 0.0f)
        return 0.0f;
    return filterlaw::Law<filterlaw::Scalar>::feedbackClip(lowpassed, b.feedbackGain);
}

inline float ringModulator(const FilterBlock& b, const FilterBuffers& in, int32_t n,
                           float lowpassed)
{
    float first = 0.0f;
    switch (b.ringModIn1) {
    case kRingOsc1:
        first = in.osc1[n];
        break;
    case kRingOsc2:
        first = in.osc2[n];
        break;
    case kRingSub:
        first = in.sub[n];
        break;
    case kRingOsc12:
        first = in.osc1[n] + in.osc2[n];
        break;
    case kRingOsc1Sub:
        first = in.osc1[n] + in.sub[n];
        break;
    case kRingFeedback:
        first = lowpassed + 1.0f;
        break;
    default:
        break;
    }
    float second = 0.0f;
    switch (b.ringModIn2) {
    case kRingOsc1:
        second = in.osc1[n];
        break;
    case kRingOsc2:
        second = in.osc2[n];
        break;
    case kRingSub:
        second = in.sub[n];
        break;
    default:
        break;
    }
    return first * second * b.ringModGain;
}

// The stage's input for frame n: the mix (the frame's mix value after the
// high-pass), noise and ring modulator through the input soft clip, plus the
// feedback, times the input gain. (Inlined into the
// frame loops: a call per frame costs more than the work.)
[[gnu::always_inline]] inline float sectionInput(const FilterBlock& b, const FilterBuffers& in,
                                                 int32_t n, float mix, float lowpassed,
                                                 float feedback)
{
    using Law = filterlaw::Law<filterlaw::Scalar>;
    float u = Law::noiseTerm(in.pinkNoise[n / kFramesPerHostSample]) + mix;
    if (b.ringModGain != 0.0f)
        u += ringModulator(b, in, n, lowpassed);
    return Law::sectionInput(Law::inputClip(u), feedback, b.inputGain);
}

// One voice's stage around its sections, frame by frame: the key-tracked
// high-pass, the feedback path and the stage's input, and the output.
template <bool Feedback, bool Highpass> class VoicePath {
public:
    [[gnu::always_inline]] VoicePath(const FilterState& st, const FilterBuffers& in)
        : feedbackLowpass_(st), keyHighpass_(Highpass ? *in.highpass : StateVariableHighpass{}),
          feedback_(st.feedback)
    {
    }

    // The sections' input of frame n (frames in order).
    [[gnu::always_inline]] float input(const FilterBlock& b, const FilterBuffers& in, int32_t n)
    {
        const float mix = Highpass ? keyHighpass_.tick(in.work[2 * n]) : in.work[2 * n];
        const float lowpassed = Feedback ? feedbackLowpass_.run(feedback_) : 0.0f;
        return sectionInput(b, in, n, mix, lowpassed, Feedback ? feedbackTerm(b, lowpassed) : 0.0f);
    }

    // The output y of frame n, in both floats of its frame; the feedback
    // path reads it next.
    [[gnu::always_inline]] void output(const FilterBuffers& in, int32_t n, float y)
    {
        in.work[2 * n] = y;
        in.work[2 * n + 1] = y;
        feedback_ = y;
    }

    // The states back into the voice, with the control of the last frame.
    [[gnu::always_inline]] void store(FilterState& st, const FilterBuffers& in,
                                      const FrameControl& control) const
    {
        if (Feedback)
            feedbackLowpass_.store(st);
        if constexpr (Highpass)
            keyHighpass_.store(*in.highpass);
        st.feedback = feedback_;
        st.lastCoefficient = control.coefficient;
        st.lastDamping = control.damping;
    }

private:
    FeedbackLowpass feedbackLowpass_;
    HighpassRun keyHighpass_;
    float feedback_;
};

// One update of the voice's four sections (Law::updateSections), their
// saturators the short-chain form: the voice's frame-to-frame chain sets the
// speed. Returns h. Without the resonance boost every lane gain is 1 and its
// products are left out.
template <bool Boosted>
inline __m128 updateSections(__m128 x, __m128 damping, __m128 gain, __m128 coefficient, __m128 knee,
                             __m128& band, __m128& low)
{
    using Law = filterlaw::Law<Sse2>;
    __m128 h;
    Law::updateSections<1>(
        &x, [damping](int32_t) { return damping; }, coefficient, &band, &low, &h,
        [knee](__m128 v) { return Law::saturateShort(v, knee); },
        [gain](int32_t, __m128 v) { return Boosted ? _mm_mul_ps(gain, v) : v; }, Law::allActive);
    return h;
}

} // namespace

} // namespace synthdsp::filterframe
