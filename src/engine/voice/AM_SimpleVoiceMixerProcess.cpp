// The voice mixer's routines: pan, VCA level with modulation, gain ramps,
// the fade of a stopped voice and the voice-ended test. Audio thread;
// allocates nothing.

#include "engine/voice/AM_SimpleVoiceMixer.h"

#include "engine/voice/AM_ControlRows.h"
#include "engine/voice/AM_VoiceEvents.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr float kPercent = 0.01f;
constexpr float kPanLimit = 100.0f;
// Pan -100..100 to a position 0..1: x = pan x 0.005 + 0.5.
constexpr float kPanScale = 0.005f;
constexpr float kPanCentre = 0.5f;
constexpr int32_t kSamplesPerStep = k_samplesPerUnit / k_stepsPerUnit;
static_assert(kSamplesPerStep == 4, "a step's samples fill one SSE2 vector");
constexpr float kLevelSlew = 1.0f / kSamplesPerStep;
// The fade level falls to 0 over this many units.
constexpr float kFadeSlopeUnits = 31.0f;
// A fade that has run out stays there until the next note-on.
constexpr int32_t kFadeFinished = -1;

struct Targets {
    float left;
    float right;
};

// Equal-power gains of a pan position x (0 left, 1 right) at a volume.
Targets panGains(float pan, float volume)
{
    const float x = std::clamp(pan, -kPanLimit, kPanLimit) * kPanScale + kPanCentre;
    const float gain = volume * kPercent;
    return {std::sqrt(1.0f - x) * gain, std::sqrt(x) * gain};
}

bool sameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

float* busRow(const AM_ProcessContext* ctx, uint32_t row, uint32_t rows)
{
    if (!ctx->busBuffer || row + rows > ctx->busRowCount)
        return nullptr;
    return ctx->busBuffer + static_cast<size_t>(row) * k_rowSamples;
}

