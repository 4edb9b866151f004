// The filter stage against a plain scalar model of its per-frame laws (block
// setup, pitch and resonance blend, feedback path through the three biquads
// and its soft clip, input soft clip, the four saturating sections of either
// kernel and their lane routing, the output mix). The model shares only the
// pitch table, the sine polynomial and the biquad designs with the stage; the
// stage's vector form and its rearranged saturator differ from it by rounding
// alone.

#include "synth/dsp/FilterStage.h"

#include "VoiceKernelRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace FilterStageReference_test {

namespace {

using namespace voicerig;
using synthdsp::FilterSettings;

// A rational curve through zero with slope 1 there; for example pade(3) = 3·36/108 = 1.
float pade(float x)
{
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Leaves magnitudes up to the knee untouched and bends only the excess through pade. copysign
// keeps the curve odd. With knee 0.5 and v = 0.8, the excess of 0.3 maps to about 0.292, giving
// 0.792.
float softClip(float v, float knee)
{
    const float magnitude = std::fabs(v);
    if (magnitude <= knee)
        return v;
    return std::copysign(knee + pade(magnitude - knee), v);
}

// Like softClip, but the excess is clamped before pade, so a section's state can never exceed knee
// + pade(3.2825) in magnitude.
float saturate(float v, float knee)
{
    const float magnitude = std::fabs(v);
    if (magnitude <= knee)
        return v;
    return std::copysign(knee + pade(std::clamp(magnitude - knee, -3.2825f, 3.2825f)), v);
}

// Levels at or below 0 are linear, so -40 gives 0.6 and -100 gives 0. Positive levels are
// exponential, so 10 gives 2^0.828, about 1.775.
float levelGain(float level)
{
    return level <= 0.0f ? level / 100.0f + 1.0f : std::exp2(0.16562499f * level / 2.0f);
}

struct Model {
    // period is the host period, not the oversampled one; only the biquad design divides it by
    // kOversampling.
    Model(const FilterSettings& s, double hostRate) : s(s), period(float(1.0 / hostRate))
    {
        // The feedback biquads as the voice sets them after a note on.
        const auto c = synthdsp::lowpassBiquadFloat(synthdsp::pitchTable(), 125.0f, 0.7f,
                                                    float(1.0 / (hostRate * kOversampling)));
        // All three feedback biquads start with identical coefficients, so the path is one lowpass
        // applied three times.
        const float values[5] = {c.b0, c.b1, c.b2, c.a1, c.a2};
        for (auto& biquad : coefficient)
            std::copy(values, values + 5, biquad);
    }

    // Advances one oversampled frame. Block setup is recomputed from the settings on every call,
    // and the feedback uses the output of the previous call, so frames must come in order.
    float frame(float mix, float o1, float o2, float sub)
    {
        const float knee = std::max(s.clipping1, 0.0f);
        // inputGain and outputGain are reciprocals, so the passband has unit gain whatever the
        // knee and headroom.
        const float inputGain = (knee + 1.0f) / (s.headroom1 * 0.1f);
        const float outputGain = (s.headroom1 * 0.1f) / (knee + 1.0f);
        float r = s.resonance / 40.0f;
        float e = 0.0f;
        // Above resonance 80, r is held at 2 and the excess becomes a small lane boost e.
        // Resonance 100 gives r = 2 and e = 0.2·4·0.0005 = 0.0004.
        if (r > 2.0f) {
            r = 2.0f;
            e = (s.resonance / 100.0f - 0.8f) * 4.0f * 0.0005f;
        }
        const float base = s.cutoff + 12.0f - 0.72f * s.keyFollow;               // Detune 0
        float p = std::clamp(s.keyFollow * 0.64f + base - 12.0f, 10.0f, 160.0f); // rows 0
        float blended = r;
        // Above pitch 80, r is pulled toward 2. Since p ≤ 160, the weight is at most 0.5. For p =
        // 120 and r = 1.5, the weight is 0.25 and blended = 1.625, so k = 0.375.
        if (p > 80.0f)
            blended = (1.0f - (p - 80.0f) * 0.00625f) * r + (p - 80.0f) * 0.00625f * 2.0f;
        const float k = 2.0f - blended;
        const float f2 = 2.0f * synthdsp::pitchToFrequency(synthdsp::pitchTable(), p);
        // The argument is held at kMaxCutoffArgument, so high cutoffs saturate g instead of
        // folding it back.
        const float x = std::min(f2 * period * 1.5707963f, synthdsp::kMaxCutoffArgument);
        const float g = synthdsp::sinePolynomial(x);
        const float rolloff = f2 * 2e-5f;
        // laneGain stays 1 unless e > 0. The boost fades as rolloff approaches 1 with rising
        // frequency.
        const float laneGain = 1.0f + (1.0f - rolloff * rolloff) * e;

        float y = feedbackSample;
        for (int32_t b = 0; b < 3; ++b) {
            const float* c = coefficient[b];
            // The 0.99999 factor slightly leaks the first state term of each section.
            const float out = c[0] * y + 0.99999f * z[b][0];
            z[b][0] = c[1] * y - c[3] * out + z[b][1];
            z[b][1] = c[2] * y - c[4] * out;
            y = out;
        }
        const float f = softClip(y * levelGain(s.feedbackVolume) * 1.5f, 0.5f) * (2.0f / 3.0f);
        // Index 5 feeds the feedback lowpass plus 1 into the product, so the second input passes
        // through almost unchanged.
        const float first[] = {o1, o2, sub, o1 + o2, o1 + sub, y + 1.0f};
        const float second[] = {o1, o2, sub};
        const float ring = first[s.ringModIn1] * second[s.ringModIn2] * levelGain(s.ringModVolume);
        // The 8/7 rescale restores unit gain below the knee after the 0.875 scale.
        const float u = softClip((mix + ring) * 0.875f, 0.75f) * (8.0f / 7.0f);
        const float input = (u + f) * inputGain;

        float out = 0.0f;
        if (s.mode == 0) {
            // in[] is built from laneOut before the loop, so each chained lane reads its source
            // lane's output from the previous frame. poles chooses whether lane 2 takes the input,
            // lane 0 or lane 1.
            const float in[4] = {input, laneOut[0],
                                 s.poles == 0   ? input
                                 : s.poles == 1 ? laneOut[0]
                                                : laneOut[1],
                                 laneOut[3]};
            const float damping[4] = {0.5f * k + 1.0f, 0.5f * k + 1.0f, k, k};
            const float gain[4] = {1.0f, 1.0f, laneGain, 1.0f};
            // hp and lp weigh the high and low outputs. Spread 0 gives 0 and 1, 50 gives 1 and 1
            // (the notch), and 100 gives 1 and 0.
            const float hp = std::min(s.mixSpread / 50.0f, 1.0f);
            const float lp = std::min(2.0f - s.mixSpread / 50.0f, 1.0f);
            for (int32_t l = 0; l < 4; ++l) {
                // h is the high output, A the band state and B the low state; each update is
                // saturated at the knee.
                const float h = in[l] - gain[l] * saturate(damping[l] * A[l] + B[l], knee);
                A[l] = gain[l] * saturate(A[l] + g * h, knee);
                B[l] = gain[l] * saturate(B[l] + g * A[l], knee);
                laneOut[l] = hp * h + lp * B[l];
            }
            out = laneOut[2] * outputGain;
        } else {
            const float m = s.mixSpread / 100.0f;
            // Spread 100 moves lanes 1 and 2 up and down by a factor of 4, two octaves. The upper
            // argument is capped at 1.
            const float up = float(std::pow(2.0, 2.0 * m));
            const float down = float(std::pow(2.0, -2.0 * m));
            const float coefficients[4] = {g, synthdsp::sinePolynomial(std::min(x * up, 1.0f)),
                                           synthdsp::sinePolynomial(x * down), g};
            for (int32_t l = 0; l < 4; ++l) {
                const float h = input - laneGain * saturate(k * A[l] + B[l], knee);
                A[l] = laneGain * saturate(A[l] + coefficients[l] * h, knee);
                B[l] = laneGain * saturate(B[l] + coefficients[l] * A[l], knee);
            }
            // Lane 3 is advanced but never summed; poles adds lanes 1 and 2 on top of lane 0.
            out = (A[0] + (s.poles >= 1 ? A[1] : 0.0f) + (s.poles >= 2 ? A[2] : 0.0f)) * outputGain;
        }
        // Becomes the next frame's biquad input.
        feedbackSample = out;
        return out;
    }

    FilterSettings s;
    float period;
    float coefficient[3][5] = {};
    float z[3][2] = {};
    float A[4] = {}, B[4] = {}, laneOut[4] = {};
    float feedbackSample = 0.0f;
};

TEST(FilterStageReference, KernelsFollowTheirLaws)
{
    struct Case {
        std::string name;
        FilterSettings settings;
        float tolerance = 1e-4f; // rounding differences, relative and absolute
    };
    // Every case starts from these settings, with audible feedback and ring modulation from inputs
    // 3 and 2, then applies its own change.
    const auto with = [](auto change) {
        FilterSettings s;
        s.cutoff = 70.0f;
        s.resonance = 60.0f;
        s.feedbackVolume = -40.0f;
        s.ringModVolume = -50.0f;
        s.ringModIn1 = 3;
        s.ringModIn2 = 2;
        change(s);
        return s;
    };
    std::vector<Case> cases;
    for (int32_t poles = 0; poles < 3; ++poles) {
        for (float spread : {0.0f, 50.0f, 100.0f}) {
            cases.push_back(
                {"LP/HP poles " + std::to_string(poles) + " spread " + std::to_string(int(spread)),
                 with([&](FilterSettings& s) {
                     s.poles = poles;
                     s.mixSpread = spread;
                 })});
            cases.push_back(
                {"BP poles " + std::to_string(poles) + " spread " + std::to_string(int(spread)),
                 with([&](FilterSettings& s) {
                     s.mode = 1;
                     s.poles = poles;
                     s.mixSpread = spread;
                 })});
        }
    }
    cases.push_back({"resonance 100 above pitch 80", with([](FilterSettings& s) {
                         s.resonance = 100.0f;
                         s.cutoff = 100.0f;
                         s.keyFollow = 30.0f;
                     })});
    cases.push_back({"feedback into the ring modulator, low knee", with([](FilterSettings& s) {
                         s.ringModIn1 = 5;
                         s.feedbackVolume = 10.0f;
                         s.clipping1 = 0.05f;
                         s.headroom1 = 20.0f;
                     }),
                     // Deep in its saturators the stage drifts a little further.
                     1e-3f});

    // The inputs are generated at the oversampled rate, matching the rate Model::frame assumes for
    // each sample.
    const size_t frames = 8 * kFrames;
    const std::vector<float> mix = sine(310.0, 0.6, frames, kHostRate * kOversampling);
    const std::vector<float> osc1 = sine(523.0, 0.7, frames, kHostRate * kOversampling);
    const std::vector<float> osc2 = sine(811.0, 0.5, frames, kHostRate * kOversampling);
    const std::vector<float> sub = sine(261.0, 0.9, frames, kHostRate * kOversampling);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterRig rig(c.settings);
        const std::vector<float> out = rig.run(mix, osc1, osc2, sub);
        Model model(c.settings, kHostRate);
        double peak = 0.0;
        for (size_t n = 0; n < out.size(); ++n) {
            const float expected = model.frame(mix[n], osc1[n], osc2[n], sub[n]);
            // The bound grows with the expected magnitude, so it is absolute near zero and
            // relative for large outputs.
            ASSERT_NEAR(out[n], expected, c.tolerance * (1.0f + std::fabs(expected)))
                << "frame " << n;
            peak = std::max(peak, double(std::fabs(expected)));
        }
        // Guards against both the stage and the model agreeing on near silence.
        EXPECT_GT(peak, 0.01);
    }
}

} // namespace

} // namespace FilterStageReference_test
