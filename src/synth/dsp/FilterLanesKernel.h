#pragma once
// The lane kernel of the low/high-pass filter stage, written once over a
// vector type V and compiled by FilterLanesSse2.cpp (4 lanes) and
// FilterLanesAvx2.cpp (8 lanes, with AVX2 code generation). Everything here
// lies in an unnamed namespace, so each of the two files has its own copy:
// no function compiled for AVX2 can stand in for one the SSE2 file uses.
//
// Each lane runs the stage's law (FilterStageLaw.h) as the one-voice kernel
// (FilterLowHighPass.cpp, FilterFrame.h) does, so a lane's results are the
// voice's, bit for bit. The V type provides what FilterStageLaw.h lists, and
// load (unaligned), store and select (mask ? a : b).

#include "synth/dsp/FilterLaneOps.h"
#include "synth/dsp/FilterLanes.h"
#include "synth/dsp/FilterStageLaw.h"
#include "synth/dsp/LaneVectorsSse2.h"
#include "synth/dsp/StateVariableHighpass.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace synthdsp {
namespace {

namespace lanekernel {

using filterframe::kTwelve;
using filterframe::kTwentyFour;
constexpr int32_t kSections = kFilterSections;
constexpr int32_t kLast = kSections - 1;
constexpr int32_t kBiquads = kFeedbackBiquads;
constexpr int32_t kCoefficients = filterframe::kFeedbackCoefficients;
using filterframe::kFramesPerStep;

// Lanes from `count` on replaced by lane 0.
inline __m128 missingAsFirst(__m128 v, int32_t count)
{
    const __m128 first = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    const __m128 missing = _mm_castsi128_ps(_mm_cmpgt_epi32(lane, _mm_set1_epi32(count - 1)));
    return _mm_or_ps(_mm_and_ps(missing, first), _mm_andnot_ps(missing, v));
}

// The stage's inputs of up to F::W voices (prepareLaneInputs4) frame by
// frame: their high-passes (the law's Highpass) four voices at a time in the
// lanes of a vector D of four doubles (with the conversions fromFloats and
// toFloats of an SSE2 vector of four floats),
// the rest in the lanes of the float vector type F (Sse2 or Avx2, with
// fromQuarters). Missing voices repeat the first of their four. The mix of
// a frame comes from a row of the group (one column per voice), from the
// voices' work buffers, or from the caller.
template <class D, class F> class InputStage {
public:
    using U = typename F::T;
    static constexpr int32_t W = F::W;
    static constexpr int32_t kQuarter = 4;
    static constexpr int32_t Q = W / kQuarter;

    InputStage(const FilterLaneSource* sources, int32_t count, const float* mixRow)
        : mixRow_(mixRow)
    {
        for (int32_t q = 0; q < Q; ++q) {
            quarterVoices_[q] = std::clamp(count - kQuarter * q, 0, kQuarter);
            for (int32_t k = 0; k < kQuarter; ++k) {
                const int32_t l = kQuarter * q + k;
                voice_[l] = &sources[k < quarterVoices_[q]  ? l
                                     : kQuarter * q < count ? kQuarter * q
                                                            : 0];
            }
        }
        for (int32_t l = 0; l < W; ++l)
            highpasses_[l] = voice_[l]->buffers.highpass;
        for (int32_t q = 0; q < Q; ++q)
            highpass_[q] = filterlaw::Highpass<D>(highpasses_ + kQuarter * q);
        alignas(32) float ringGains[W];
        for (int32_t l = 0; l < W; ++l) {
            work_[l] = voice_[l]->buffers.work;
            noise_[l] = voice_[l]->buffers.pinkNoise;
            ring_[l] = RingInputs(*voice_[l]->block, voice_[l]->buffers);
            ringModulated_ = ringModulated_ || ring_[l].gain != 0.0f;
            ringGains[l] = ring_[l].gain;
        }
        // A voice without the ring modulator keeps its sum as it is (adding
        // a zero would turn -0 into +0).
        ringLanes_ = F::cmpneq(F::load(ringGains), F::zero());
    }

    bool ringModulated() const { return ringModulated_; }

    // The mix of frame n, four voices in each of `quarters`, from the row or
    // the work buffers.
    [[gnu::always_inline]] void mix(int32_t n, __m128* quarters) const
    {
        for (int32_t q = 0; q < Q; ++q) {
            // A voice missing from a row repeats the first of its four, as
            // its column of the input row does.
            if (mixRow_) {
                quarters[q] =
                    _mm_loadu_ps(mixRow_ + static_cast<size_t>(n) * kMaxFilterLanes + kQuarter * q);
                if (quarterVoices_[q] < kQuarter)
                    quarters[q] = missingAsFirst(quarters[q], std::max(quarterVoices_[q], 1));
            } else {
                const float* const* w = work_ + kQuarter * q;
                quarters[q] = _mm_set_ps(w[3][2 * n], w[2][2 * n], w[1][2 * n], w[0][2 * n]);
            }
        }
    }

    // The stage's input of frame n (frames in order) from its mix (four
    // voices in each of `mixes`), with the ring modulator's products `ring`
    // (null: from the voices' buffers).
    [[gnu::always_inline]] U frame(int32_t n, const __m128* mixes, const U* ring = nullptr)
    {
        __m128 quarters[Q];
        for (int32_t q = 0; q < Q; ++q)
            quarters[q] = highpass_[q].tick(mixes[q]);
        const U highpassed = F::fromQuarters(quarters);
        // The noise moves on once per host sample.
        const int32_t sample = n / filterframe::kFramesPerHostSample;
        if (sample != noiseSample_) {
            noiseSample_ = sample;
            noiseTerm_ = filterlaw::Law<F>::noiseTerm(
                laneValues([&](int32_t l) { return noise_[l][sample]; }));
        }
        U u = F::add(noiseTerm_, highpassed);
        if (ringModulated_) {
            const U products =
                ring ? *ring : laneValues([&](int32_t l) { return ring_[l].value(n); });
            u = F::select(ringLanes_, F::add(u, products), u);
        }
        return filterlaw::Law<F>::inputClip(u);
    }

    // The high-passes' states back into the voices.
    void store() const
    {
        for (int32_t q = 0; q < Q; ++q)
            highpass_[q].store(highpasses_ + kQuarter * q, quarterVoices_[q]);
    }

private:
    // One value per voice in the lanes of an F (set lane by lane: the
    // values come from a buffer of each voice's).
    template <class Value> [[gnu::always_inline]] static U laneValues(Value value)
    {
        if constexpr (W == 8)
            return _mm256_setr_ps(value(0), value(1), value(2), value(3), value(4), value(5),
                                  value(6), value(7));
        else
            return _mm_setr_ps(value(0), value(1), value(2), value(3));
    }

    const float* mixRow_;
    const FilterLaneSource* voice_[W] = {};
    int32_t quarterVoices_[Q] = {};
    StateVariableHighpass* highpasses_[W] = {};
    filterlaw::Highpass<D> highpass_[Q];
    const float* work_[W] = {};
    const float* noise_[W] = {};
    RingInputs ring_[W];
    bool ringModulated_ = false;
    U ringLanes_;
    int32_t noiseSample_ = -1;
    U noiseTerm_ = F::zero();
};

// No input stage: the kernel reads the prepared input row.
struct RowInputs {};

// With a Stage other than RowInputs, the kernel forms each frame's input
// from the voices' sources itself instead of reading the input row.
template <class V, int32_t Poles, bool Boosted, bool Feedback, class Stage>
void run(const FilterLane* lanes, int32_t count, int32_t frames, const FilterLaneRows& rows,
         int32_t firstColumn, Stage* stage)
{
    using T = typename V::T;
    using O = filterlaw::Law<V>;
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
            const T x = O::feedbackBiquads(c, z, feedback);
            for (int32_t b = 0; b < kBiquads; ++b)
                for (int32_t i = 0; i < kCoefficients; ++i)
                    c[b][i] = V::select(ramping, V::add(c[b][i], d[b][i]), c[b][i]);
            feedbackTerm = O::feedbackClip(x, feedbackGain);
        }
        T fresh;
        if constexpr (std::is_same_v<Stage, RowInputs>) {
            fresh = column(input, n);
        } else {
            __m128 mixes[Stage::Q];
            stage->mix(n, mixes);
            fresh = stage->frame(n, mixes);
        }
        const T x = O::sectionInput(fresh, feedbackTerm, inputGain);

