#pragma once
// The lane kernel of the low/high-pass filter stage, written once over a
// vector type V and compiled by FilterLanesSse2.cpp (4 lanes) and
// FilterLanesAvx2.cpp (8 lanes, with AVX2 code generation). Everything here
// lies in an unnamed namespace, so each of the two files has its own copy:
// no function compiled for AVX2 can stand in for one the SSE2 file uses.
//
// Each lane repeats the operations of the one-voice kernel
// (FilterLowHighPass.cpp, FilterFrame.h, Saturation.h) in their order and
// with the same instructions' semantics (min and max with the operand order
// of the one-voice code), so a lane's results are the voice's, bit for bit.
// The V type provides what FilterLaneOps.h lists, and load (unaligned),
// store and select (mask ? a : b).

#include "synth/dsp/FilterLaneOps.h"
#include "synth/dsp/FilterLanes.h"
#include "synth/dsp/LaneVectorsSse2.h"
#include "synth/dsp/StateVariableHighpass.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace synthdsp {
namespace {

namespace lanekernel {

constexpr int32_t kTwelve = 0;
constexpr int32_t kTwentyFour = 1;
constexpr int32_t kSections = kFilterSections;
constexpr int32_t kLast = kSections - 1;
constexpr int32_t kBiquads = kFeedbackBiquads;
constexpr int32_t kCoefficients = 5;
constexpr int32_t kFramesPerStep = 16;

constexpr float kFeedbackLeak = 0.99999f;
constexpr float kFeedbackDrive = 1.5f;
constexpr float kFeedbackKnee = 0.5f;
constexpr float kFeedbackTrim = 0.6666667f;

template <class V, int32_t Poles, bool Boosted, bool Feedback>
void run(const FilterLane* lanes, int32_t count, int32_t frames, const FilterLaneRows& rows,
         int32_t firstColumn)
{
    using T = typename V::T;
    using O = Ops<V>;
    constexpr int32_t W = V::W;
    // Lanes beyond the voices repeat the first voice; their results are
    // dropped.
    const FilterLane* lane[W];
    for (int32_t l = 0; l < W; ++l)
        lane[l] = &lanes[l < count ? l : 0];
    alignas(32) float scratch[W];
    const auto gather = [&](auto value) {
        for (int32_t l = 0; l < W; ++l)
            scratch[l] = value(*lane[l]);
        return V::load(scratch);
    };

    const T knee = gather([](const FilterLane& v) { return v.block->knee; });
    const T highpass = gather([](const FilterLane& v) { return v.block->highpassWeight; });
    const T lowpass = gather([](const FilterLane& v) { return v.block->lowpassWeight; });
    const T outputGain = gather([](const FilterLane& v) { return v.block->outputGain; });
    const T inputGain = gather([](const FilterLane& v) { return v.block->inputGain; });
    const T feedbackGain = gather([](const FilterLane& v) { return v.block->feedbackGain; });
    T band[kSections], low[kSections], outputs[kSections];
    for (int32_t j = 0; j < kSections; ++j) {
        band[j] = gather([j](const FilterLane& v) { return v.state->band[j]; });
        low[j] = gather([j](const FilterLane& v) { return v.state->low[j]; });
        outputs[j] = gather([j](const FilterLane& v) { return v.state->laneOutput[j]; });
    }
    T feedback = gather([](const FilterLane& v) { return v.state->feedback; });
    // The last section is fed by its own output alone, and no output reads
    // it: while it rests at +0 (as it does unless the band-pass kernel ran
    // it) and the output weights are not below 0, every one of its
    // operations gives +0 again, so it can be left out, its state as it is.
    bool lastSectionRests = true;
    for (int32_t l = 0; l < W; ++l) {
        const FilterState& st = *lane[l]->state;
        const FilterBlock& b = *lane[l]->block;
        lastSectionRests = lastSectionRests && std::bit_cast<uint32_t>(st.band[kLast]) == 0 &&
                           std::bit_cast<uint32_t>(st.low[kLast]) == 0 &&
                           std::bit_cast<uint32_t>(st.laneOutput[kLast]) == 0 &&
                           b.highpassWeight >= 0.0f && b.lowpassWeight >= 0.0f;
    }

    // The feedback biquads: running coefficients, increments (added only in
    // lanes whose biquads ramp) and states.
    T c[kBiquads][kCoefficients], d[kBiquads][kCoefficients], z[kBiquads][2];
    T ramping = V::zero();
    if constexpr (Feedback) {
        for (int32_t b = 0; b < kBiquads; ++b) {
            for (int32_t i = 0; i < kCoefficients; ++i) {
                c[b][i] = gather([b, i](const FilterLane& v) {
                    return v.state->feedbackLowpass[b].coefficient[i];
                });
                d[b][i] = gather([b, i](const FilterLane& v) {
                    return v.state->feedbackLowpass[b].increment[i];
                });
            }
            for (int32_t i = 0; i < 2; ++i)
                z[b][i] = gather(
                    [b, i](const FilterLane& v) { return v.state->feedbackLowpass[b].state[i]; });
        }
        // A lane ramps when any increment of its three biquads is not 0
        // (compared as the one-voice kernel does, so -0 counts as 0).
        alignas(32) float rampFlags[W];
        for (int32_t l = 0; l < W; ++l) {
            bool any = false;
            for (int32_t b = 0; b < kBiquads; ++b)
                for (int32_t i = 0; i < kCoefficients; ++i)
                    any = any || lane[l]->state->feedbackLowpass[b].increment[i] != 0.0f;
            rampFlags[l] = any ? 1.0f : 0.0f;
        }
        ramping = V::cmpnle(V::load(rampFlags), V::zero());
    }

    const T leak = V::set1(kFeedbackLeak);
    const T drive = V::set1(kFeedbackDrive);
    const T feedbackKnee = V::set1(kFeedbackKnee);
    const T trim = V::set1(kFeedbackTrim);
    alignas(32) float out[W];

    float* work[W];
    for (int32_t l = 0; l < W; ++l)
        work[l] = lane[l]->work;
    // The prepared rows hold one column per lane.
    const float* control = rows.control + firstColumn;
    float* const outputRow = rows.output ? rows.output + firstColumn : nullptr;
    const float* input = rows.input + firstColumn;
    const auto column = [](const float* values, int32_t row) {
        return V::load(values + static_cast<size_t>(row) * kMaxFilterLanes);
    };

    T g = V::zero(), k = V::zero(), outer = V::zero(), s = V::zero();
    for (int32_t n = 0; n < frames; ++n) {
        if (n % kFramesPerStep == 0 || rows.perFrameSteps[n / kFramesPerStep] != 0) {
            const int32_t at = kLaneControlFloats * n;
            g = column(control, at);
            k = column(control, at + 1);
            outer = column(control, at + 2);
            s = column(control, at + 3);
        }

        // Feedback: the previous output through the three biquads, then its
        // soft clip (FeedbackLowpass::run, feedbackTerm).
        T feedbackTerm = V::zero();
        if constexpr (Feedback) {
            T x = feedback;
            for (int32_t b = 0; b < kBiquads; ++b) {
                const T y = V::add(V::mul(c[b][0], x), V::mul(leak, z[b][0]));
                z[b][0] = V::add(V::sub(V::mul(c[b][1], x), V::mul(c[b][3], y)), z[b][1]);
                z[b][1] = V::sub(V::mul(c[b][2], x), V::mul(c[b][4], y));
                x = y;
            }
            for (int32_t b = 0; b < kBiquads; ++b)
                for (int32_t i = 0; i < kCoefficients; ++i)
                    c[b][i] = V::select(ramping, V::add(c[b][i], d[b][i]), c[b][i]);
            feedbackTerm =
                V::mul(O::softClip(V::mul(V::mul(x, feedbackGain), drive), feedbackKnee), trim);
        }
        const T x = V::mul(V::add(column(input, n), feedbackTerm), inputGain);

        // The sections' inputs (laneInputs) and their update
        // (updateSections): damping 0.5 k + 1 in sections 0 and 1, k in 2
        // and 3; with the boost, section 2 scaled by s. Within a frame the
        // sections do not depend on each other, so each of the update's
        // three saturators runs for all of them before the next: the
        // sections' chains then advance side by side.
        T in[kSections];
        in[0] = x;
        in[1] = outputs[0];
        in[2] = Poles == kTwelve ? x : (Poles == kTwentyFour ? outputs[0] : outputs[1]);
        in[3] = outputs[3];
        T h[kSections] = {}, ahead[kSections] = {}, sat[kSections] = {};
        const auto scale = [s](int32_t j, T v) { return Boosted && j == 2 ? V::mul(s, v) : v; };
        const auto active = [lastSectionRests](int32_t j) {
            return !(j == kLast && lastSectionRests);
        };
        for (int32_t j = 0; j < kSections; ++j) {
            if (!active(j))
                continue;
            const T damping = j < 2 ? outer : k;
            ahead[j] = V::add(band[j], V::mul(g, in[j]));
            sat[j] = scale(j, O::saturate(V::add(V::mul(damping, band[j]), low[j]), knee));
        }
        for (int32_t j = 0; j < kSections; ++j) {
            if (!active(j))
                continue;
            band[j] = scale(j, O::saturate(V::sub(ahead[j], V::mul(g, sat[j])), knee));
        }
        for (int32_t j = 0; j < kSections; ++j) {
            if (!active(j))
                continue;
            low[j] = scale(j, O::saturate(V::add(low[j], V::mul(g, band[j])), knee));
            h[j] = V::sub(in[j], sat[j]);
        }
        for (int32_t j = 0; j < kSections; ++j) {
            if (j == kLast && lastSectionRests)
                continue;
            outputs[j] = V::add(V::mul(highpass, h[j]), V::mul(lowpass, low[j]));
        }

        const T y = V::mul(outputs[2], outputGain);
        if (outputRow) {
            V::store(outputRow + static_cast<size_t>(n) * kMaxFilterLanes, y);
        } else {
            V::store(out, y);
            for (int32_t l = 0; l < count; ++l) {
                work[l][2 * n] = out[l];
                work[l][2 * n + 1] = out[l];
            }
        }
        feedback = y;
    }

    // The states back into the voices.
    alignas(32) float values[W];
    const auto scatter = [&](T v, auto write) {
        V::store(values, v);
        for (int32_t l = 0; l < count; ++l)
            write(*lanes[l].state, values[l]);
    };
    for (int32_t j = 0; j < kSections; ++j) {
        scatter(band[j], [j](FilterState& st, float v) { st.band[j] = v; });
        scatter(low[j], [j](FilterState& st, float v) { st.low[j] = v; });
        scatter(outputs[j], [j](FilterState& st, float v) { st.laneOutput[j] = v; });
    }
    scatter(feedback, [](FilterState& st, float v) { st.feedback = v; });
    if constexpr (Feedback) {
        for (int32_t b = 0; b < kBiquads; ++b) {
            for (int32_t i = 0; i < kCoefficients; ++i)
                scatter(c[b][i], [b, i](FilterState& st, float v) {
                    st.feedbackLowpass[b].coefficient[i] = v;
                });
            for (int32_t i = 0; i < 2; ++i)
                scatter(z[b][i],
                        [b, i](FilterState& st, float v) { st.feedbackLowpass[b].state[i] = v; });
        }
    }
}

// The kernel for the key the voices share.
template <class V>
void dispatch(const FilterLane* lanes, int32_t count, int32_t frames, const FilterLaneRows& rows,
              int32_t firstColumn)
{
    const FilterBlock& b = *lanes[0].block;
    const bool boosted = b.extraGain != 0.0f;
    const bool feedback = b.feedbackUsed;
#define KK_LANE_CASE(P)                                                                            \
    if (boosted)                                                                                   \
        (feedback ? run<V, P, true, true> : run<V, P, true, false>)(lanes, count, frames, rows,    \
                                                                    firstColumn);                  \
    else                                                                                           \
        (feedback ? run<V, P, false, true> : run<V, P, false, false>)(lanes, count, frames, rows,  \
                                                                      firstColumn);
    switch (b.poles) {
    case 0:
        KK_LANE_CASE(0)
        break;
    case 1:
        KK_LANE_CASE(1)
        break;
    default:
        KK_LANE_CASE(2)
        break;
    }
#undef KK_LANE_CASE
}

inline bool tuningHolds(double value, double increment)
{
    return std::bit_cast<uint64_t>(value + increment) == std::bit_cast<uint64_t>(value);
}

// Lanes from `count` on replaced by lane 0.
inline __m128 missingAsFirst(__m128 v, int32_t count)
{
    const __m128 first = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    const __m128 missing = _mm_castsi128_ps(_mm_cmpgt_epi32(lane, _mm_set1_epi32(count - 1)));
    return _mm_or_ps(_mm_and_ps(missing, first), _mm_andnot_ps(missing, v));
}

// The stage's inputs of up to F::W voices (prepareLaneInputs) into F::W
// columns of the input row: their high-passes (HighpassRun) four voices at
// a time in the lanes of a vector D of four doubles (T, set1, add, sub, mul,
// div, and the conversions fromFloats and toFloats of an SSE2 vector of four
// floats), the rest in the lanes of the float vector type F (Sse2 or Avx2,
// with fromQuarters). Missing voices repeat the first of their four; their
// columns receive its values.
template <class D, class F>
void laneInputs(const FilterLaneSource* sources, int32_t count, int32_t frames, float* input,
                const float* mixRow)
{
    using T = typename D::T;
    using U = typename F::T;
    constexpr int32_t W = F::W;
    constexpr int32_t kQuarter = 4;
    constexpr int32_t Q = W / kQuarter;
    using Clip = Ops<F>;
    const FilterLaneSource* voice[W];
    int32_t quarterVoices[Q];
    for (int32_t q = 0; q < Q; ++q) {
        quarterVoices[q] = std::clamp(count - kQuarter * q, 0, kQuarter);
        for (int32_t k = 0; k < kQuarter; ++k) {
            const int32_t l = kQuarter * q + k;
            voice[l] = &sources[k < quarterVoices[q] ? l : kQuarter * q < count ? kQuarter * q : 0];
        }
    }
    alignas(32) double values[kQuarter];
    const auto gather = [&](int32_t q, auto value) {
        for (int32_t k = 0; k < kQuarter; ++k)
            values[k] = value(*voice[kQuarter * q + k]->buffers.highpass);
        return D::load(values);
    };
    T s1[Q], s2[Q], g[Q], damping[Q], dg[Q], dDamping[Q];
    bool still = true;
    for (int32_t q = 0; q < Q; ++q) {
        s1[q] = gather(q, [](const StateVariableHighpass& f) { return f.state[0]; });
        s2[q] = gather(q, [](const StateVariableHighpass& f) { return f.state[1]; });
        g[q] = gather(q, [](const StateVariableHighpass& f) { return f.tuning[0]; });
        damping[q] = gather(q, [](const StateVariableHighpass& f) { return f.tuning[1]; });
        dg[q] = gather(q, [](const StateVariableHighpass& f) { return f.increment[0]; });
        dDamping[q] = gather(q, [](const StateVariableHighpass& f) { return f.increment[1]; });
    }
    for (const FilterLaneSource* v : voice) {
        const StateVariableHighpass& f = *v->buffers.highpass;
        still = still && tuningHolds(f.tuning[0], f.increment[0]) &&
                tuningHolds(f.tuning[1], f.increment[1]);
    }
    const T one = D::set1(1.0);
    const T two = D::set1(2.0);
    const auto factors = [&](int32_t q, T& a1, T& a2, T& a3) {
        a1 = D::div(one, D::add(one, D::mul(g[q], D::add(g[q], damping[q]))));
        a2 = D::mul(g[q], a1);
        a3 = D::mul(g[q], a2);
    };
    T a1[Q], a2[Q], a3[Q];
    for (int32_t q = 0; q < Q; ++q) {
        a1[q] = a2[q] = a3[q] = one;
        if (still)
            factors(q, a1[q], a2[q], a3[q]);
    }

    const float* work[W];
    const float* noise[W];
    RingInputs ring[W];
    bool ringModulated = false;
    alignas(32) float ringGains[W];
    for (int32_t l = 0; l < W; ++l) {
        work[l] = voice[l]->buffers.work;
        noise[l] = voice[l]->buffers.pinkNoise;
        ring[l] = RingInputs(*voice[l]->block, voice[l]->buffers);
        ringModulated = ringModulated || ring[l].gain != 0.0f;
        ringGains[l] = ring[l].gain;
    }
    // A voice without the ring modulator keeps its sum as it is (adding a
    // zero would turn -0 into +0).
    const U ringLanes = F::cmpneq(F::load(ringGains), F::zero());
    const U noiseLevel = F::set1(filterframe::kNoiseLevel);
    const U drive = F::set1(filterframe::kInputDrive);
    const U knee = F::set1(filterframe::kInputKnee);
    const U trim = F::set1(filterframe::kInputTrim);

    // One value per voice in the lanes of an F (set lane by lane: the
    // values come from a buffer of each voice's).
    const auto laneValues = [](auto value) -> U {
        if constexpr (W == 8)
            return _mm256_setr_ps(value(0), value(1), value(2), value(3), value(4), value(5),
                                  value(6), value(7));
        else
            return _mm_setr_ps(value(0), value(1), value(2), value(3));
    };
    int32_t noiseSample = -1;
    U noiseTerm = F::zero();
    for (int32_t n = 0; n < frames; ++n) {
        __m128 mixes[Q];
        for (int32_t q = 0; q < Q; ++q) {
            T c1 = a1[q], c2 = a2[q], c3 = a3[q];
            if (!still)
                factors(q, c1, c2, c3);
            // A voice missing from a row repeats the first of its four, as
            // its column of the input row does.
            __m128 mix4;
            if (mixRow) {
                mix4 =
                    _mm_loadu_ps(mixRow + static_cast<size_t>(n) * kMaxFilterLanes + kQuarter * q);
                if (quarterVoices[q] < kQuarter)
                    mix4 = missingAsFirst(mix4, std::max(quarterVoices[q], 1));
            } else {
                const float* const* w = work + kQuarter * q;
                mix4 = _mm_set_ps(w[3][2 * n], w[2][2 * n], w[1][2 * n], w[0][2 * n]);
            }
            const T in = D::fromFloats(mix4);
            const T v3 = D::sub(in, s2[q]);
            const T band = D::add(D::mul(c1, s1[q]), D::mul(c2, v3));
            const T low = D::add(D::add(s2[q], D::mul(c2, s1[q])), D::mul(c3, v3));
            s1[q] = D::sub(D::mul(two, band), s1[q]);
            s2[q] = D::sub(D::mul(two, low), s2[q]);
            mixes[q] = D::toFloats(D::sub(D::sub(in, D::mul(damping[q], band)), low));
            if (!still) {
                g[q] = D::add(g[q], dg[q]);
                damping[q] = D::add(damping[q], dDamping[q]);
            }
        }
        const U mix = F::fromQuarters(mixes);
        // The noise moves on once per host sample.
        const int32_t sample = n / filterframe::kFramesPerHostSample;
        if (sample != noiseSample) {
            noiseSample = sample;
            noiseTerm = F::mul(laneValues([&](int32_t l) { return noise[l][sample]; }), noiseLevel);
        }
        U u = F::add(noiseTerm, mix);
        if (ringModulated) {
            u = F::select(ringLanes,
                          F::add(u, laneValues([&](int32_t l) { return ring[l].value(n); })), u);
        }
        u = F::mul(u, drive);
        F::store(input + static_cast<size_t>(n) * kMaxFilterLanes,
                 F::mul(Clip::softClip(u, knee), trim));
    }

    for (int32_t q = 0; q < Q; ++q) {
        const auto scatter = [&](T v, auto write) {
            D::store(values, v);
            for (int32_t k = 0; k < quarterVoices[q]; ++k)
                write(*voice[kQuarter * q + k]->buffers.highpass, values[k]);
        };
        scatter(s1[q], [](StateVariableHighpass& f, double v) { f.state[0] = v; });
        scatter(s2[q], [](StateVariableHighpass& f, double v) { f.state[1] = v; });
        scatter(g[q], [](StateVariableHighpass& f, double v) { f.tuning[0] = v; });
        scatter(damping[q], [](StateVariableHighpass& f, double v) { f.tuning[1] = v; });
    }
}

} // namespace lanekernel
} // namespace
} // namespace synthdsp
