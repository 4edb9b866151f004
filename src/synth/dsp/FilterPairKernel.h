#pragma once
// The low/high-pass filter stage of two voices at once, written once over a
// vector type V of 8 lanes (the voices' four sections in lanes 0-3 and 4-7)
// and compiled by FilterPairSse2.cpp (two SSE2 vectors) and
// FilterPairAvx2.cpp (one AVX2 vector, with AVX2 code generation).
// Everything here lies in an unnamed namespace, so each file has its own
// copy: no function compiled for AVX2 can stand in for one the SSE2 file
// uses. For the same reason the kernel calls only the out-of-line control
// laws of FilterFrame.h (stepPitchOf, frameControlOf), never its inline
// functions.
//
// Each voice's lanes repeat the operations of the one-voice kernel
// (FilterLowHighPass.cpp, FilterFrame.h, Saturation.h, HighpassRun) in their
// order, so its samples and states are the one-voice kernel's, bit for bit.
// What the one-voice kernel computes per voice in scalars (the high-pass,
// the feedback path, the stage's input and its soft clip, the output) runs
// for both voices in lanes 0 and 1 of one SSE2 vector (lanes 2 and 3 repeat
// them). The two voices' section chains then share each instruction, and the
// frame-to-frame chain of the sections, which sets the one-voice kernel's
// speed, is paid once for both.
//
// The layout type L provides, beside V: join (two voices' 4-lane vectors
// into one V), voice0 and voice1 (back), laneInputs<Poles> (the sections'
// inputs from the previous outputs and the two inputs in lanes 0 and 1 of an
// SSE2 vector, as laneInputs of the one-voice kernel) and outputLanes (lane
// 2 of each voice into lanes 0 and 1).

