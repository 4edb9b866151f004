#pragma once
// The AVX-512 encoding of the AVX2 kernels: the same 256-bit operations,
// compiled a second time with AVX-512 (F, VL) code generation, which gives
// them 32 vector registers instead of 16 (fewer values spilled to memory in
// the kernels that keep many vectors live). Their results are the AVX2
// kernels', bit for bit.
//
// Each file of AVX2 kernels has a twin that defines KK_EVEX_TWIN and
// includes it: the twin's entries carry the suffix "Evex", and each AVX2
// entry hands its call to its twin while evexKernelsInUse().

namespace enginedsp {

// Whether the processor (and the operating system) run AVX-512 F and VL.
bool processorHasEvex();

// Whether the AVX2 entries hand their calls to their AVX-512 twins: where
// the processor has AVX-512 F and VL, unless the environment variable
// KESTAN_SIMD is "avx2" (or "sse2"), or a test switched it off. Any thread.
bool evexKernelsInUse();
void setEvexKernelsAllowed(bool allowed);

} // namespace enginedsp

#if defined(KK_EVEX_TWIN)
#define KK_WIDE_ENTRY(name) name##Evex
#define KK_TO_EVEX_TWIN(name, ...)
#else
#define KK_WIDE_ENTRY(name) name
#define KK_TO_EVEX_TWIN(name, ...)                                                                 \
    if (::enginedsp::evexKernelsInUse())                                                           \
        return name##Evex(__VA_ARGS__);
#endif
