#pragma once
// The low/high-pass filter stage of a group of voices (FilterGroup.h),
// written once over the number of voices and a layout of their sections,
// and compiled by FilterGroupSse2.cpp (SSE2 vectors) and FilterGroupAvx2.cpp
// (AVX2 vectors, with AVX2 code generation). Everything here lies in an
// unnamed namespace, so each file has its own copy: no function compiled for
// AVX2 can stand in for one the SSE2 file uses. For the same reason the
// kernel calls only the out-of-line control laws of FilterFrame.h
// (stepPitchOf, frameControlOf), never its inline functions.
//
// Each voice's lanes run the stage's law and its high-pass
// (FilterStageLaw.h) as the one-voice kernel (FilterLowHighPass.cpp,
// FilterFrame.h) does, so its samples and states are the one-voice
// kernel's, bit for bit.
// What the one-voice kernel computes per voice in scalars (the high-pass,
// the feedback path, the stage's input and its soft clip, the output) runs
// for all voices in the lanes of one SSE2 vector, voice v in lane v (with
// two voices, lanes 2 and 3 repeat lanes 0 and 1, so that no lane holds
// garbage).
//
// The frames come from the voices' buffers (FrameSource).
//
// The layout type L provides: V (the vector type of all voices' sections:
// add, sub, mul and saturate), join (the voices' 4-lane
// vectors into one V), voice (back), laneInputs<Poles> (the sections' inputs
// from the previous outputs and the voices' inputs, as laneInputs of the
// one-voice kernel), outputLanes (lane 2 of voice v into lane v) and
// Doubles (the vector type of the voices' high-passes, one double each).

