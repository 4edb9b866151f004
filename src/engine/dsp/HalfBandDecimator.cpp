#include "engine/dsp/HalfBandDecimator.h"

#include "engine/dsp/HalfBandDecimatorKernel.h"

#include <emmintrin.h>

namespace enginedsp {

alignas(16) const float kHalfBandCoefficients[kAllpassSections][kLanes] = {
    {0.03668150305747986f, 0.03668150305747986f, 0.13654762506484985f, 0.13654762506484985f},
    {0.2746317684650421f, 0.2746317684650421f, 0.4231386184692383f, 0.4231386184692383f},
    {0.5610989928245544f, 0.5610989928245544f, 0.6775400638580322f, 0.6775400638580322f},
    {0.7697418332099915f, 0.7697418332099915f, 0.839889645576477f, 0.839889645576477f},
    {0.8922607898712158f, 0.8922607898712158f, 0.9315419793128967f, 0.9315419793128967f},
    {0.9620945453643799f, 0.9620945453643799f, 0.9878163933753967f, 0.9878163933753967f},
};

void halfBandAllpassCascade(float* vectors, int32_t count, HalfBandState& state)
{
    halfbandkernel::allpassCascade(vectors, count, state);
}

void decimateHalfBand(float* left, float* right, float* work, int32_t n, HalfBandState& stateA,
                      HalfBandState& stateB)
{
    halfbandkernel::decimate(left, right, work, n, stateA, stateB);
}

void decimateHalfBandPair(float* out0, float* out1, const float* work0, const float* work1,
                          float* scratch, int32_t n, HalfBandState& stateA0, HalfBandState& stateB0,
                          HalfBandState& stateA1, HalfBandState& stateB1)
{
    halfbandkernel::decimatePair(out0, out1, work0, work1, scratch, n, stateA0, stateB0, stateA1,
                                 stateB1);
}

void decimateHalfBandPairRows(float* out0, float* out1, const float* rows, int32_t stride,
                              float* scratch, int32_t n, HalfBandState& stateA0,
                              HalfBandState& stateB0, HalfBandState& stateA1,
                              HalfBandState& stateB1)
{
    halfbandkernel::decimatePairRows(out0, out1, rows, stride, scratch, n, stateA0, stateB0,
                                     stateA1, stateB1);
}

} // namespace enginedsp
