// The filter stage's kernels on the default patch's settings (24 dB, the
// cutoff wide open, the saturators' knee at 0.2) with saws at the default
// patch's level, each voice with its key-tracked high-pass as the voice runs
// it: one voice alone, and with the kernels of each encoding a voice group
// of 2 and 2, 4 and 8 voices in voice lanes. Time per block of 256 frames (64 host samples)
// for all the voices; ns_per_voice_frame divides it by voices and frames.

#include "synth/dsp/StateVariableHighpass.h"
#include "synth/dsp/VoiceKernels.h"

#include <benchmark/benchmark.h>

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int32_t kFrames = 256;
// One control value per 16 frames, so a block has 16 steps and the key, FM and cross-modulation
// rows hold 16 values each.
constexpr int32_t kSteps = kFrames / 16;
constexpr float kPeriod = 1.0f / 44100.0f;
constexpr float kLevel = 1.4f; // two oscillators at gain 0.7

// Flush-to-zero and denormals-are-zero, as the plug-in runs the engine.
struct FlushToZero {
    // The flags are ORed into the saved control word so the other settings stay as they were; the
    // destructor puts the saved word back when the benchmark function returns.
    FlushToZero() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlags); }
    ~FlushToZero() { _mm_setcsr(saved_); }
    FlushToZero(const FlushToZero&) = delete;
    FlushToZero& operator=(const FlushToZero&) = delete;

private:
    static constexpr unsigned kFlags = 0x8040;
    unsigned saved_;
};

// Blocks of a voice's saw, rendered ahead and played in turn.
constexpr int32_t kBlocks = 16;

// One voice's filter state, settings block, high-pass and zeroed control rows, with kBlocks blocks
// of saw rendered ahead so the timed loop only copies its input.
struct Voice {
    synthdsp::FilterBlock block{};
    synthdsp::FilterState state{};
    synthdsp::StateVariableHighpass highpass{};
    std::array<float, kSteps> key{}, fm{}, crossMod{};
    std::vector<float> mix = std::vector<float>(kFrames);
    std::vector<float> pink = std::vector<float>(kFrames / 4);
    std::vector<float> saw = std::vector<float>(2 * kFrames * kBlocks);
    // Interleaved pairs: the mix at even indices and Osc1 at odd ones, which the kernels overwrite
    // in place.
    alignas(16) float work[2 * kFrames] = {};
    int32_t played = 0;

    // The phase wraps into [0, 1) and each sample is kLevel·(2·phase − 1), spanning −1.4 to 1.4;
    // at phase 0.25 that gives 1.4·(−0.5) = −0.7, written to both slots of the pair.
    void render(float increment)
    {
        float phase = 0.0f;
        for (int32_t n = 0; n < kFrames * kBlocks; ++n) {
            phase += increment;
            if (phase >= 1.0f)
                phase -= 1.0f;
            saw[size_t(2 * n)] = saw[size_t(2 * n + 1)] = kLevel * (2.0f * phase - 1.0f);
        }
    }
    // The next block of the saw into the work buffer (the mix and Osc1).
    void next()
    {
        // Block `played` starts 2·kFrames floats further on per block; played cycles through 0 to
        // 15, so the input repeats every 16 iterations.
        const float* from = saw.data() + size_t(2 * kFrames) * size_t(played);
        std::copy(from, from + 2 * kFrames, work);
        played = (played + 1) % kBlocks;
    }
    synthdsp::FilterRows rows() const
    {
        // The single fm row is passed for both filter FM inputs.
        return {key.data(), fm.data(), fm.data(), crossMod.data()};
    }
    synthdsp::FilterBuffers buffers()
    {
        // Setting the high-pass pointer makes the stage run the key-tracked high-pass inside its
        // own frame loop; the mix vector fills the osc1, osc2 and sub slots.
        return {work, mix.data(), mix.data(), mix.data(), pink.data(), &highpass};
    }
};

std::vector<Voice> makeVoices(int32_t count)
{
    std::vector<Voice> voices(static_cast<size_t>(count));
    synthdsp::FilterSettings settings;
    for (int32_t i = 0; i < count; ++i) {
        Voice& v = voices[size_t(i)];
        v.block = synthdsp::makeFilterBlock(settings, kPeriod);
        // Frames run at four times 44.1 kHz, hence the division by 4; voice 1 gets (110 + 7) Hz,
        // an increment of 117 / 176400 ≈ 0.00066, so the voices' pitches differ.
        v.render((55.0f * float(1 << (i % 5)) + 7.0f * float(i)) * kPeriod / 4.0f);
        // The default patch's high-pass, its corner 16 semitones below the
        // key, holding still.
        synthdsp::stateVariableHighpassRamp(
            v.highpass, synthdsp::stateVariableHighpassTuning(16.0, 0.0, kPeriod / 4.0), 0.0, true);
    }
    return voices;
}