// One voice over one stretch; stereo takes the input pair and keeps the
// voice-ended bit out of the reset.
void mixVoice(int32_t* startP, int32_t* lengthP, AM_ChildRecord* record, AM_ProcessContext* ctx,
              bool stereo)
{
    if (!record || !ctx || !record->object || !record->globalMemory || !record->voiceMemory)
        return;
    const int32_t start = std::clamp(startP ? *startP : 0, 0, k_maxUnitsPerBlock);
    const int32_t units = std::clamp(lengthP ? *lengthP : 0, 0, k_maxUnitsPerBlock - start);
    if (units == 0)
        return;
    AM_VoiceMixerGlobal& g = *static_cast<AM_VoiceMixerGlobal*>(record->globalMemory);
    AM_VoiceMixerVoice& v = *static_cast<AM_VoiceMixerVoice*>(record->voiceMemory);
    const int32_t firstStep = start * k_stepsPerUnit;
    const int32_t steps = units * k_stepsPerUnit;

    // Pan targets.
    const float panModulation =
        stereo ? 0.0f : g.panDepth * AM_controlRowValue(ctx, g.panSource, firstStep);
    const Targets target = panGains(g.pan + panModulation, g.volume);

    // A note starts from silence.
    if (v.reset != 0) {
        v.reset = 0;
        if (!stereo)
            record->flags &= ~k_childVoiceEnded;
        v.leftGain = 0.0f;
        v.rightGain = 0.0f;
        v.level = 0.0f;
    }

    // With a mode, the voice-ended test waits for the bit of the module
    // before.
    bool armed = true;
    if (!stereo && g.mode != 0) {
        armed = (record->flags & k_childVoiceEnded) != 0;
        record->flags &= ~k_childVoiceEnded;
    }

    // Rows.
    const uint32_t inputRow = record->inputRow + (stereo ? 0 : g.mode);
    float* inLeft = busRow(ctx, inputRow, stereo ? 2 : 1);
    float* inRight = stereo && inLeft ? inLeft + k_rowSamples : inLeft;
    float* outLeft = busRow(ctx, 2 * g.outputBus, 2);
    float* outRight = outLeft ? outLeft + k_rowSamples : nullptr;
    const int32_t vcaSource = AM_secondListSource(ctx, g.vca);
    float* vcaRow = AM_controlRow(ctx, vcaSource);
    const float* modRow = AM_controlRow(ctx, g.modSource);

    float vca[k_controlRowSteps];
    for (int32_t s = 0; s < steps; ++s)
        vca[s] = vcaRow ? vcaRow[firstStep + s] : 1.0f;

    // A stopped voice fades; the VCA row carries the fade.
    if (v.fadeCountdown != 0) {
        v.fadeCountdown = std::max(v.fadeCountdown - units, kFadeFinished);
        if (v.fadeCountdown < 1)
            record->flags |= k_childVoiceEnded;
        const float from = v.fadeLevel;
        const float to = std::max(0.0f, from - static_cast<float>(units) / kFadeSlopeUnits);
        v.fadeLevel = to;
        for (int32_t s = 0; s < steps; ++s) {
            const float fade =
                from + (to - from) * static_cast<float>(s + 1) / static_cast<float>(steps);
            vca[s] *= fade;
            if (vcaRow)
                vcaRow[firstStep + s] = vca[s];
        }
    }

    // The amplitude envelope has ended: so has the voice.
    if (armed && vcaRow) {
        const uint32_t* active = AM_rowActiveFlag(ctx, vcaSource);
        if (active && *active == 0)
            record->flags |= k_childVoiceEnded;
    }

    // Gains ramp over the stretch; the level follows the VCA per step.
    const int32_t samples = units * k_samplesPerUnit;
    const float leftStep = (target.left - v.leftGain) / static_cast<float>(samples);
    const float rightStep = (target.right - v.rightGain) / static_cast<float>(samples);
    const float modDepth = g.modDepth * kPercent;
    float left = v.leftGain;
    float right = v.rightGain;
    float level = v.level;
    int32_t n = start * k_samplesPerUnit;
    // The four samples of a step side by side when the voice's rows lie
    // apart from the output rows: the gains move on sample by sample as
    // below, the products and sums run four at a time.
    const bool apart = inLeft && outLeft &&
                       (inLeft + k_rowSamples <= outLeft || outLeft + 2 * k_rowSamples <= inLeft) &&
                       (inRight + k_rowSamples <= outLeft || outLeft + 2 * k_rowSamples <= inRight);
    // Gains that a step leaves as they are (bit for bit) stay so over the
    // stretch, as they do once a note's ramp has reached a pan that does not
    // move: then they need not be carried sample by sample.
    const bool steady = sameBits(left + leftStep, left) && sameBits(right + rightStep, right);
    if (apart && steady) {
        const __m128 gainLeft = _mm_set1_ps(left);
        const __m128 gainRight = _mm_set1_ps(right);
        // A level that every step's target leaves as it is (a held note
        // whose envelope rests): the level need not move sample by sample.
        float targets[k_controlRowSteps];
        bool levelHolds = sameBits(level + (level - level) * kLevelSlew, level);
        for (int32_t s = 0; s < steps; ++s) {
            const float m = modRow ? modRow[firstStep + s] : 0.0f;
            targets[s] = (1.0f + modDepth * m) * vca[s];
            levelHolds = levelHolds && sameBits(targets[s], level);
        }
        // One step's four samples at levels l into the output, the input
        // cleared.
        const auto mixStep = [&](int32_t at, __m128 l) {
            const __m128 inL = _mm_loadu_ps(inLeft + at);
            const __m128 inR = _mm_loadu_ps(inRight + at);
            _mm_storeu_ps(outLeft + at, _mm_add_ps(_mm_loadu_ps(outLeft + at),
                                                   _mm_mul_ps(_mm_mul_ps(l, inL), gainLeft)));
            _mm_storeu_ps(outRight + at, _mm_add_ps(_mm_loadu_ps(outRight + at),
                                                    _mm_mul_ps(_mm_mul_ps(l, inR), gainRight)));
            _mm_storeu_ps(inLeft + at, _mm_setzero_ps());
            _mm_storeu_ps(inRight + at, _mm_setzero_ps());
        };
        if (levelHolds) {
            const __m128 l = _mm_set1_ps(level);
            for (int32_t s = 0; s < steps; ++s, n += kSamplesPerStep)
                mixStep(n, l);
            v.leftGain = target.left;
            v.rightGain = target.right;
            v.level = level;
            return;
        }
        for (int32_t s = 0; s < steps; ++s, n += kSamplesPerStep) {
            const float levelTarget = targets[s];
            const float levelStep = (levelTarget - level) * kLevelSlew;
            float levels[kSamplesPerStep];
            for (int32_t i = 0; i < kSamplesPerStep; ++i)
                levels[i] = level += levelStep;
            mixStep(n, _mm_setr_ps(levels[0], levels[1], levels[2], levels[3]));
            level = levelTarget;
        }
        v.leftGain = target.left;
        v.rightGain = target.right;
        v.level = level;
        return;
    }
    for (int32_t s = 0; s < steps; ++s) {
        const float m = modRow ? modRow[firstStep + s] : 0.0f;
        const float levelTarget = (1.0f + modDepth * m) * vca[s];
        const float levelStep = (levelTarget - level) * kLevelSlew;
        if (apart) {
            float levels[kSamplesPerStep], lefts[kSamplesPerStep], rights[kSamplesPerStep];
            for (int32_t i = 0; i < kSamplesPerStep; ++i) {
                levels[i] = level += levelStep;
                lefts[i] = left += leftStep;
                rights[i] = right += rightStep;
            }
            const auto vector = [](const float* x) { return _mm_setr_ps(x[0], x[1], x[2], x[3]); };
            const __m128 l = vector(levels);
            const __m128 inL = _mm_loadu_ps(inLeft + n);
            const __m128 inR = _mm_loadu_ps(inRight + n);
            _mm_storeu_ps(outLeft + n, _mm_add_ps(_mm_loadu_ps(outLeft + n),
                                                  _mm_mul_ps(_mm_mul_ps(l, inL), vector(lefts))));
            _mm_storeu_ps(outRight + n, _mm_add_ps(_mm_loadu_ps(outRight + n),
                                                   _mm_mul_ps(_mm_mul_ps(l, inR), vector(rights))));
            _mm_storeu_ps(inLeft + n, _mm_setzero_ps());
            _mm_storeu_ps(inRight + n, _mm_setzero_ps());
            n += kSamplesPerStep;
        } else {
            for (int32_t i = 0; i < kSamplesPerStep; ++i, ++n) {
                level += levelStep;
                left += leftStep;
                right += rightStep;
                if (!inLeft)
                    continue;
                if (outLeft) {
                    outLeft[n] += level * inLeft[n] * left;
                    outRight[n] += level * inRight[n] * right;
                }
                inLeft[n] = 0.0f;
                inRight[n] = 0.0f;
            }
        }
        level = levelTarget;
    }

    // What the next stretch starts from.
    v.leftGain = target.left;
    v.rightGain = target.right;
    v.level = level;
}

} // namespace

void AM_SimpleVoiceMixer::process(int32_t* start, int32_t* length, AM_ChildRecord* record,
                                  AM_ProcessContext* context)
{
    mixVoice(start, length, record, context, false);
}

void AM_SimpleVoiceMixer::processFixedPan(int32_t* start, int32_t* length, AM_ChildRecord* record,
                                          AM_ProcessContext* context)
{
    mixVoice(start, length, record, context, true);
}
