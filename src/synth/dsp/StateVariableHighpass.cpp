/*
 * Turns a key pitch and q into the high-pass tuning, sets its glide and runs it over a block.
 * stateVariableHighpassTuning maps pitch to a corner frequency and then to g and damping.
 * stateVariableHighpassRamp either jumps to a tuning or sets per-sample increments toward it.
 * stateVariableHighpassProcess runs each sample through a HighpassRun made from the filter and
 * then stores the run back into it, so the ramp set before a block is what the block glides by.
 */
#include "synth/dsp/StateVariableHighpass.h"

#include "synth/dsp/BiquadDesign.h"
#include "synth/dsp/FilterStageLaw.h"

#include <cstddef>

namespace synthdsp {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kQOffset = 0.707;
constexpr double kReferenceFrequency = 110.0;
constexpr double kReferencePitch = 69.0;
constexpr double kSemitonesPerOctave = 12.0;
constexpr double kMaxAngle = 1.5707963267948966;

} // namespace

HighpassTuning stateVariableHighpassTuning(double pitch, double q, double samplePeriod)
{
    // Octaves above the 110 Hz reference: pitch 81 gives (81 - 69) / 12 = 1.
    const double octaves = (pitch - kReferencePitch) / kSemitonesPerOctave;
    const double frequency = kReferenceFrequency * double(cubicPowerOfTwo(float(octaves)));
    double w = kTwoPi * frequency * samplePeriod;
    // Holds w at pi / 2, where tan(w / 2) would be 1.
    if (w > kMaxAngle)
        w = kMaxAngle;
    HighpassTuning t;
    t.g = sinePolynomial(w) / (1.0 + cosinePolynomial(w));
    // q = 0 gives 2 / 0.707, about 2.83.
    t.damping = 2.0 / (q + kQOffset);
    return t;
}

void stateVariableHighpassRamp(StateVariableHighpass& filter, const HighpassTuning& target,
                               double k, bool reset)
{
    const double values[2] = {target.g, target.damping};
    // Written as !(k > threshold) so that a NaN k also jumps instead of ramping.
    const bool jump = reset || !(k > kRampThreshold);
    for (int i = 0; i < 2; ++i) {
        if (jump) {
            filter.tuning[i] = values[i];
            filter.increment[i] = 0.0;
        } else {
            // The increment times 1/k samples covers the whole distance to the target.
            filter.increment[i] = (values[i] - filter.tuning[i]) * k;
        }
    }
    if (reset) {
        filter.state[0] = 0.0;
        filter.state[1] = 0.0;
    }
}

void stateVariableHighpassProcess(StateVariableHighpass& filter, float* samples, int32_t frames,
                                  int32_t stride)
{
    HighpassRun run(filter);
    for (int32_t n = 0; n < frames; ++n) {
        // The index is formed in size_t so that n * stride cannot overflow int32_t.
        float& sample = samples[static_cast<size_t>(n) * static_cast<size_t>(stride)];
        sample = run.tick(sample);
    }
    run.store(filter);
}

} // namespace synthdsp
