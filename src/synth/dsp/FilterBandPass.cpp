// The filter stage's band-pass kernel.

#include "synth/dsp/FilterFrame.h"

namespace synthdsp {

namespace {

using namespace filterframe;

// The upper section's sine argument stops at 1.
constexpr float kMaxUpperArgument = 1.0f;
// A `poles` setting of at least 1 adds the upper section's band output to the sum, and a setting
// of at least 2 adds the lower section's as well; a setting of 0 leaves only lane 0.
constexpr int32_t kWithUpper = 1;
constexpr int32_t kWithLower = 2;

// Per-lane coefficients (g, g up, g down, g), damping and gain of one frame.
struct Lanes {
    // The coefficient vector holds g in lanes 0 and 3, the sine of the upper argument in lane 1
    // and the sine of the lower argument in lane 2, because `_mm_set_ps` lists lanes from highest
    // to lowest.
    __m128 damping, gain, coefficient;
};

Lanes lanesOf(const FilterBlock& b, const FrameControl& c)
{
    // Only the upper argument is clamped. For example, an argument of 0.8 with a `spreadUp` of 1.5
    // gives 1.2, which is clamped to 1.
    float upper = c.argument * b.spreadUp;
    if (upper > kMaxUpperArgument)
        upper = kMaxUpperArgument;
    const float lower = c.argument * b.spreadDown;
    return {_mm_set1_ps(c.damping), _mm_set1_ps(c.laneGain),
            _mm_set_ps(c.coefficient, sinePolynomial(lower), sinePolynomial(upper), c.coefficient)};
}

template <bool Boosted, bool Feedback, bool Highpass>
void run(FilterState& st, const FilterBlock& b, const FilterRows& rows, int32_t frames,
         const FilterBuffers& in)
{
    const PitchTable& table = pitchTable();
    const __m128 knee = _mm_set1_ps(b.knee);
    const float upperWeight = b.poles >= kWithUpper ? 1.0f : 0.0f;
    const float lowerWeight = b.poles >= kWithLower ? 1.0f : 0.0f;
    __m128 band = _mm_load_ps(st.band);
    __m128 low = _mm_load_ps(st.low);
    VoicePath<Feedback, Highpass> path(st, in);
    FrameControl control{};
    StepControl stepControl;
    alignas(16) float bands[kFilterSections];

    // Frames are processed in steps of `kFramesPerStep`, and the last step may be shorter. For
    // example, 40 frames give steps covering 0–15, 16–31 and 32–39.
    for (int32_t step = 0, first = 0; first < frames; ++step, first += kFramesPerStep) {
        const int32_t last = first + kFramesPerStep < frames ? first + kFramesPerStep : frames;
        const StepTerms terms = stepTerms(b, rows, step);
        // `StepControl` recomputes the control only when the step's pitch base changes bit for
        // bit.
        control = stepControl.of(b, table, terms.pitchBase);
        Lanes lanes = lanesOf(b, control);

        for (int32_t n = first; n < last; ++n) {
            // With cross modulation, the control is recomputed for every frame from that frame's
            // first-oscillator value, which overrides the step's control.
            if (terms.crossMod != 0.0f) {
                control = frameControl(b, table, terms.framePitch(in, n));
                lanes = lanesOf(b, control);
            }
            const float x = path.input(b, in, n);
            updateSections<Boosted>(_mm_set1_ps(x), lanes.damping, lanes.gain, lanes.coefficient,
                                    knee, band, low);
            // The band vector is spilled to memory so that its lanes can be summed as scalars.
            _mm_store_ps(bands, band);
            const float y =
                (bands[0] + upperWeight * bands[1] + lowerWeight * bands[2]) * b.outputGain;
            path.output(in, n, y);
        }
    }

    // The filter states are written back once, after the last frame. `path.store` also records the
    // last frame's coefficient and damping.
    _mm_store_ps(st.band, band);
    _mm_store_ps(st.low, low);
    path.store(st, in, control);
}

} // namespace

void processFilterBP(FilterState& state, const FilterBlock& block, const FilterRows& rows,
                     int32_t frames, const FilterBuffers& buffers)
{
    // With no frames to process, the function returns before any state is read or written.
    if (frames <= 0)
        return;
    // The boost, feedback and high-pass choices become template arguments, so the frame loop
    // carries no branches for them.
    const bool boosted = block.extraGain != 0.0f;
    if (buffers.highpass) {
        if (block.feedbackUsed)
            (boosted ? run<true, true, true> : run<false, true, true>)(state, block, rows, frames,
                                                                       buffers);
        else
            (boosted ? run<true, false, true> : run<false, false, true>)(state, block, rows, frames,
                                                                         buffers);
    } else if (block.feedbackUsed) {
        (boosted ? run<true, true, false> : run<false, true, false>)(state, block, rows, frames,
                                                                     buffers);
    } else {
        (boosted ? run<true, false, false> : run<false, false, false>)(state, block, rows, frames,
                                                                       buffers);
    }
}

} // namespace synthdsp
