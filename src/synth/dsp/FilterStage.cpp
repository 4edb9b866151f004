/*
 * Turns a filter's settings into the per-block constants that the low/high-pass and band-pass
 * kernels read, and sends each block to the kernel its mode picks. makeFilterBlock is called with
 * the settings and the sample period, and its block then goes to processFilterStage together with
 * the state, rows and buffers. Modes other than 0 and 1 run nothing, as filterStageRuns reports.
 * The filterframe functions give a step's pitch and a frame's control values from the shared pitch
 * table.
 */
#include "synth/dsp/FilterStage.h"

#include "synth/dsp/FilterFrame.h"
#include "synth/dsp/VoiceControlLaws.h"

#include <algorithm>
#include <cmath>

namespace synthdsp {

namespace {

constexpr int32_t kModeLowHigh = 0;
constexpr int32_t kModeBand = 1;
constexpr int32_t kDestFilterFm = 2;
constexpr int32_t kRingFeedbackInput = 5; // RingModIn1 "VCF"

constexpr float kFilterFmFactor = 0.36f;
constexpr float kHeadroomScale = 0.1f;
constexpr float kMinHeadroom = 1.0f;
constexpr float kResonanceScale = 1.0f / 40.0f;
constexpr float kMaxResonance = 2.0f;
constexpr float kBoostStart = 0.8f;
constexpr float kBoostScale = 4.0f * 0.0005f;
constexpr float kPercent = 0.01f;
constexpr float kCutoffOffset = 12.0f; // taken off again per frame
constexpr float kKeyFollowScale = 0.64f;
constexpr float kKeyFollowOffset = 0.72f;
constexpr float kKeyFollowDetune = 0.0002f;
constexpr float kSpreadHalf = 50.0f;
constexpr float kSpreadOctaves = 2.0f;
constexpr int32_t kMaxPoles = 2; // 36 dB per octave
constexpr float kBothWeights = 2.0f;
constexpr double kHalfPi = 1.5707963267948966;

} // namespace

FilterBlock makeFilterBlock(const FilterSettings& s, float samplePeriod)
{
    FilterBlock b{};
    b.mode = s.mode;
    // Poles outside 0..2 are held at the nearer end, so no kernel sees more than kMaxPoles.
    b.poles = std::clamp(s.poles, 0, kMaxPoles);
    b.ringModIn1 = s.ringModIn1;
    b.ringModIn2 = s.ringModIn2;
    b.ringModGain = levelToGain(s.ringModVolume);
    b.feedbackGain = levelToGain(s.feedbackVolume);
    // Feedback is used when it has a gain of its own, or when the ring modulator, at a nonzero
    // gain, takes input 5 as its first input.
    b.feedbackUsed =
        b.feedbackGain != 0.0f || (b.ringModGain != 0.0f && b.ringModIn1 == kRingFeedbackInput);
    b.crossModDepth =
        s.audioRateDest == kDestFilterFm ? s.xModDepth * kFilterFmFactor : s.xModDepth;
    // A knee below 0 would flip the saturators' sign and zero the input gain.
    b.knee = std::max(s.clipping1, 0.0f);
    const float headroom = std::max(s.headroom1, kMinHeadroom) * kHeadroomScale;
    // The input and output gains are reciprocals: knee 0 and headroom 1 give headroom 0.1, an
    // input gain of 10 and an output gain of 0.1.
    b.inputGain = (b.knee + 1.0f) / headroom;
    b.outputGain = headroom / (b.knee + 1.0f);
    b.resonance = s.resonance * kResonanceScale;
    b.extraGain = 0.0f;
    // Resonance above 80 is capped at 2, and the excess becomes extra gain: resonance 100 gives
    // 2.5, capped to 2, with extraGain (1.0 - 0.8) * 0.002 = 0.0004.
    if (b.resonance > kMaxResonance) {
        b.resonance = kMaxResonance;
        b.extraGain = (s.resonance * kPercent - kBoostStart) * kBoostScale;
    }
    // With keyFollow 0 the pitch is cutoff plus 12: a cutoff of 60 gives 72.
    b.basePitch = s.cutoff + kCutoffOffset -
                  (kKeyFollowOffset - s.detune * s.voiceRow * kKeyFollowDetune) * s.keyFollow;
    b.keyFollowScale = s.keyFollow * kKeyFollowScale;
    b.fmDepth1 = s.fmDepth1;
    b.fmDepth2 = s.fmDepth2;
    // MixSpread 0: low-pass alone; 50: both at full weight; 100: high-pass alone.
    b.highpassWeight = std::min(s.mixSpread / kSpreadHalf, 1.0f);
    // MixSpread 25 gives a high-pass weight of 0.5 and a low-pass weight of 1.
    b.lowpassWeight = std::min(kBothWeights - s.mixSpread / kSpreadHalf, 1.0f);
    // Only the band-pass reads its outer sections' factors; the powers are
    // not free, and every voice makes a block per sub-block.
    b.spreadUp = 1.0f;
    b.spreadDown = 1.0f;
    if (b.mode == kModeBand) {
        const float spread = s.mixSpread * kPercent;
        // MixSpread 50 spreads the sections one octave each way: spreadUp 2, spreadDown 0.5.
        b.spreadUp = float(std::pow(2.0, double(kSpreadOctaves * spread)));
        b.spreadDown = float(std::pow(2.0, double(-kSpreadOctaves * spread)));
    }
    // The argument scale is the sample period times pi/2, computed in double before rounding to
    // float.
    b.argumentScale = float(double(samplePeriod) * kHalfPi);
    return b;
}

bool filterStageRuns(const FilterBlock& block)
{
    return block.mode == kModeLowHigh || block.mode == kModeBand;
}

namespace filterframe {

float stepPitchOf(const FilterBlock& b, const FilterRows& rows, int32_t step)
{
    return stepPitch(b, rows, step);
}

FrameControl frameControlOf(const FilterBlock& b, float pitch)
{
    return frameControl(b, pitchTable(), pitch);
}

} // namespace filterframe

void processFilterStage(FilterState& state, const FilterBlock& block, const FilterRows& rows,
                        int32_t frames, const FilterBuffers& buffers)
{
    if (block.mode == kModeLowHigh)
        processFilterLPHP(state, block, rows, frames, buffers);
    else if (block.mode == kModeBand)
        processFilterBP(state, block, rows, frames, buffers);
}

} // namespace synthdsp