        // The sections' inputs (laneInputs) and their update
        // (Law::updateSections): damping 0.5 k + 1 in sections 0 and 1, k
        // in 2 and 3; with the boost, section 2 scaled by s. Within a frame
        // the sections do not depend on each other, so they run as
        // independent sets side by side.
        T in[kSections];
        in[0] = x;
        in[1] = outputs[0];
        in[2] = Poles == kTwelve ? x : (Poles == kTwentyFour ? outputs[0] : outputs[1]);
        in[3] = outputs[3];
        const auto active = [lastSectionRests](int32_t j) {
            return !(j == kLast && lastSectionRests);
        };
        T h[kSections] = {};
        O::template updateSections<kSections>(
            in, [outer, k](int32_t j) { return j < 2 ? outer : k; }, g, band, low, h,
            [knee](T v) { return O::saturate(v, knee); },
            [s](int32_t j, T v) { return Boosted && j == 2 ? V::mul(s, v) : v; }, active);
        for (int32_t j = 0; j < kSections; ++j) {
            if (active(j))
                outputs[j] = O::sectionOutput(highpass, h[j], lowpass, low[j]);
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
template <class V, class Stage = RowInputs>
void dispatch(const FilterLane* lanes, int32_t count, int32_t frames, const FilterLaneRows& rows,
              int32_t firstColumn, Stage* stage = nullptr)
{
    const FilterBlock& b = *lanes[0].block;
    const bool boosted = b.extraGain != 0.0f;
    const bool feedback = b.feedbackUsed;
#define KK_LANE_CASE(P)                                                                            \
    if (boosted)                                                                                   \
        (feedback                                                                                  \
             ? run<V, P, true, true, Stage>                                                        \
             : run<V, P, true, false, Stage>)(lanes, count, frames, rows, firstColumn, stage);     \
    else                                                                                           \
        (feedback                                                                                  \
             ? run<V, P, false, true, Stage>                                                       \
             : run<V, P, false, false, Stage>)(lanes, count, frames, rows, firstColumn, stage);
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

// The stage's inputs of up to F::W voices (prepareLaneInputs4) into F::W
// columns of the input row; columns of missing voices receive the values
// of the first of their four.
template <class D, class F>
void laneInputs(const FilterLaneSource* sources, int32_t count, int32_t frames, float* input,
                const float* mixRow)
{
    InputStage<D, F> stage(sources, count, mixRow);
    for (int32_t n = 0; n < frames; ++n) {
        __m128 mixes[InputStage<D, F>::Q];
        stage.mix(n, mixes);
        F::store(input + static_cast<size_t>(n) * kMaxFilterLanes, stage.frame(n, mixes));
    }
    stage.store();
}

} // namespace lanekernel
} // namespace
} // namespace synthdsp
