// Cost of the oscillators of 2 to 8 voices (default settings, keys a fifth
// apart over six octaves) per 64-sample host block (256 oversampled frames):
// one voice at a time, and side by side with each encoding's kernels. core_share is the
// part of one core that one voice's oscillators take at 44.1 kHz.

#include "synth/dsp/Oscillators.h"
#include "synth/dsp/VoiceKernels.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

constexpr int32_t kMaxVoices = 8;
constexpr int32_t kHostSamples = 64;
constexpr int32_t kFrames = synthdsp::kOversampling * kHostSamples;
constexpr int32_t kSteps = kFrames / synthdsp::kFramesPerControlStep;
constexpr double kHostRate = 44100.0;

enum Path : int64_t { kAlone, kSse2, kAvx2 };

struct Voice {
    std::array<float, kSteps> key{};
    synthdsp::OscillatorState state{};
    alignas(16) float work[2 * kFrames];
    float osc1[kFrames], osc2[kFrames], sub[kFrames];
};

void renderVoices(benchmark::State& state)
{
    const auto path = Path(state.range(0));
    const auto voiceCount = int32_t(state.range(1));
    const synthdsp::OscillatorBlock block =
        synthdsp::makeOscillatorBlock(synthdsp::OscillatorSettings{}, float(1.0 / kHostRate));
    const synthdsp::OscillatorTables tables = synthdsp::oscillatorTables();
    static std::array<float, kSteps> zero{};
    const float* ones = synthdsp::onesControlRow();
    std::vector<Voice> voices(static_cast<size_t>(voiceCount));
    std::vector<synthdsp::OscillatorLane> lanes;
    for (int32_t v = 0; v < voiceCount; ++v) {
        Voice& voice = voices[size_t(v)];
        voice.key.fill(float((v * 7) % 72 - 36) / 64.0f);
        lanes.push_back({&voice.state,
                         &block,
                         {voice.key.data(), voice.key.data(), zero.data(), zero.data(), zero.data(),
                          ones, ones, zero.data()},
                         {voice.work, voice.osc1, voice.osc2, voice.sub}});
    }
    const synthdsp::VoiceKernels* kernels = nullptr;
    if (path != kAlone) {
        const auto encoding =
            path == kSse2 ? synthdsp::VectorEncoding::sse2 : synthdsp::VectorEncoding::avx2;
        kernels = synthdsp::voiceKernelsOf(encoding);
        if (!kernels) {
            state.SkipWithError(synthdsp::voiceKernelsMissing(encoding));
            return;
        }
    }
    for (auto _ : state) {
        if (kernels) {
            kernels->oscillatorLanes(lanes.data(), voiceCount, tables, kFrames, nullptr);
        } else {
            for (const synthdsp::OscillatorLane& lane : lanes)
                synthdsp::renderOscillators(*lane.state, *lane.block, lane.rows, tables, kFrames,
                                            lane.out);
        }
        benchmark::DoNotOptimize(voices.data());
    }
    state.counters["core_share"] = benchmark::Counter(
        voiceCount * kHostSamples / kHostRate,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Path: 0 one voice at a time, 1 the SSE2 kernels, 2 the AVX2 kernels; then
// the voice count.
BENCHMARK(renderVoices)->ArgsProduct({{kAlone, kSse2, kAvx2}, {2, 3, 5, kMaxVoices}});

} // namespace

BENCHMARK_MAIN();