#include "synth/dsp/FilterFrame.h"
#include "synth/dsp/FilterGroup.h"
#include "synth/dsp/FilterLaneOps.h"
#include "synth/dsp/FilterStageLaw.h"
#include "synth/dsp/LaneVectorsSse2.h"

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace synthdsp {
namespace {

namespace groupkernel {

using namespace filterframe;

constexpr int32_t kLanes = 4; // per SSE2 vector, and sections per voice
constexpr int32_t kCoefficients = kFeedbackCoefficients;

// K vectors of a base vector type side by side, as one vector of K times
// the lanes: one instruction chain per vector, the chains independent. The
// saturator tests AVX2 vectors against the knee all with one branch (when a
// lane lies beyond it, every vector takes the curve, which gives a lane
// within the knee back as it was), SSE2 vectors each on its own (there the
// joined test takes more instructions than it saves).
template <class Base, int32_t K> struct VectorArray {
    struct T {
        typename Base::T part[K];
    };
    template <class Op> [[gnu::always_inline]] static T each(Op op)
    {
        T r;
        for (int32_t i = 0; i < K; ++i)
            r.part[i] = op(i);
        return r;
    }
#define KK_ARRAY_OP(name)                                                                          \
    [[gnu::always_inline]] static T name(const T& a, const T& b)                                   \
    {                                                                                              \
        return each([&](int32_t i) { return Base::name(a.part[i], b.part[i]); });                  \
    }
    KK_ARRAY_OP(add)
    KK_ARRAY_OP(sub)
    KK_ARRAY_OP(mul)
#undef KK_ARRAY_OP
    [[gnu::always_inline]] static T saturate(const T& v, const T& knee)
    {
        using Ops = filterlaw::Law<Base>;
        // One vector is one chain, which the short-chain curve shortens;
        // more vectors overlap their chains, and then the fewer
        // instructions of the clamped curve take less time.
        constexpr bool shortChain = K == 1;
        if constexpr (Base::W < 8) {
            return each([&](int32_t i) {
                return shortChain ? Ops::saturateShort(v.part[i], knee.part[i])
                                  : Ops::saturate(v.part[i], knee.part[i]);
            });
        } else {
            typename Base::T beyond = Ops::beyondKnee(v.part[0], knee.part[0]);
            for (int32_t i = 1; i < K; ++i)
                beyond = Base::bor(beyond, Ops::beyondKnee(v.part[i], knee.part[i]));
            if (!Base::any(beyond))
                return v;
            return each([&](int32_t i) {
                return shortChain ? Ops::saturateCurveShort(v.part[i], knee.part[i])
                                  : Ops::saturateCurve(v.part[i], knee.part[i]);
            });
        }
    }
};

// The voices of a group of NV (the layouts are written over the number of
// voices; a group has two); with fewer voices than NV the missing ones
// repeat voice 0 (their results are dropped).
template <int32_t NV> struct Voices {
    const FilterGroupVoice* v[NV];
    int32_t count;

    Voices(const FilterGroupVoice* voices, int32_t n) : count(n)
    {
        for (int32_t i = 0; i < NV; ++i)
            v[i] = &voices[i < n ? i : 0];
    }
    const FilterGroupVoice& operator[](int32_t i) const { return *v[i]; }

    // One value per voice, voice i in lane i (lanes 2 and 3 repeat lanes 0
    // and 1 when NV is 2).
    template <class Read> __m128 lanes(Read read) const
    {
        alignas(16) float values[kLanes];
        for (int32_t i = 0; i < kLanes; ++i)
            values[i] = read(*v[i % NV]);
        return _mm_load_ps(values);
    }
};

// The voices' feedback biquads (FeedbackLowpass) in the lanes of one vector;
// the coefficients of a voice move on only while its ramp runs.
template <int32_t NV> class FeedbackGroup {
public:
    explicit FeedbackGroup(const Voices<NV>& voices)
    {
        ramping_ = _mm_cmpneq_ps(voices.lanes([](const FilterGroupVoice& v) {
            bool ramping = false;
            for (int32_t b = 0; b < kFeedbackBiquads; ++b)
                for (int32_t i = 0; i < kCoefficients; ++i)
                    ramping = ramping || v.state->feedbackLowpass[b].increment[i] != 0.0f;
            return ramping ? 1.0f : 0.0f;
        }),
                                 _mm_setzero_ps());
        anyRamping_ = _mm_movemask_ps(ramping_) != 0;
        for (int32_t b = 0; b < kFeedbackBiquads; ++b) {
            for (int32_t i = 0; i < kCoefficients; ++i) {
                c_[b][i] = voices.lanes([b, i](const FilterGroupVoice& v) {
                    return v.state->feedbackLowpass[b].coefficient[i];
                });
                d_[b][i] = voices.lanes([b, i](const FilterGroupVoice& v) {
                    return v.state->feedbackLowpass[b].increment[i];
                });
            }
            for (int32_t i = 0; i < 2; ++i)
                z_[b][i] = voices.lanes([b, i](const FilterGroupVoice& v) {
                    return v.state->feedbackLowpass[b].state[i];
                });
        }
    }

    [[gnu::always_inline]] __m128 run(__m128 x)
    {
        x = filterlaw::Law<Sse2>::feedbackBiquads(c_, z_, x);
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

    void store(const Voices<NV>& voices) const
    {
        alignas(16) float values[kLanes];
        const auto scatter = [&](__m128 v, auto write) {
            _mm_store_ps(values, v);
            for (int32_t k = 0; k < voices.count; ++k)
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

// Four values of a frame, one per voice, voice v in lane v (with two
// voices, lanes 2 and 3 repeat lanes 0 and 1).
template <int32_t NV, class Value> __m128 frameLanes(Value value)
{
    alignas(16) float values[kLanes];
    for (int32_t i = 0; i < kLanes; ++i)
        values[i] = value(i % NV);
    return _mm_load_ps(values);
}

// What the stages before the filter left in the voices' buffers, frame by
// frame: the mix of each voice's frame in its lane, the first oscillator's
// value of a voice (for the filter's frequency modulation), and the ring
// modulator's products.
template <int32_t NV> class FrameSource {
public:
    FrameSource(const Voices<NV>& voices) : voices_(voices)
    {
        for (int32_t v = 0; v < NV; ++v) {
            work_[v] = voices[v].buffers.work;
            ring_[v] = lanekernel::RingInputs(*voices[v].block, voices[v].buffers);
        }
    }
    [[gnu::always_inline]] __m128 frame(int32_t n)
    {
        n_ = n;
        return frameLanes<NV>([&](int32_t v) { return work_[v][2 * n]; });
    }
    [[gnu::always_inline]] float osc1(int32_t v) const { return work_[v][2 * n_ + 1]; }
    [[gnu::always_inline]] __m128 ring() const
    {
        return frameLanes<NV>([&](int32_t v) { return ring_[v].value(n_); });
    }

private:
    const Voices<NV>& voices_;
    const float* work_[NV];
    lanekernel::RingInputs ring_[NV];
    int32_t n_ = 0;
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

template <class L, int32_t Poles, bool Boosted, bool Feedback>
void run(const FilterGroupVoice* group, int32_t count, int32_t frames)
{
    constexpr int32_t NV = L::kVoices;
    using V = typename L::V;
    using T = typename V::T;
    // The law for the voices' lanes of one vector, and for all their
    // sections.
    using Law = filterlaw::Law<Sse2>;
    using Sections = filterlaw::Law<V>;
    const Voices<NV> voices(group, count);
    FrameSource<NV> source(voices);

    const auto perVoice = [&voices](auto read) {
        __m128 parts[L::kVoices];
        for (int32_t v = 0; v < L::kVoices; ++v)
            parts[v] = read(voices[v]);
        return L::join(parts);
    };
    const auto broadcast = [&perVoice](float FilterBlock::*field) {
        return perVoice(
            [field](const FilterGroupVoice& v) { return _mm_set1_ps(v.block->*field); });
    };
    const T knee = broadcast(&FilterBlock::knee);
    const T highpass = broadcast(&FilterBlock::highpassWeight);
    const T lowpass = broadcast(&FilterBlock::lowpassWeight);
    T band = perVoice([](const FilterGroupVoice& v) { return _mm_load_ps(v.state->band); });
    T low = perVoice([](const FilterGroupVoice& v) { return _mm_load_ps(v.state->low); });
    T outputs =
        perVoice([](const FilterGroupVoice& v) { return _mm_load_ps(v.state->laneOutput); });

    const auto lanes = [&voices](float FilterBlock::*field) {
        return voices.lanes([field](const FilterGroupVoice& v) { return v.block->*field; });
    };
    const __m128 inputGain = lanes(&FilterBlock::inputGain);
    const __m128 outputGain = lanes(&FilterBlock::outputGain);
    const __m128 feedbackGain = lanes(&FilterBlock::feedbackGain);
    const __m128 feedbackLanes = _mm_cmpneq_ps(feedbackGain, _mm_setzero_ps());

    // A voice without the ring modulator keeps its sum as it is (adding a
    // zero would turn -0 into +0).
    bool ringModulated = false;
    for (int32_t v = 0; v < NV; ++v)
        ringModulated = ringModulated || voices[v].block->ringModGain != 0.0f;
    const __m128 ringLanes = _mm_cmpneq_ps(lanes(&FilterBlock::ringModGain), _mm_setzero_ps());

    float* work[NV];
    const float* noise[NV];
    for (int32_t v = 0; v < NV; ++v) {
        work[v] = voices[v].buffers.work;
        noise[v] = voices[v].buffers.pinkNoise;
    }

    int32_t noiseSample = -1;
    __m128 noiseTerm = _mm_setzero_ps();

    // The voices' key-tracked high-passes, voice i in lane i of doubles.
    static_assert(L::Doubles::W == NV, "one lane of doubles per voice");
    StateVariableHighpass* highpasses[NV];
    for (int32_t v = 0; v < NV; ++v)
        highpasses[v] = voices[v].buffers.highpass;
    filterlaw::Highpass<typename L::Doubles> keyHighpass(highpasses);
    FeedbackGroup<NV> feedbackLowpass(voices);
    __m128 feedback = voices.lanes([](const FilterGroupVoice& v) { return v.state->feedback; });
    FrameControl control[NV] = {};
    VoiceLanes voiceControl[NV];
    // A voice's control of its step's pitch base, taken again while the
    // pitch base stays the same bit for bit (StepControl).
    FrameControl stepControl[NV] = {};
    uint32_t stepPitchBits[NV] = {};
    bool stepKnown = false;

    for (int32_t step = 0, first = 0; first < frames; ++step, first += kFramesPerStep) {
        const int32_t last = first + kFramesPerStep < frames ? first + kFramesPerStep : frames;
        float pitchBase[NV], crossMod[NV];
        bool perFrame = false;
        for (int32_t v = 0; v < NV; ++v) {
            const FilterBlock& b = *voices[v].block;
            pitchBase[v] = stepPitchOf(b, voices[v].rows, step) - kPitchOffset;
            // Without cross modulation a voice's coefficients hold for the
            // step.
            crossMod[v] = b.crossModDepth * voices[v].rows.crossMod[step];
            perFrame = perFrame || crossMod[v] != 0.0f;
            const uint32_t bits = std::bit_cast<uint32_t>(pitchBase[v]);
            if (!stepKnown || bits != stepPitchBits[v]) {
                stepControl[v] = frameControlOf(b, pitchBase[v]);
                stepPitchBits[v] = bits;
            }
            control[v] = stepControl[v];
            voiceControl[v] = voiceLanes(control[v]);
        }
        stepKnown = true;
        const auto join = [&voiceControl](__m128 VoiceLanes::*field) {
            __m128 parts[L::kVoices];
            for (int32_t v = 0; v < L::kVoices; ++v)
                parts[v] = voiceControl[v].*field;
            return L::join(parts);
        };
        T damping = join(&VoiceLanes::damping);
        T gain = join(&VoiceLanes::gain);
        T coefficient = join(&VoiceLanes::coefficient);

        for (int32_t n = first; n < last; ++n) {
            const __m128 frameMix = source.frame(n);
            if (perFrame) {
                for (int32_t v = 0; v < NV; ++v) {
                    if (crossMod[v] != 0.0f) {
                        control[v] = frameControlOf(*voices[v].block,
                                                    crossMod[v] * source.osc1(v) + pitchBase[v]);
                        voiceControl[v] = voiceLanes(control[v]);
                    }
                }
                damping = join(&VoiceLanes::damping);
                gain = join(&VoiceLanes::gain);
                coefficient = join(&VoiceLanes::coefficient);
            }

            // The stage's input (sectionInput): the mix after the
            // high-pass, noise and ring modulator through the input soft
            // clip, plus the feedback, times the input gain.
            const __m128 mix = keyHighpass.tick(frameMix);
            // The noise moves on once per host sample.
            const int32_t sample = n / kFramesPerHostSample;
            if (sample != noiseSample) {
                noiseSample = sample;
                noiseTerm =
                    Law::noiseTerm(frameLanes<NV>([&](int32_t v) { return noise[v][sample]; }));
            }
            __m128 u = _mm_add_ps(noiseTerm, mix);
            if (ringModulated) {
                const __m128 ringed = _mm_add_ps(u, source.ring());
                u = _mm_or_ps(_mm_and_ps(ringLanes, ringed), _mm_andnot_ps(ringLanes, u));
            }
            // A voice whose feedback gain is 0 adds +0 (feedbackTerm).
            __m128 feedbackTerm = _mm_setzero_ps();
            if constexpr (Feedback) {
                const __m128 lowpassed = feedbackLowpass.run(feedback);
                feedbackTerm =
                    _mm_and_ps(feedbackLanes, Law::feedbackClip(lowpassed, feedbackGain));
            }
            const __m128 x = Law::sectionInput(Law::inputClip(u), feedbackTerm, inputGain);

            // The sections (Law::updateSections), all voices' as one set.
            const T in = L::template laneInputs<Poles>(outputs, x);
            T h;
            Sections::template updateSections<1>(
                &in, [&damping](int32_t) { return damping; }, coefficient, &band, &low, &h,
                [&knee](const T& v) { return V::saturate(v, knee); },
                [&gain](int32_t, const T& v) { return Boosted ? V::mul(gain, v) : v; },
                Sections::allActive);
            outputs = Sections::sectionOutput(highpass, h, lowpass, low);

            const __m128 y = _mm_mul_ps(L::outputLanes(outputs), outputGain);
            // Each voice's output in both floats of its frame.
            const __m128 pairs01 = _mm_unpacklo_ps(y, y);
            _mm_storel_pi(reinterpret_cast<__m64*>(work[0] + 2 * n), pairs01);
            _mm_storeh_pi(reinterpret_cast<__m64*>(work[1] + 2 * n), pairs01);
            static_assert(NV == 2, "the output lanes hold two voices");
            feedback = _mm_movelh_ps(y, y);
        }
    }

    alignas(16) float last[kLanes];
    _mm_store_ps(last, feedback);
    for (int32_t v = 0; v < count; ++v) {
        FilterState& st = *voices[v].state;
        _mm_store_ps(st.band, L::voice(band, v));
        _mm_store_ps(st.low, L::voice(low, v));
        _mm_store_ps(st.laneOutput, L::voice(outputs, v));
        st.feedback = last[v];
        st.lastCoefficient = control[v].coefficient;
        st.lastDamping = control[v].damping;
    }
    if constexpr (Feedback)
        feedbackLowpass.store(voices);
    keyHighpass.store(highpasses, count);
}

// The kernel for the key the voices share.
template <class L> void dispatch(const FilterGroupVoice* voices, int32_t count, int32_t frames)
{
    const FilterBlock& b = *voices[0].block;
    const bool boosted = b.extraGain != 0.0f;
    const bool feedback = b.feedbackUsed;
#define KK_GROUP_CASE(P)                                                                           \
    if (boosted)                                                                                   \
        (feedback ? run<L, P, true, true> : run<L, P, true, false>)(voices, count, frames);        \
    else                                                                                           \
        (feedback ? run<L, P, false, true> : run<L, P, false, false>)(voices, count, frames);
    switch (b.poles) {
    case 0:
        KK_GROUP_CASE(0)
        break;
    case 1:
        KK_GROUP_CASE(1)
        break;
    default:
        KK_GROUP_CASE(2)
        break;
    }
#undef KK_GROUP_CASE
}

// The sections' inputs of one voice (laneInputs of the one-voice kernel),
// its input broadcast in `x`.
template <int32_t Poles> __m128 voiceInputs(__m128 previous, __m128 x)
{
    if constexpr (Poles == 0) {
        const __m128 spread = _mm_shuffle_ps(x, previous, _MM_SHUFFLE(3, 0, 0, 0));
        return _mm_shuffle_ps(spread, spread, _MM_SHUFFLE(3, 0, 2, 0));
    } else if constexpr (Poles == 1) {
        return _mm_move_ss(_mm_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 0, 0, 0)), x);
    } else {
        return _mm_move_ss(_mm_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 1, 0, 0)), x);
    }
}

// Lane v of x in every lane.
inline __m128 broadcastLane(__m128 x, int32_t v)
{
    switch (v) {
    case 0:
        return _mm_shuffle_ps(x, x, _MM_SHUFFLE(0, 0, 0, 0));
    case 1:
        return _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1));
    case 2:
        return _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 2, 2, 2));
    default:
        return _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 3, 3));
    }
}

// Lane 2 of each of two voices' vectors, voice v in lane v (lanes 2 and 3
// hold the voices' lane 3, which nothing reads).
inline __m128 outputLanesOf(const __m128* voice)
{
    return _mm_unpackhi_ps(voice[0], voice[1]);
}

// NV voices in NV SSE2 vectors, voice v in vector v.
template <int32_t NV> struct Sse2Layout {
    static constexpr int32_t kVoices = NV;
    using Doubles = std::conditional_t<NV == 2, Sse2Double, Sse2DoublePair>;
    using V = VectorArray<Sse2, NV>;
    using T = typename V::T;
    static T join(const __m128* voice)
    {
        return V::each([voice](int32_t v) { return voice[v]; });
    }
    static __m128 voice(const T& t, int32_t v) { return t.part[v]; }
    template <int32_t Poles> static T laneInputs(const T& previous, __m128 x)
    {
        return V::each(
            [&](int32_t v) { return voiceInputs<Poles>(previous.part[v], broadcastLane(x, v)); });
    }
    static __m128 outputLanes(const T& t) { return outputLanesOf(t.part); }
};

} // namespace groupkernel
} // namespace
} // namespace synthdsp
