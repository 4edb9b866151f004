#include "synth/dsp/Oscillators.h"

#include "synth/dsp/OscillatorLaws.h"
#include "synth/dsp/PitchTable.h"
#include "synth/dsp/PitchTableLookup.h"
#include "synth/dsp/VoiceControlLaws.h"

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cmath>

namespace synthdsp {

namespace {

using namespace oscillatorlaws;

// Parameter scalings.
constexpr float kKeyScaleFactor = 0.64f;
constexpr float kVibratoFactor = 0.07f;
constexpr float kDetuneFactor = 0.02f;
constexpr float kFineTuneFactor = 0.02f;
constexpr float kBasePitch = 76.0f;
constexpr float kPercent = 0.01f;
constexpr float kFmDepthFactor = 0.36f;     // XModDepth 100: 36 semitones per unit
constexpr float kPwmDepthFactor = 0.005f;   // XModDepth 100: half the width per unit
constexpr float kSyncWindowFactor = 0.005f; // SoftSync 100: half a cycle
constexpr float kDcCorner = 5.0f;
constexpr int32_t kDestOscPwm = 1;
// Frames a quad takes: the slots of one aligned 4-float vector of each ring.
constexpr int32_t kQuad = 4;

// The running values of the one-voice loop that a frame without a jump
// moves on.
struct Running {
    float phase1, raw1, phase2, raw2, dcInput, dcOutput;
};

// What a frame without a jump reads of the loop's state, constant over a
// quad: the per-frame rises of the raw parts, the thresholds, the sub
// oscillator's value, the pulse and sync flags.
struct QuadConstants {
    float inc1, rise1, threshold1, inc2, rise2, threshold2, subValue, syncWindow;
    bool high2, syncPending;
};

// Four frames from ring slot p (a multiple of 4) when none of them has a
// jump: the per-frame operations of the loop, each value's in its order
// (the phases and raw parts and the DC blocker frame after frame, the rest
// four frames at a time). Returns false, leaving everything as it was,
// when one of the four frames would take a jump (or a sync).
bool quadWithoutJumps(OscillatorState& st, const OscillatorBlock& b, const QuadConstants& c,
                      uint32_t p, int32_t n, Running& r, const OscillatorOutput& out)
{
    float phase1[kQuad], raw1[kQuad], phase2[kQuad], raw2[kQuad];
    float ph1 = r.phase1, rw1 = r.raw1, ph2 = r.phase2, rw2 = r.raw2;
    for (int32_t k = 0; k < kQuad; ++k) {
        phase1[k] = ph1 += c.inc1;
        raw1[k] = rw1 += c.rise1;
        phase2[k] = ph2 += c.inc2;
        raw2[k] = rw2 += c.rise2;
    }
    const auto vector = [](const float* v) { return _mm_setr_ps(v[0], v[1], v[2], v[3]); };
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 half = _mm_set1_ps(kHalfCycle);
    const __m128 p1 = vector(phase1);
    const __m128 before1 = _mm_setr_ps(r.phase1, phase1[0], phase1[1], phase1[2]);
    const __m128 t1 = _mm_set1_ps(c.threshold1);
    __m128 jumps = _mm_or_ps(_mm_cmpge_ps(p1, one),
                             _mm_and_ps(_mm_cmpge_ps(p1, half), _mm_cmplt_ps(before1, half)));
    jumps = _mm_or_ps(jumps, _mm_and_ps(_mm_cmpge_ps(p1, t1), _mm_cmplt_ps(before1, t1)));
    const __m128 p2 = vector(phase2);
    const __m128 t2 = _mm_set1_ps(c.threshold2);
    jumps = _mm_or_ps(jumps, _mm_cmpge_ps(p2, one));
    jumps = _mm_or_ps(jumps, c.high2 ? _mm_cmplt_ps(p2, t2) : _mm_cmpge_ps(p2, t2));
    if (c.syncPending) {
        const __m128 window = _mm_set1_ps(c.syncWindow);
        jumps = _mm_or_ps(
            jumps, _mm_or_ps(_mm_cmplt_ps(p2, window), _mm_cmplt_ps(_mm_sub_ps(one, p2), window)));
    }
    if (_mm_movemask_ps(jumps) != 0)
        return false;

    const __m128 zero = _mm_setzero_ps();
    const __m128 o1 = _mm_add_ps(vector(raw1), _mm_load_ps(st.osc1Ring + p));
    const __m128 o3 = _mm_add_ps(_mm_load_ps(st.subRing + p), _mm_set1_ps(c.subValue));
    const __m128 o2 = _mm_add_ps(_mm_load_ps(st.osc2Ring + p), vector(raw2));
    _mm_store_ps(st.osc1Ring + p, zero);
    _mm_store_ps(st.subRing + p, zero);
    _mm_store_ps(st.osc2Ring + p, zero);
    if (out.osc1)
        _mm_storeu_ps(out.osc1 + n, o1);
    if (out.sub)
        _mm_storeu_ps(out.sub + n, o3);
    if (out.osc2)
        _mm_storeu_ps(out.osc2 + n, o2);
    __m128 mix =
        _mm_add_ps(_mm_mul_ps(_mm_set1_ps(b.subGain), o3), _mm_mul_ps(_mm_set1_ps(b.osc1Gain), o1));
    mix = _mm_add_ps(mix, _mm_mul_ps(_mm_set1_ps(b.osc2Gain), o2));

    // DC blocker: (mix - previous mix) four at a time, the feedback frame
    // after frame.
    alignas(16) float mixes[kQuad], steps[kQuad];
    float dc[kQuad];
    _mm_store_ps(mixes, mix);
    const __m128 previousMix = _mm_setr_ps(r.dcInput, mixes[0], mixes[1], mixes[2]);
    _mm_store_ps(steps, _mm_sub_ps(mix, previousMix));
    float y = r.dcOutput;
    for (int32_t k = 0; k < kQuad; ++k) {
        y = steps[k] + b.dcCoefficient * y;
        dc[k] = y;
    }
    const __m128 dcOut = vector(dc);
    _mm_storeu_ps(out.work + 2 * n, _mm_unpacklo_ps(dcOut, o1));
    _mm_storeu_ps(out.work + 2 * n + kQuad, _mm_unpackhi_ps(dcOut, o1));

    r = {ph1, rw1, ph2, rw2, mixes[kQuad - 1], y};
    return true;
}

} // namespace

// Constant-initialised, so the first read (on the audio thread) runs no
// initialisation guard.
constexpr std::array<float, kMaxControlSteps> kOnes = [] {
    std::array<float, kMaxControlSteps> ones{};
    ones.fill(1.0f);
    return ones;
}();

const float* onesControlRow()
{
    return kOnes.data();
}

OscillatorTables oscillatorTables()
{
    const OscillatorWavetables& waves = oscillatorWavetables();
    return {waves.sine, waves.triangle[0], interpolatedStepCorrectionTable()};
}

float oscillatorIncrement(float pitch, float incrementScale)
{
    return incrementOf(pitchTable(), pitch, incrementScale);
}

OscillatorBlock makeOscillatorBlock(const OscillatorSettings& s, float samplePeriod)
{
    OscillatorBlock b{};
    b.sineWeight = shapeWeight(s.shape1, 1);
    b.triangleWeight = shapeWeight(s.shape1, 2);
    b.osc1SawWeight = shapeWeight(s.shape1, 3);
    b.osc1PulseWeight = shapeWeight(s.shape1, 4);
    b.osc2SawWeight = shapeWeight(s.shape2, 1);
    b.osc2PulseWeight = shapeWeight(s.shape2, 2);
    b.osc1Gain = levelToGain(s.oscVolume1);
    b.osc2Gain = levelToGain(s.oscVolume2);
    b.subGain = levelToGain(s.subVolume);
    b.keyScale = s.keyScale * kKeyScaleFactor;
    b.vibratoScale = s.vibrato * kVibratoFactor;
    b.tuneModDepth1 = s.tuneModDepth1;
    b.tuneModDepth2 = s.tuneModDepth2;
    const float detune = s.detune * kDetuneFactor * s.voiceRow;
    b.osc1Base = detune + kBasePitch;
    b.osc2Base = s.tune2 + s.fineTune2 * kFineTuneFactor + detune + kBasePitch;
    b.pulseDepth = s.pulseWidthSourceSet ? s.pulseWidthDepth * kPercent
                                         : kHalfWidth - s.pulseWidthDepth * kPercent;
    b.crossModDepth =
        s.xModDepth * (s.audioRateDest == kDestOscPwm ? kPwmDepthFactor : kFmDepthFactor);
    b.syncWindow = s.softSync * kSyncWindowFactor;
    b.dcCoefficient = 1.0f - kDcCorner * samplePeriod;
    b.incrementScale = samplePeriod / float(kOversampling);
    return b;
}

void renderOscillators(OscillatorState& st, const OscillatorBlock& b, const OscillatorRows& rows,
                       const OscillatorTables& tables, int32_t frames, const OscillatorOutput& out)
{
    if (frames <= 0)
        return;
    const float* sine = tables.sine;
    const float* triangle =
        tables.triangle + triangleLevelForIncrement(st.osc1Increment) * kWavetableSize;
    const float* corrections = tables.stepCorrections;
    // Sine and triangle are read only when they sound.
    const bool smooth = b.sineWeight != 0.0f || b.triangleWeight != 0.0f;

    // Copies of the state for the loop.
    uint32_t p = st.ringPosition & kRingMask;
    float a1 = st.osc1SawWeight, b1 = st.osc1PulseWeight;
    float a2 = st.osc2SawWeight, b2 = st.osc2PulseWeight;
    float phase1 = st.osc1Phase, threshold1 = st.osc1Threshold, inc1 = st.osc1Increment;
    float phase2 = st.osc2Phase, threshold2 = st.osc2Threshold;
    bool high2 = st.osc2PulseHigh != 0;
    float raw1 = st.osc1Raw, raw2 = st.osc2Raw;
    float subValue = st.subValue;
    uint32_t subSteps = st.subSteps;
    float dcInput = st.dcInput, dcOutput = st.dcOutput;

    // Both live for this block only.
    bool syncPending = false;
    float remainder = 0.0f; // Osc1's phase just after its latest wrap

    float* const rings[] = {st.osc1Ring, st.subRing, st.osc2Ring};
    const auto place = [&rings, &p, corrections](int32_t ring, float m, float position) {
        placeStepCorrection(rings[ring], p, corrections, m, position);
    };
    const FirstOscillator first1{phase1,    raw1,        threshold1, a1,      b1,
                                 remainder, syncPending, subValue,   subSteps};
    const SecondOscillator second{phase2, raw2, a2, b2, high2, syncPending};

    const PitchTable& pitches = pitchTable();
    // The previous step's pitches and the second increment of its pitch.
    float pitch1 = 0.0f, pitch2 = 0.0f, stepInc2 = 0.0f;
    for (int32_t step = 0, first = 0; first < frames; ++step, first += kFramesPerControlStep) {
        const int32_t last =
            first + kFramesPerControlStep < frames ? first + kFramesPerControlStep : frames;
        OscillatorStep values = oscillatorStepPitches(b, rows, step);
        // The increments of the previous step's pitches still hold (a held
        // note's pitches stand still from step to step).
        if (step > 0 && std::bit_cast<uint32_t>(values.pitch1) == std::bit_cast<uint32_t>(pitch1) &&
            std::bit_cast<uint32_t>(values.pitch2Base) == std::bit_cast<uint32_t>(pitch2)) {
            values.inc1 = inc1;
            values.inc2 = stepInc2;
        } else {
            oscillatorStepIncrements(values, b, pitches);
        }
        oscillatorStepThreshold(values);
        pitch1 = values.pitch1;
        pitch2 = values.pitch2Base;
        stepInc2 = values.inc2;
        inc1 = values.inc1;
        const float width1 = values.width1;
        const float width2 = values.width2;
        const float fm2 = values.fm2;
        const float pwm2 = values.pwm2;
        const float pitch2Base = values.pitch2Base;
        // Without audio-rate modulation the second increment and threshold hold
        // for the step.
        const bool modulated = fm2 != 0.0f;
        const bool widthModulated = modulated || pwm2 != 0.0f;
        float inc2 = values.inc2;
        threshold2 = values.threshold2;
        // Without audio-rate modulation and smooth waves, frames between
        // jumps run four at a time.
        const bool quads = !widthModulated && !smooth;

        for (int32_t n = first; n < last; ++n) {
            if (quads && (p & (kQuad - 1)) == 0 && last - n >= kQuad) {
                Running r{phase1, raw1, phase2, raw2, dcInput, dcOutput};
                const QuadConstants c{
                    inc1,       kSpan * inc1 * a1, threshold1,   inc2,  kSpan * inc2 * a2,
                    threshold2, subValue,          b.syncWindow, high2, syncPending};
                if (quadWithoutJumps(st, b, c, p, n, r, out)) {
                    phase1 = r.phase1;
                    raw1 = r.raw1;
                    phase2 = r.phase2;
                    raw2 = r.raw2;
                    dcInput = r.dcInput;
                    dcOutput = r.dcOutput;
                    p = (p + kQuad) & kRingMask;
                    n += kQuad - 1;
                    continue;
                }
            }
            // First oscillator.
            const float previous1 = phase1;
            phase1 += inc1;
            raw1 += kSpan * inc1 * a1;
            firstOscillatorJumps(first1, previous1, inc1, width1, b.osc1SawWeight,
                                 b.osc1PulseWeight, place);
            float o1 = raw1 + st.osc1Ring[p];
            if (smooth) {
                o1 += smoothWaves(sine, triangle, b.sineWeight, b.triangleWeight, phase1);
            }
            const float o3 = st.subRing[p] + subValue;
            st.osc1Ring[p] = 0.0f;
            st.subRing[p] = 0.0f;
            if (out.osc1)
                out.osc1[n] = o1;
            if (out.sub)
                out.sub[n] = o3;
            float mix = b.subGain * o3 + b.osc1Gain * o1;

            // Second oscillator.
            if (modulated)
                inc2 = incrementOf(pitches, fm2 * o1 + pitch2Base, b.incrementScale);
            phase2 += inc2;
            raw2 += kSpan * inc2 * a2;
            if (widthModulated)
                threshold2 = pulseThreshold(std::fabs(width2 - pwm2 * o1), inc2);
            secondOscillatorJumps(second, inc2, threshold2, b.syncWindow, remainder,
                                  b.osc2SawWeight, b.osc2PulseWeight, place);
            const float o2 = st.osc2Ring[p] + raw2;
            st.osc2Ring[p] = 0.0f;
            if (out.osc2)
                out.osc2[n] = o2;
            mix += b.osc2Gain * o2;

            // DC blocker.
            dcOutput = (mix - dcInput) + b.dcCoefficient * dcOutput;
            dcInput = mix;
            p = (p + 1) & kRingMask;
            out.work[2 * n] = dcOutput;
            out.work[2 * n + 1] = o1;
        }
    }

    st.ringPosition = p;
    st.osc1SawWeight = a1;
    st.osc1PulseWeight = b1;
    st.osc2SawWeight = a2;
    st.osc2PulseWeight = b2;
    st.osc1Phase = phase1;
    st.osc1Threshold = threshold1;
    st.osc1Increment = inc1;
    st.osc2Phase = phase2;
    st.osc2Threshold = threshold2;
    st.osc2PulseHigh = high2 ? 1u : 0u;
    st.osc1Raw = raw1;
    st.osc2Raw = raw2;
    st.subValue = subValue;
    st.subSteps = subSteps;
    st.dcInput = dcInput;
    st.dcOutput = dcOutput;
}

} // namespace synthdsp
