#pragma once
// The lane kernel of the oscillator core, written once over a vector type V
// and compiled by OscillatorLanes.cpp (4 SSE2 lanes, and 8 as two SSE2
// vectors) and OscillatorLanesAvx2.cpp (8 lanes, with AVX2 code generation),
// and frame by frame (LaneRun) into the filter group kernels, which render
// their voices' oscillators in their own frame loop. Everything here lies in
// an unnamed namespace, so each file has its own copy; the steps left to the
// one-voice code (OscillatorLaneState.h) are compiled once, with the
// baseline code generation.
//
// A frame's values that every voice computes alike run in the lanes, with
// the one-voice loop's operations in its order. A jump is detected per lane
// with the one-voice loop's own comparisons (a lane that none of them picks
// would have taken none of its branches) and handled for those lanes only.
// V is one of the vector types of LaneVectorsSse2.h or LaneVectorsAvx2.h.

#include "synth/dsp/OscillatorLaneState.h"

#include <emmintrin.h>

namespace synthdsp {
namespace {

namespace oscillatorkernel {

constexpr int32_t kRings = 3;
// How far ahead of a window its ring is fetched.
constexpr uint32_t kPrefetchSlots = 32;

// A full window after a full window, no voice's slots wrapping: each voice's
// four slots read are cleared and the next four read. It runs every four
// frames, in each kernel's own code (a call would make the kernel keep its
// running vectors in memory across it).
[[gnu::always_inline]] inline void moveStraight(OscillatorLaneState& s, int32_t start)
{
    const __m128 zero = _mm_setzero_ps();
    for (int32_t l0 = 0; l0 < s.count; l0 += kWindowFrames) {
        const int32_t lanes = s.count - l0 < kWindowFrames ? s.count - l0 : kWindowFrames;
        for (int32_t r = 0; r < kRings; ++r) {
            __m128 v[kWindowFrames] = {zero, zero, zero, zero};
            for (int32_t i = 0; i < lanes; ++i) {
                float*& slot = s.windowSlot[r][l0 + i];
                _mm_storeu_ps(slot, zero);
                slot += kWindowFrames;
                _mm_prefetch(reinterpret_cast<const char*>(slot + kPrefetchSlots), _MM_HINT_T0);
                v[i] = _mm_loadu_ps(slot);
            }
            _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
            float* rows = s.window[r] + l0;
            for (int32_t k = 0; k < kWindowFrames; ++k)
                _mm_storeu_ps(rows + k * kLaneColumns, v[k]);
        }
    }
    s.windowStart = start;
    --s.straightWindows;
}

// The lane kernel one frame at a time, for a caller's frame loop: the
// voices' running values in vectors between the calls, everything else in
// the lane state `s` (which the caller keeps apart, so that only it is
// handed to the steps that run out of line). Frames come in order, in
// control steps of kFramesPerControlStep frames: beginStep, the step's
// frames, endStep; then finish.
template <class V> class LaneRun {
public:
    using T = typename V::T;
    // A frame's values in the lanes: the first oscillator, the sub
    // oscillator, the second oscillator, and the DC-free mix.
    struct Frame {
        T osc1, sub, osc2, mix;
    };

    LaneRun(OscillatorLaneState& s, const OscillatorLane* lanes, int32_t count,
            const OscillatorTables& tables, const OscillatorLaneRows* rows = nullptr)
        : s_(s)
    {
        beginOscillatorLanes(s, lanes, count, tables, rows);
        active_ = V::loadMask(s.active);
        osc1Gain_ = V::load(s.osc1Gain);
        osc2Gain_ = V::load(s.osc2Gain);
        subGain_ = V::load(s.subGain);
        syncWindow_ = V::load(s.syncWindow);
        dcCoefficient_ = V::load(s.dcCoefficient);
        dcInput_ = V::load(s.dcInput);
        dcOutput_ = V::load(s.dcOutput);
        phase1_ = V::load(s.phase1);
        raw1_ = V::load(s.raw1);
        a1_ = V::load(s.a1);
        threshold1_ = V::load(s.threshold1);
        phase2_ = V::load(s.phase2);
        raw2_ = V::load(s.raw2);
        a2_ = V::load(s.a2);
        high2_ = V::loadMask(s.high2);
        sync_ = V::loadMask(s.syncPending);
        subValue_ = V::load(s.subValue);
    }

    // The values of control step `step`, whose frames run up to `last`
    // (exclusive).
    [[gnu::always_inline]] void beginStep(int32_t step, int32_t last)
    {
        beginOscillatorLaneStep(s_, step);
        inc1_ = V::load(s_.inc1);
        inc2_ = V::load(s_.inc2);
        rise1_ = rise(inc1_, a1_);
        rise2_ = rise(inc2_, a2_);
        threshold2_ = V::load(s_.threshold2);
        modulated_ = s_.anyModulated != 0;
        smooth_ = s_.anySmooth != 0;
        last_ = last;
    }

    [[gnu::always_inline]] Frame frame(int32_t n)
    {
        const T one = V::set1(1.0f);
        const T half = V::set1(0.5f);
        OscillatorLaneState& s = s_;
        if (n == s.windowStart + s.windowLength) {
            const int32_t length = last_ - n < kWindowFrames ? last_ - n : kWindowFrames;
            if (s.straightWindows > 0 && s.windowLength == kWindowFrames && length == kWindowFrames)
                moveStraight(s, n);
            else
                moveOscillatorLaneWindow(s, n, length);
        }
        const int32_t row = (n - s.windowStart) * kLaneColumns;

        // First oscillator.
        const T previous1 = phase1_;
        phase1_ = V::add(phase1_, inc1_);
        raw1_ = V::add(raw1_, rise1_);
        T jumps = V::bor(V::cmpge(phase1_, one),
                         V::band(V::cmpge(phase1_, half), V::cmplt(previous1, half)));
        jumps = V::bor(jumps,
                       V::band(V::cmpge(phase1_, threshold1_), V::cmplt(previous1, threshold1_)));
        if (const uint32_t mask = V::mask(V::band(jumps, active_))) {
            V::store(s.phase1, phase1_);
            V::store(s.previous1, previous1);
            V::store(s.raw1, raw1_);
            s.frame = n;
            oscillatorLaneJumps1(s, mask);
            phase1_ = V::load(s.phase1);
            raw1_ = V::load(s.raw1);
            a1_ = V::load(s.a1);
            rise1_ = rise(inc1_, a1_);
            threshold1_ = V::load(s.threshold1);
            subValue_ = V::load(s.subValue);
            sync_ = V::loadMask(s.syncPending);
        }
        T o1 = V::add(raw1_, V::load(s.window[0] + row));
        if (smooth_) {
            V::store(s.phase1, phase1_);
            V::store(s.o1, o1);
            oscillatorLaneSmooth(s);
            o1 = V::load(s.o1);
        }
        const T o3 = V::add(V::load(s.window[1] + row), subValue_);
        T mix = V::add(V::mul(subGain_, o3), V::mul(osc1Gain_, o1));

        // Second oscillator.
        if (modulated_) {
            V::store(s.o1, o1);
            oscillatorLaneModulation(s);
            inc2_ = V::load(s.inc2);
            rise2_ = rise(inc2_, a2_);
            threshold2_ = V::load(s.threshold2);
        }
        phase2_ = V::add(phase2_, inc2_);
        raw2_ = V::add(raw2_, rise2_);
        T jumps2 =
            V::bor(V::cmpge(phase2_, one), V::andnot(high2_, V::cmpge(phase2_, threshold2_)));
        jumps2 = V::bor(jumps2, V::band(high2_, V::cmplt(phase2_, threshold2_)));
        jumps2 =
            V::bor(jumps2, V::band(sync_, V::bor(V::cmplt(phase2_, syncWindow_),
                                                 V::cmplt(V::sub(one, phase2_), syncWindow_))));
        if (const uint32_t mask = V::mask(V::band(jumps2, active_))) {
            V::store(s.phase2, phase2_);
            V::store(s.raw2, raw2_);
            V::store(s.threshold2, threshold2_);
            s.frame = n;
            oscillatorLaneJumps2(s, mask);
            phase2_ = V::load(s.phase2);
            raw2_ = V::load(s.raw2);
            a2_ = V::load(s.a2);
            rise2_ = rise(inc2_, a2_);
            high2_ = V::loadMask(s.high2);
            sync_ = V::loadMask(s.syncPending);
        }
        const T o2 = V::add(V::load(s.window[2] + row), raw2_);
        mix = V::add(mix, V::mul(osc2Gain_, o2));

        // DC blocker.
        dcOutput_ = V::add(V::sub(mix, dcInput_), V::mul(dcCoefficient_, dcOutput_));
        dcInput_ = mix;
        return {o1, o3, o2, dcOutput_};
    }

    [[gnu::always_inline]] static T rise(T increment, T weight)
    {
        return V::mul(V::mul(V::set1(2.0f), increment), weight);
    }

    [[gnu::always_inline]] void endStep()
    {
        V::store(s_.threshold2, threshold2_);
        V::store(s_.inc2, inc2_);
    }

    // The states back into the voices after `frames` frames.
    void finish(int32_t frames)
    {
        V::store(s_.phase1, phase1_);
        V::store(s_.raw1, raw1_);
        V::store(s_.phase2, phase2_);
        V::store(s_.raw2, raw2_);
        V::store(s_.dcInput, dcInput_);
        V::store(s_.dcOutput, dcOutput_);
        moveOscillatorLaneWindow(s_, frames, 0);
        endOscillatorLanes(s_, frames);
    }

private:
    OscillatorLaneState& s_;
    T active_, osc1Gain_, osc2Gain_, subGain_, syncWindow_, dcCoefficient_;
    T dcInput_, dcOutput_, phase1_, raw1_, a1_, threshold1_, phase2_, raw2_, a2_, high2_, sync_;
    T subValue_, inc1_{}, inc2_{}, threshold2_{};
    // A frame's rise of each raw part, (2 increment) x saw weight: the
    // one-voice loop's product, taken again only when a factor changes.
    T rise1_{}, rise2_{};
    bool modulated_ = false, smooth_ = false;
    int32_t last_ = 0;
};

// The frames of a call: into the voices' buffers through the state's step
// rows, or with `rows` the mix and first oscillator straight into those
// (the voices' signals through the step rows when a voice wants them).
template <class V>
void render(const OscillatorLane* lanes, int32_t count, const OscillatorTables& tables,
            int32_t frames, const OscillatorLaneRows* rows = nullptr)
{
    OscillatorLaneState s;
    LaneRun<V> run(s, lanes, count, tables, rows);
    const bool signals = !rows || s.anySignals != 0;
    for (int32_t step = 0, first = 0; first < frames; ++step, first += kFramesPerControlStep) {
        const int32_t last =
            first + kFramesPerControlStep < frames ? first + kFramesPerControlStep : frames;
        run.beginStep(step, last);
        for (int32_t n = first; n < last; ++n) {
            const int32_t k = n - first;
            const typename LaneRun<V>::Frame f = run.frame(n);
            if (rows) {
                V::store(rows->mix + n * kLaneColumns, f.mix);
                V::store(rows->osc1 + n * kLaneColumns, f.osc1);
            } else {
                V::store(s.outMix + k * kLaneColumns, f.mix);
            }
            if (signals) {
                V::store(s.outOsc1 + k * kLaneColumns, f.osc1);
                V::store(s.outSub + k * kLaneColumns, f.sub);
                V::store(s.outOsc2 + k * kLaneColumns, f.osc2);
            }
        }
        run.endStep();
        if (signals)
            storeOscillatorLaneOutput(s, first, last);
    }
    run.finish(frames);
}

} // namespace oscillatorkernel

} // namespace
} // namespace synthdsp
