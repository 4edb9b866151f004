#pragma once
// A test suite run once per vector encoding of the voice kernels; an
// encoding the processor cannot run is skipped with the reason.

#include "synth/dsp/VoiceKernels.h"

#include <gtest/gtest.h>

#include <string>

class KernelEncodings : public testing::TestWithParam<synthdsp::VectorEncoding> {
protected:
    void SetUp() override
    {
        kernels_ = synthdsp::voiceKernelsOf(GetParam());
        if (!kernels_)
            GTEST_SKIP() << synthdsp::voiceKernelsMissing(GetParam());
    }
    const synthdsp::VoiceKernels& kernels() const { return *kernels_; }

private:
    const synthdsp::VoiceKernels* kernels_ = nullptr;
};

inline std::string encodingName(const testing::TestParamInfo<synthdsp::VectorEncoding>& info)
{
    return info.param == synthdsp::VectorEncoding::sse2 ? "SSE2" : "AVX2";
}

#define KK_FOR_EVERY_ENCODING(Suite)                                                               \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Encodings, Suite,                                                                          \
        testing::Values(synthdsp::VectorEncoding::sse2, synthdsp::VectorEncoding::avx2),           \
        encodingName)
