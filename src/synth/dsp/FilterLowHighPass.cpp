// The filter stage's low/high-pass kernel.

#include "synth/dsp/FilterFrame.h"

namespace synthdsp {

namespace {

using namespace filterframe;

// The sections' inputs: lane 0 the new input, lane 1 the previous output of
// lane 0, lane 2 (the output lane) the new input (12 dB), the previous output
// of lane 0 (24 dB) or of lane 1 (36 dB), lane 3 its own previous output.
template <int32_t Poles> __m128 laneInputs(float x, __m128 previous)
{
    // Lane 0 holds x and the other lanes are zero; the move_ss calls below take only lane 0 from
    // it.
    const __m128 input = _mm_set_ss(x);
    if constexpr (Poles == kTwelve) {
        // For 12 dB, spread is (x, x, previous[0], previous[3]), and the next shuffle reorders it
        // to (x, previous[0], x, previous[3]).
        const __m128 spread = _mm_shuffle_ps(_mm_set1_ps(x), previous, _MM_SHUFFLE(3, 0, 0, 0));
        return _mm_shuffle_ps(spread, spread, _MM_SHUFFLE(3, 0, 2, 0));
    } else if constexpr (Poles == kTwentyFour) {
        // The shuffle gives (previous[0], previous[0], previous[0], previous[3]), then move_ss
        // puts x into lane 0.
        return _mm_move_ss(_mm_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 0, 0, 0)), input);
    } else {
        // This is like the 24 dB case, except lane 2 takes previous[1]: (x, previous[0],
        // previous[1], previous[3]).
        return _mm_move_ss(_mm_shuffle_ps(previous, previous, _MM_SHUFFLE(3, 1, 0, 0)), input);
    }
}

// Per-lane damping (0.5 k + 1, 0.5 k + 1, k, k), gain (1, 1, s, 1) and the
// common coefficient of one frame.
struct Lanes {
    __m128 damping, gain, coefficient;
};

Lanes lanesOf(const FrameControl& c)
{
    const float k = c.damping;
    const float outer = kOuterDampingScale * k + 1.0f;
    // _mm_set_ps lists lanes from 3 down to 0, so lanes 0 and 1 get the outer damping and lane 2
    // gets laneGain.
    return {_mm_set_ps(k, k, outer, outer), _mm_set_ps(1.0f, c.laneGain, 1.0f, 1.0f),
            _mm_set1_ps(c.coefficient)};
}

template <int32_t Poles, bool Boosted, bool Feedback, bool Highpass>
void run(FilterState& st, const FilterBlock& b, const FilterRows& rows, int32_t frames,
         const FilterBuffers& in)
{
    const PitchTable& table = pitchTable();
    const __m128 knee = _mm_set1_ps(b.knee);
    const __m128 highpass = _mm_set1_ps(b.highpassWeight);
    const __m128 lowpass = _mm_set1_ps(b.lowpassWeight);
    __m128 band = _mm_load_ps(st.band);
    __m128 low = _mm_load_ps(st.low);
    // outputs carries each lane's result into the next frame's laneInputs, which is what chains
    // the sections.
    __m128 outputs = _mm_load_ps(st.laneOutput);
    VoicePath<Feedback, Highpass> path(st, in);
    FrameControl control{};
    StepControl stepControl;

    // The loop runs in steps of kFramesPerStep frames, and step indexes the per-step rows. last
    // clamps the final step, so a frames count that is not a multiple ends with a shorter step.
    for (int32_t step = 0, first = 0; first < frames; ++step, first += kFramesPerStep) {
        const int32_t last = first + kFramesPerStep < frames ? first + kFramesPerStep : frames;
        const StepTerms terms = stepTerms(b, rows, step);
        // Control is computed once per step and reused for each frame, unless cross modulation is
        // nonzero. In that case it is recomputed every frame from that frame's pitch.
        control = stepControl.of(b, table, terms.pitchBase);
        Lanes lanes = lanesOf(control);

        for (int32_t n = first; n < last; ++n) {
            if (terms.crossMod != 0.0f) {
                control = frameControl(b, table, terms.framePitch(in, n));
                lanes = lanesOf(control);
            }
            const float x = path.input(b, in, n);
            const __m128 h =
                updateSections<Boosted>(laneInputs<Poles>(x, outputs), lanes.damping, lanes.gain,
                                        lanes.coefficient, knee, band, low);
            outputs = filterlaw::Law<Sse2>::sectionOutput(highpass, h, lowpass, low);

            // Lane 2 is the output lane for every pole count.
            const float y =
                _mm_cvtss_f32(_mm_shuffle_ps(outputs, outputs, _MM_SHUFFLE(2, 2, 2, 2))) *
                b.outputGain;
            path.output(in, n, y);
        }
    }

    // The vector state is written back once, after all frames, so the next call continues from
    // here.
    _mm_store_ps(st.band, band);
    _mm_store_ps(st.low, low);
    _mm_store_ps(st.laneOutput, outputs);
    // control is declared outside the loops so the last frame's values reach path.store; frames >
    // 0 guarantees at least one step has set it.
    path.store(st, in, control);
}

template <int32_t Poles, bool Highpass>
void runPoles(FilterState& state, const FilterBlock& block, const FilterRows& rows, int32_t frames,
              const FilterBuffers& buffers)
{
    // Any nonzero extraGain, including a negative one, selects the boosted instantiation.
    const bool boosted = block.extraGain != 0.0f;
    // Picking one of four instantiations here keeps the feedback and boost tests out of the
    // per-frame loop.
    if (block.feedbackUsed)
        (boosted ? run<Poles, true, true, Highpass>
                 : run<Poles, false, true, Highpass>)(state, block, rows, frames, buffers);
    else
        (boosted ? run<Poles, true, false, Highpass>
                 : run<Poles, false, false, Highpass>)(state, block, rows, frames, buffers);
}

template <int32_t Poles>
void runPoles(FilterState& state, const FilterBlock& block, const FilterRows& rows, int32_t frames,
              const FilterBuffers& buffers)
{
    // The presence of the high-pass is likewise turned into a template flag before the frame loop.
    if (buffers.highpass)
        runPoles<Poles, true>(state, block, rows, frames, buffers);
    else
        runPoles<Poles, false>(state, block, rows, frames, buffers);
}

} // namespace

void processFilterLPHP(FilterState& state, const FilterBlock& block, const FilterRows& rows,
                       int32_t frames, const FilterBuffers& buffers)
{
    // For zero or negative frames, neither state nor buffers are touched.
    if (frames <= 0)
        return;
    switch (block.poles) {
    case kTwelve:
        runPoles<kTwelve>(state, block, rows, frames, buffers);
        break;
    case kTwentyFour:
        runPoles<kTwentyFour>(state, block, rows, frames, buffers);
        break;
    // Any poles value other than kTwelve or kTwentyFour runs the 36 dB chain.
    default:
        runPoles<kThirtySix>(state, block, rows, frames, buffers);
        break;
    }
}

} // namespace synthdsp
