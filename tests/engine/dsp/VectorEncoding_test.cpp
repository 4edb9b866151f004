// The AVX-512 encoding of the AVX2 kernels is chosen where the processor has
// AVX-512 F and VL, and a test (or KESTAN_SIMD=avx2) can keep a process on
// the AVX2 encoding. That both encodings give the same results is tested
// with each kernel.

#include "engine/dsp/VectorEncoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace VectorEncoding_test {

namespace {

TEST(VectorEncoding, FollowsTheProcessorAndCanBeSwitchedOff)
{
    const char* simd = std::getenv("KESTAN_SIMD");
    const bool environmentAllows =
        !simd || (std::string(simd) != "avx2" && std::string(simd) != "sse2");
    const bool expected = enginedsp::processorHasEvex() && environmentAllows;
    EXPECT_EQ(enginedsp::evexKernelsInUse(), expected);
    enginedsp::setEvexKernelsAllowed(false);
    EXPECT_FALSE(enginedsp::evexKernelsInUse());
    enginedsp::setEvexKernelsAllowed(true);
    EXPECT_EQ(enginedsp::evexKernelsInUse(), expected);
}

} // namespace

} // namespace VectorEncoding_test