#include "synth/dsp/FilterFrame.h"
#include "synth/dsp/FilterLaneOps.h"
#include "synth/dsp/FilterPair.h"
#include "synth/dsp/LaneVectorsSse2.h"

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace synthdsp {
namespace {

namespace pairkernel {

using namespace filterframe;

constexpr int32_t kVoices = 2;
constexpr int32_t kCoefficients = 5;
constexpr float kOuterDampingScale = 0.5f; // sections 0 and 1: 0.5 k + 1

// Two voices' values in lanes 0 and 1 (lanes 2 and 3 repeat them, so that
// no lane holds garbage).
inline __m128 pairOf(float v0, float v1)
{
    return _mm_set_ps(v1, v0, v1, v0);
}

inline __m128d pairOf(double v0, double v1)
{
    return _mm_set_pd(v1, v0);
}

template <class Read> __m128 pairOf(const FilterPairVoice* voices, Read read)
{
    return pairOf(read(voices[0]), read(voices[1]));
}

inline bool tuningHolds(double value, double increment)
{
    return std::bit_cast<uint64_t>(value + increment) == std::bit_cast<uint64_t>(value);
}

// The two key-tracked high-passes (HighpassRun) in the two lanes of a vector
// of doubles.
class HighpassPair {
public:
    explicit HighpassPair(const FilterPairVoice* voices)
    {
        const StateVariableHighpass& f0 = *voices[0].buffers.highpass;
        const StateVariableHighpass& f1 = *voices[1].buffers.highpass;
        s1_ = pairOf(f0.state[0], f1.state[0]);
        s2_ = pairOf(f0.state[1], f1.state[1]);
        g_ = pairOf(f0.tuning[0], f1.tuning[0]);
        damping_ = pairOf(f0.tuning[1], f1.tuning[1]);
        dg_ = pairOf(f0.increment[0], f1.increment[0]);
        dDamping_ = pairOf(f0.increment[1], f1.increment[1]);
        still_ = true;
        for (const StateVariableHighpass* f : {&f0, &f1})
            still_ = still_ && tuningHolds(f->tuning[0], f->increment[0]) &&
                     tuningHolds(f->tuning[1], f->increment[1]);
        if (still_)
            factors(a1_, a2_, a3_);
    }

    // Both voices' samples in lanes 0 and 1; their outputs likewise.
    [[gnu::always_inline]] __m128 tick(__m128 samples)
    {
        __m128d a1 = a1_;
        __m128d a2 = a2_;
        __m128d a3 = a3_;
        if (!still_)
            factors(a1, a2, a3);
        const __m128d input = _mm_cvtps_pd(samples);
        const __m128d v3 = _mm_sub_pd(input, s2_);
        const __m128d band = _mm_add_pd(_mm_mul_pd(a1, s1_), _mm_mul_pd(a2, v3));
        const __m128d low = _mm_add_pd(_mm_add_pd(s2_, _mm_mul_pd(a2, s1_)), _mm_mul_pd(a3, v3));
        const __m128d two = _mm_set1_pd(2.0);
        s1_ = _mm_sub_pd(_mm_mul_pd(two, band), s1_);
        s2_ = _mm_sub_pd(_mm_mul_pd(two, low), s2_);
        const __m128 out =
            _mm_cvtpd_ps(_mm_sub_pd(_mm_sub_pd(input, _mm_mul_pd(damping_, band)), low));
        if (!still_) {
            g_ = _mm_add_pd(g_, dg_);
            damping_ = _mm_add_pd(damping_, dDamping_);
        }
        return _mm_movelh_ps(out, out);
    }

    void store(const FilterPairVoice* voices) const
    {
        alignas(16) double values[4][kVoices];
        _mm_store_pd(values[0], s1_);
        _mm_store_pd(values[1], s2_);
        _mm_store_pd(values[2], g_);
        _mm_store_pd(values[3], damping_);
        for (int32_t v = 0; v < kVoices; ++v) {
            StateVariableHighpass& f = *voices[v].buffers.highpass;
            f.state[0] = values[0][v];
            f.state[1] = values[1][v];
            f.tuning[0] = values[2][v];
            f.tuning[1] = values[3][v];
        }
    }

private:
    [[gnu::always_inline]] void factors(__m128d& a1, __m128d& a2, __m128d& a3) const
    {
        const __m128d one = _mm_set1_pd(1.0);
        a1 = _mm_div_pd(one, _mm_add_pd(one, _mm_mul_pd(g_, _mm_add_pd(g_, damping_))));
        a2 = _mm_mul_pd(g_, a1);
        a3 = _mm_mul_pd(g_, a2);
    }

    __m128d s1_, s2_, g_, damping_, dg_, dDamping_;
    __m128d a1_ = _mm_setzero_pd(), a2_ = _mm_setzero_pd(), a3_ = _mm_setzero_pd();
    bool still_;
};

// The two voices' feedback biquads (FeedbackLowpass) in lanes 0 and 1; the
// coefficients of a voice move on only while its ramp runs.
class FeedbackPair {
public:
    explicit FeedbackPair(const FilterPairVoice* voices)
    {
        alignas(16) float flags[4];
        for (int32_t v = 0; v < kVoices; ++v) {
            bool ramping = false;
            for (int32_t b = 0; b < kFeedbackBiquads; ++b)
                for (int32_t i = 0; i < kCoefficients; ++i)
                    ramping = ramping || voices[v].state->feedbackLowpass[b].increment[i] != 0.0f;
            flags[v] = flags[v + 2] = ramping ? 1.0f : 0.0f;
        }
        ramping_ = _mm_cmpneq_ps(_mm_load_ps(flags), _mm_setzero_ps());
        anyRamping_ = _mm_movemask_ps(ramping_) != 0;
        for (int32_t b = 0; b < kFeedbackBiquads; ++b) {
            for (int32_t i = 0; i < kCoefficients; ++i) {
                c_[b][i] = pairOf(voices, [b, i](const FilterPairVoice& v) {
                    return v.state->feedbackLowpass[b].coefficient[i];
                });
                d_[b][i] = pairOf(voices, [b, i](const FilterPairVoice& v) {
                    return v.state->feedbackLowpass[b].increment[i];
                });
            }
            for (int32_t i = 0; i < 2; ++i)
                z_[b][i] = pairOf(voices, [b, i](const FilterPairVoice& v) {
                    return v.state->feedbackLowpass[b].state[i];
                });
        }
    }

    [[gnu::always_inline]] __m128 run(__m128 x)
    {
        const __m128 leak = _mm_set1_ps(kFeedbackLeak);
        for (int32_t b = 0; b < kFeedbackBiquads; ++b) {
            const __m128* c = c_[b];
            const __m128 y = _mm_add_ps(_mm_mul_ps(c[0], x), _mm_mul_ps(leak, z_[b][0]));
            z_[b][0] = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(c[1], x), _mm_mul_ps(c[3], y)), z_[b][1]);
            z_[b][1] = _mm_sub_ps(_mm_mul_ps(c[2], x), _mm_mul_ps(c[4], y));
            x = y;
        }
        if (anyRamping_) {
            for (int32_t b = 0; b < kFeedbackBiquads; ++b)
                for (int32_t i = 0; i < kCoefficients; ++i) {
                    const __m128 moved = _mm_add_ps(c_[b][i], d_[b][i]);
                    c_[b][i] =
                        _mm_or_ps(_mm_and_ps(ramping_, moved), _mm_andnot_ps(ramping_, c_[b][i]));
                }
        }
        return x;
    }

    void store(const FilterPairVoice* voices) const
    {
        alignas(16) float values[4];
        const auto scatter = [&](__m128 v, auto write) {
            _mm_store_ps(values, v);
            for (int32_t k = 0; k < kVoices; ++k)
                write(voices[k].state->feedbackLowpass, values[k]);
        };
        for (int32_t b = 0; b < kFeedbackBiquads; ++b) {
            for (int32_t i = 0; i < kCoefficients; ++i)
                scatter(c_[b][i],
                        [b, i](BiquadRecord<float>* r, float v) { r[b].coefficient[i] = v; });
            for (int32_t i = 0; i < 2; ++i)
                scatter(z_[b][i], [b, i](BiquadRecord<float>* r, float v) { r[b].state[i] = v; });
        }
    }

private:
    __m128 c_[kFeedbackBiquads][kCoefficients];
    __m128 d_[kFeedbackBiquads][kCoefficients];
    __m128 z_[kFeedbackBiquads][2];
    __m128 ramping_;
    bool anyRamping_;
};

// What the ring modulator of a voice reads (ringModulator of the one-voice
// kernel, whose first input is never the feedback here): first = a[n] (+
// b[n]), second = c[n]; no ring modulator when gain is 0.
struct RingInputs {
    const float* a = nullptr;
    const float* b = nullptr;
    const float* c = nullptr;
    float gain = 0.0f;

    RingInputs(const FilterBlock& block, const FilterBuffers& in) : gain(block.ringModGain)
    {
        switch (block.ringModIn1) {
        case kRingOsc1:
            a = in.osc1;
            break;
        case kRingOsc2:
            a = in.osc2;
            break;
        case kRingSub:
            a = in.sub;
            break;
        case kRingOsc12:
            a = in.osc1;
            b = in.osc2;
            break;
        case kRingOsc1Sub:
            a = in.osc1;
            b = in.sub;
            break;
        default:
            break;
        }
        switch (block.ringModIn2) {
        case kRingOsc1:
            c = in.osc1;
            break;
        case kRingOsc2:
            c = in.osc2;
            break;
        case kRingSub:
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

// A voice's control of one frame in its four lanes: damping (0.5 k + 1,
// 0.5 k + 1, k, k), gain (1, 1, s, 1) and the cutoff coefficient.
struct VoiceLanes {
    __m128 damping, gain, coefficient;
};

inline VoiceLanes voiceLanes(const FrameControl& c)
{
    const float k = c.damping;
    const float outer = kOuterDampingScale * k + 1.0f;
    return {_mm_set_ps(k, k, outer, outer), _mm_set_ps(1.0f, c.laneGain, 1.0f, 1.0f),
            _mm_set1_ps(c.coefficient)};
}

template <class V, class L, int32_t Poles, bool Boosted, bool Feedback>
void run(const FilterPairVoice* voices, int32_t frames)
{
    using T = typename V::T;
    using O = lanekernel::Ops<V>;
    const FilterBlock& b0 = *voices[0].block;
    const FilterBlock& b1 = *voices[1].block;
    FilterState& st0 = *voices[0].state;
    FilterState& st1 = *voices[1].state;
    float* const work0 = voices[0].buffers.work;
    float* const work1 = voices[1].buffers.work;
    const float* const noise0 = voices[0].buffers.pinkNoise;
    const float* const noise1 = voices[1].buffers.pinkNoise;

    const auto both = [](float v0, float v1) { return L::join(_mm_set1_ps(v0), _mm_set1_ps(v1)); };
    const T knee = both(b0.knee, b1.knee);
    const T highpass = both(b0.highpassWeight, b1.highpassWeight);
    const T lowpass = both(b0.lowpassWeight, b1.lowpassWeight);
    T band = L::join(_mm_load_ps(st0.band), _mm_load_ps(st1.band));
    T low = L::join(_mm_load_ps(st0.low), _mm_load_ps(st1.low));
    T outputs = L::join(_mm_load_ps(st0.laneOutput), _mm_load_ps(st1.laneOutput));

    const __m128 inputGain = pairOf(b0.inputGain, b1.inputGain);
    const __m128 outputGain = pairOf(b0.outputGain, b1.outputGain);
    const __m128 feedbackGain = pairOf(b0.feedbackGain, b1.feedbackGain);
    const __m128 feedbackLanes = _mm_cmpneq_ps(feedbackGain, _mm_setzero_ps());
    const __m128 noiseLevel = _mm_set1_ps(kNoiseLevel);
    const __m128 inputDrive = _mm_set1_ps(kInputDrive);
    const __m128 inputKnee = _mm_set1_ps(kInputKnee);
    const __m128 inputTrim = _mm_set1_ps(kInputTrim);
    const __m128 feedbackDrive = _mm_set1_ps(kFeedbackDrive);
    const __m128 feedbackKnee = _mm_set1_ps(kFeedbackKnee);
    const __m128 feedbackTrim = _mm_set1_ps(kFeedbackTrim);

    // A voice without the ring modulator keeps its sum as it is (adding a
    // zero would turn -0 into +0).
    const RingInputs ring0(b0, voices[0].buffers);
    const RingInputs ring1(b1, voices[1].buffers);
    const bool ringModulated = ring0.gain != 0.0f || ring1.gain != 0.0f;
    const __m128 ringLanes = _mm_cmpneq_ps(pairOf(ring0.gain, ring1.gain), _mm_setzero_ps());

    HighpassPair keyHighpass(voices);
    FeedbackPair feedbackLowpass(voices);
    __m128 feedback = pairOf(st0.feedback, st1.feedback);
    FrameControl control0{}, control1{};

    for (int32_t step = 0, first = 0; first < frames; ++step, first += kFramesPerStep) {
        const int32_t last = first + kFramesPerStep < frames ? first + kFramesPerStep : frames;
        const float pitchBase0 = stepPitchOf(b0, voices[0].rows, step) - kPitchOffset;
        const float pitchBase1 = stepPitchOf(b1, voices[1].rows, step) - kPitchOffset;
        // Without cross modulation a voice's coefficients hold for the step.
        const float crossMod0 = b0.crossModDepth * voices[0].rows.crossMod[step];
        const float crossMod1 = b1.crossModDepth * voices[1].rows.crossMod[step];
        const bool perFrame0 = crossMod0 != 0.0f;
        const bool perFrame1 = crossMod1 != 0.0f;
        control0 = frameControlOf(b0, pitchBase0);
        control1 = frameControlOf(b1, pitchBase1);
        VoiceLanes lanes0 = voiceLanes(control0);
        VoiceLanes lanes1 = voiceLanes(control1);
        T damping = L::join(lanes0.damping, lanes1.damping);
        T gain = L::join(lanes0.gain, lanes1.gain);
        T coefficient = L::join(lanes0.coefficient, lanes1.coefficient);

        for (int32_t n = first; n < last; ++n) {
            if (perFrame0 || perFrame1) {
                if (perFrame0) {
                    control0 = frameControlOf(b0, crossMod0 * work0[2 * n + 1] + pitchBase0);
                    lanes0 = voiceLanes(control0);
                }
                if (perFrame1) {
                    control1 = frameControlOf(b1, crossMod1 * work1[2 * n + 1] + pitchBase1);
                    lanes1 = voiceLanes(control1);
                }
                damping = L::join(lanes0.damping, lanes1.damping);
                gain = L::join(lanes0.gain, lanes1.gain);
                coefficient = L::join(lanes0.coefficient, lanes1.coefficient);
            }

            // The stage's input (sectionInput): the mix after the
            // high-pass, noise and ring modulator through the input soft
            // clip, plus the feedback, times the input gain.
            const __m128 mix = keyHighpass.tick(pairOf(work0[2 * n], work1[2 * n]));
            const int32_t sample = n / kFramesPerHostSample;
            __m128 u =
                _mm_add_ps(_mm_mul_ps(pairOf(noise0[sample], noise1[sample]), noiseLevel), mix);
            if (ringModulated) {
                const __m128 ringed = _mm_add_ps(u, pairOf(ring0.value(n), ring1.value(n)));
                u = _mm_or_ps(_mm_and_ps(ringLanes, ringed), _mm_andnot_ps(ringLanes, u));
            }
            u = _mm_mul_ps(u, inputDrive);
            // A voice whose feedback gain is 0 adds +0 (feedbackTerm).
            __m128 feedbackTerm = _mm_setzero_ps();
            if constexpr (Feedback) {
                const __m128 lowpassed = feedbackLowpass.run(feedback);
                feedbackTerm = _mm_and_ps(
                    feedbackLanes,
                    _mm_mul_ps(lanekernel::Ops<Sse2>::softClip(
                                   _mm_mul_ps(_mm_mul_ps(lowpassed, feedbackGain), feedbackDrive),
                                   feedbackKnee),
                               feedbackTrim));
            }
            const __m128 x = _mm_mul_ps(
                _mm_add_ps(_mm_mul_ps(lanekernel::Ops<Sse2>::softClip(u, inputKnee), inputTrim),
                           feedbackTerm),
                inputGain);

            // The sections (updateSections): h = x - S sat(K A + B); A := S
            // sat(A + G h); B := S sat(B + G A), with A + G h formed as (A +
            // G x) - G s.
            const T in = L::template laneInputs<Poles>(outputs, x);
            const auto scale = [gain](T v) { return Boosted ? V::mul(gain, v) : v; };
            const T ahead = V::add(band, V::mul(coefficient, in));
            const T s = scale(O::saturate(V::add(V::mul(damping, band), low), knee));
            band = scale(O::saturate(V::sub(ahead, V::mul(coefficient, s)), knee));
            low = scale(O::saturate(V::add(low, V::mul(coefficient, band)), knee));
            const T h = V::sub(in, s);
            outputs = V::add(V::mul(highpass, h), V::mul(lowpass, low));

            const __m128 y = _mm_mul_ps(L::outputLanes(outputs), outputGain);
            const float y0 = _mm_cvtss_f32(y);
            const float y1 = _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
            work0[2 * n] = y0;
            work0[2 * n + 1] = y0;
            work1[2 * n] = y1;
            work1[2 * n + 1] = y1;
            feedback = _mm_movelh_ps(y, y);
        }
    }

    _mm_store_ps(st0.band, L::voice0(band));
    _mm_store_ps(st1.band, L::voice1(band));
    _mm_store_ps(st0.low, L::voice0(low));
    _mm_store_ps(st1.low, L::voice1(low));
    _mm_store_ps(st0.laneOutput, L::voice0(outputs));
    _mm_store_ps(st1.laneOutput, L::voice1(outputs));
    if constexpr (Feedback)
        feedbackLowpass.store(voices);
    keyHighpass.store(voices);
    alignas(16) float last[4];
    _mm_store_ps(last, feedback);
    st0.feedback = last[0];
    st1.feedback = last[1];
    st0.lastCoefficient = control0.coefficient;
    st0.lastDamping = control0.damping;
    st1.lastCoefficient = control1.coefficient;
    st1.lastDamping = control1.damping;
}

// The kernel for the key both voices share.
template <class V, class L> void dispatch(const FilterPairVoice* voices, int32_t frames)
{
    const FilterBlock& b = *voices[0].block;
    const bool boosted = b.extraGain != 0.0f;
    const bool feedback = b.feedbackUsed;
#define KK_PAIR_CASE(P)                                                                            \
    if (boosted)                                                                                   \
        (feedback ? run<V, L, P, true, true> : run<V, L, P, true, false>)(voices, frames);         \
    else                                                                                           \
        (feedback ? run<V, L, P, false, true> : run<V, L, P, false, false>)(voices, frames);
    switch (b.poles) {
    case 0:
        KK_PAIR_CASE(0)
        break;
    case 1:
        KK_PAIR_CASE(1)
        break;
    default:
        KK_PAIR_CASE(2)
        break;
    }
#undef KK_PAIR_CASE
}

} // namespace pairkernel
} // namespace
} // namespace synthdsp
