#pragma once
// Short runs of floats (a sub-block's frames, a stretch's control steps or
// samples) copied and filled four at a time. The library's copy and fill,
// inlined for a length unknown at compile time, start string moves and
// stores whose set-up costs more than these few values. A count of 0 or
// less does nothing. Any thread.

#include <emmintrin.h>

#include <cstdint>

namespace enginedsp {

inline void copyFloats(float* to, const float* from, int32_t count)
{
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(to + i, _mm_loadu_ps(from + i));
    for (; i < count; ++i)
        to[i] = from[i];
}

inline void fillFloats(float* to, int32_t count, float value)
{
    const __m128 v = _mm_set1_ps(value);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(to + i, v);
    for (; i < count; ++i)
        to[i] = value;
}

} // namespace enginedsp
