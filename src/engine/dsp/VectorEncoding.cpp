#include "engine/dsp/VectorEncoding.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace enginedsp {

namespace {

std::atomic<bool> g_evexAllowed{true};

// KESTAN_SIMD=avx2 keeps a process on the AVX2 encoding (and =sse2 off the
// wide kernels altogether), so that every encoding can be measured on one
// machine.
bool environmentAllowsEvex()
{
    static const bool allowed = [] {
        const char* value = std::getenv("KESTAN_SIMD");
        return !(value && (std::strcmp(value, "avx2") == 0 || std::strcmp(value, "sse2") == 0));
    }();
    return allowed;
}

} // namespace

bool processorHasEvex()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("avx512f") != 0 &&
               __builtin_cpu_supports("avx512vl") != 0;
    }();
    return has;
}

bool evexKernelsInUse()
{
    return g_evexAllowed.load(std::memory_order_relaxed) && processorHasEvex() &&
           environmentAllowsEvex();
}

void setEvexKernelsAllowed(bool allowed)
{
    g_evexAllowed.store(allowed, std::memory_order_relaxed);
}

} // namespace enginedsp
