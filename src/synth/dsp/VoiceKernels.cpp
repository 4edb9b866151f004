// The table of voice kernels by encoding, and the process's choice.

#include "synth/dsp/VoiceKernels.h"

#include "synth/dsp/VoiceKernelParts.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace synthdsp {

namespace {

using namespace enginedsp;

// clang-format off
constexpr VoiceKernels kKernels[kVectorEncodings] = {
    // encoding              name    filterGroup             filterLanes             oscillatorLanes
    //                               decimate                decimatePair            decimatePairRows              decimateQuadRows
    {VectorEncoding::sse2, "SSE2", processFilterGroupSse2, processFilterLanesSse2, renderOscillatorLanesSse2,
                                   decimateHalfBand,       decimateHalfBandPair,     decimateHalfBandPairRows,     nullptr},
    {VectorEncoding::avx2, "AVX2", processFilterGroupAvx2, processFilterLanesAvx2, renderOscillatorLanesAvx2,
                                   decimateHalfBandAvx2,   decimateHalfBandPairAvx2, decimateHalfBandPairRowsAvx2, decimateHalfBandQuadRows},
};
// clang-format on

bool processorRuns(VectorEncoding encoding)
{
    if (encoding == VectorEncoding::sse2)
        return true;
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

// The widest encoding the processor runs; KESTAN_SIMD=sse2 in the
// environment keeps a process on SSE2, so that both can be measured on one
// machine.
VectorEncoding defaultEncoding()
{
    static const VectorEncoding chosen = [] {
        const char* value = std::getenv("KESTAN_SIMD");
        if (value && std::strcmp(value, "sse2") == 0)
            return VectorEncoding::sse2;
        return processorRuns(VectorEncoding::avx2) ? VectorEncoding::avx2 : VectorEncoding::sse2;
    }();
    return chosen;
}

// A test's choice, or -1 for the default.
std::atomic<int32_t> g_chosen{-1};

} // namespace

const VoiceKernels* voiceKernelsOf(VectorEncoding encoding)
{
    const auto index = static_cast<int32_t>(encoding);
    if (index < 0 || index >= kVectorEncodings || !processorRuns(encoding))
        return nullptr;
    return &kKernels[index];
}

const char* voiceKernelsMissing(VectorEncoding encoding)
{
    return voiceKernelsOf(encoding) ? "" : "the processor does not run AVX2";
}

const VoiceKernels& voiceKernels()
{
    const int32_t chosen = g_chosen.load(std::memory_order_relaxed);
    return kKernels[chosen >= 0 ? chosen : static_cast<int32_t>(defaultEncoding())];
}

bool useVoiceKernels(VectorEncoding encoding)
{
    if (!voiceKernelsOf(encoding))
        return false;
    g_chosen.store(static_cast<int32_t>(encoding), std::memory_order_relaxed);
    return true;
}

void resetVoiceKernels()
{
    g_chosen.store(-1, std::memory_order_relaxed);
}

} // namespace synthdsp
