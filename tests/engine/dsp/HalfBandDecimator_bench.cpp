// Cost of bringing voice blocks (64 host samples, 256 oversampled frames of
// two channels each) back to the host rate: one voice, two voices in the
// lanes of one SSE2 vector, four in the lanes of AVX2 vectors (where the
// processor has AVX2). Items are voice samples.

#include "engine/dsp/HalfBandDecimator.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int32_t kHostSamples = 64;
constexpr int32_t kWorkFloats = 8 * kHostSamples;

void BM_DecimateVoiceBlock(benchmark::State& state)
{
    alignas(16) float work[kWorkFloats];
    alignas(16) float input[kWorkFloats];
    for (int32_t i = 0; i < kWorkFloats; ++i)
        input[i] = float(std::sin(0.01 * double(i)));
    alignas(16) float left[kHostSamples];
    alignas(16) float right[kHostSamples];
    enginedsp::HalfBandState a;
    enginedsp::HalfBandState b;
    for (auto _ : state) {
        for (int32_t i = 0; i < kWorkFloats; ++i)
            work[i] = input[i];
        enginedsp::decimateHalfBand(left, right, work, kHostSamples, a, b);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
    state.SetItemsProcessed(state.iterations() * kHostSamples);
}
BENCHMARK(BM_DecimateVoiceBlock);

// Voice blocks of equal channels, as filtered voices leave them.
struct VoiceBlocks {
    static constexpr int32_t kVoices = enginedsp::kMaxQuadVoices;
    alignas(16) float work[kVoices][kWorkFloats];
    alignas(16) float output[kVoices][kHostSamples];
    enginedsp::HalfBandState a[kVoices] = {};
    enginedsp::HalfBandState b[kVoices] = {};
    VoiceBlocks()
    {
        for (int32_t v = 0; v < kVoices; ++v)
            for (int32_t i = 0; i < kWorkFloats; i += 2)
                work[v][i] = work[v][i + 1] = float(std::sin(0.01 * double(i + 7 * v)));
    }
};

void BM_DecimatePairOfVoices(benchmark::State& state)
{
    VoiceBlocks blocks;
    alignas(16) float scratch[kWorkFloats];
    for (auto _ : state) {
        enginedsp::decimateHalfBandPair(blocks.output[0], blocks.output[1], blocks.work[0],
                                        blocks.work[1], scratch, kHostSamples, blocks.a[0],
                                        blocks.b[0], blocks.a[1], blocks.b[1]);
        benchmark::DoNotOptimize(blocks.output);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kHostSamples);
}
BENCHMARK(BM_DecimatePairOfVoices);

void BM_DecimateFourVoices(benchmark::State& state)
{
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2");
        return;
    }
    VoiceBlocks blocks;
    float* out[VoiceBlocks::kVoices];
    enginedsp::HalfBandState* a[VoiceBlocks::kVoices];
    enginedsp::HalfBandState* b[VoiceBlocks::kVoices];
    // The voices' frames side by side, as voice lanes leave them.
    constexpr int32_t kFrames = kWorkFloats / 2;
    static float rows[kFrames * VoiceBlocks::kVoices];
    for (int32_t v = 0; v < VoiceBlocks::kVoices; ++v) {
        out[v] = blocks.output[v];
        a[v] = &blocks.a[v];
        b[v] = &blocks.b[v];
        for (int32_t f = 0; f < kFrames; ++f)
            rows[f * VoiceBlocks::kVoices + v] = blocks.work[v][2 * f];
    }
    for (auto _ : state) {
        enginedsp::decimateHalfBandQuadRows(out, rows, VoiceBlocks::kVoices, VoiceBlocks::kVoices,
                                            kHostSamples, a, b);
        benchmark::DoNotOptimize(blocks.output);
    }
    state.SetItemsProcessed(state.iterations() * VoiceBlocks::kVoices * kHostSamples);
}
BENCHMARK(BM_DecimateFourVoices);

} // namespace

BENCHMARK_MAIN();