using synthdsp::VectorEncoding;

void runGroup(benchmark::State& state, VectorEncoding encoding)
{
    const int32_t count = int32_t(state.range(0));
    const synthdsp::VoiceKernels* kernels = synthdsp::voiceKernelsOf(encoding);
    // An encoding this processor cannot run skips the benchmark with the library's reason instead
    // of failing it.
    if (!kernels) {
        state.SkipWithError(synthdsp::voiceKernelsMissing(encoding));
        return;
    }
    std::vector<Voice> voices = makeVoices(count);
    // Set after the voices are built, so only the timed loop runs with these flags.
    const FlushToZero flush;
    for (auto _ : state) {
        // Room for kMaxFilterGroup voices; count comes from the registered arguments and must fit.
        synthdsp::FilterGroupVoice group[synthdsp::kMaxFilterGroup];
        for (int32_t i = 0; i < count; ++i) {
            Voice& v = voices[size_t(i)];
            v.next();
            group[i] = {&v.state, &v.block, v.rows(), v.buffers()};
        }
        kernels->filterGroup(group, count, kFrames);
        // Keeps the kernel's writes to the voices from being optimised away.
        benchmark::DoNotOptimize(voices.data());
    }
    // The rate is iterations × kFrames × count divided by elapsed time; kInvert turns it into time
    // per voice-frame.
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(double(kFrames * count), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_FilterGroupSse2(benchmark::State& state)
{
    runGroup(state, VectorEncoding::sse2);
}
BENCHMARK(BM_FilterGroupSse2)->Arg(2);

void BM_FilterGroupAvx2(benchmark::State& state)
{
    runGroup(state, VectorEncoding::avx2);
}
BENCHMARK(BM_FilterGroupAvx2)->Arg(2);

void BM_FilterOneVoice(benchmark::State& state)
{
    std::vector<Voice> voices = makeVoices(1);
    Voice& v = voices[0];
    const FlushToZero flush;
    for (auto _ : state) {
        v.next();
        synthdsp::processFilterLPHP(v.state, v.block, v.rows(), kFrames, v.buffers());
        benchmark::DoNotOptimize(v.work);
    }
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterOneVoice);

void runLanes(benchmark::State& state, VectorEncoding encoding)
{
    const int32_t count = int32_t(state.range(0));
    const synthdsp::VoiceKernels* kernels = synthdsp::voiceKernelsOf(encoding);
    if (!kernels) {
        state.SkipWithError(synthdsp::voiceKernelsMissing(encoding));
        return;
    }
    std::vector<Voice> voices = makeVoices(count);
    // Buffers are sized for the most lanes whatever count is; voice i writes its controls from
    // column i, one column per voice.
    constexpr int32_t kColumns = synthdsp::kMaxFilterLanes;
    std::vector<float> input(size_t(kFrames * kColumns), 0.0f);
    std::vector<float> control(size_t(synthdsp::kLaneControlFloats * kFrames * kColumns), 0.0f);
    // All lanes share this step map, which prepareFilterLane marks for each voice.
    uint8_t perFrameSteps[kSteps] = {};
    std::vector<synthdsp::FilterLane> lanes;
    // The lane pointers stay valid because voices is never resized after this point.
    for (Voice& v : voices)
        lanes.push_back({&v.state, &v.block, v.work});
    const FlushToZero flush;
    for (auto _ : state) {
        synthdsp::FilterLaneSource sources[synthdsp::kMaxFilterLanes];
        for (int32_t i = 0; i < count; ++i) {
            Voice& v = voices[size_t(i)];
            v.next();
            sources[i] = {&v.block, v.buffers()};
            synthdsp::prepareFilterLane(v.state, v.block, v.rows(), kFrames, v.buffers(),
                                        control.data() + i, perFrameSteps);
        }
        const synthdsp::FilterLaneRows rows{nullptr, control.data(), perFrameSteps};
        // The null row pointer and the null last argument make the kernels read each voice's mix
        // from its work buffer and write the output back there.
        kernels->filterLanes(lanes.data(), sources, count, kFrames, input.data(), rows, nullptr);
        benchmark::DoNotOptimize(voices.data());
    }
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(double(kFrames * count), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_FilterLanesSse2(benchmark::State& state)
{
    runLanes(state, VectorEncoding::sse2);
}
// Lanes of 2, 4 and 8 voices.
BENCHMARK(BM_FilterLanesSse2)->Arg(2)->Arg(4)->Arg(8);

void BM_FilterLanesAvx2(benchmark::State& state)
{
    runLanes(state, VectorEncoding::avx2);
}
BENCHMARK(BM_FilterLanesAvx2)->Arg(2)->Arg(4)->Arg(8);

} // namespace

BENCHMARK_MAIN();
