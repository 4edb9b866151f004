#pragma once
// A seeded random signal, evenly spread over [-1, 1): the same seed gives
// the same samples on every platform the tests run on.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testsupport {

inline std::vector<float> randomSignal(size_t frames, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> signal(frames);
    for (float& sample : signal)
        sample = value(generator);
    return signal;
}

} // namespace testsupport
