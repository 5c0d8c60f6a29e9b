#pragma once
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Float to integer for the rasterizer, which runs with rounding toward minus infinity: there the
// processor's own conversion is a floor. What is not a number is taken as 0 and what lies beyond
// +-2^46 is held there, so nothing non-finite reaches an integer and a span's 640 steps of such a
// value still fit 64 bits.
inline int64_t FloorToInt64(float value) {
    constexpr float kLimit = 70368744177664.0f; // 2^46
    if (!(value > -kLimit)) return value == value ? -static_cast<int64_t>(kLimit) : 0;
    if (!(value < kLimit)) return static_cast<int64_t>(kLimit);
#if defined(__SSE2__)
    return _mm_cvtss_si64(_mm_set_ss(value)); // in the current rounding mode
#else
    return static_cast<int64_t>(std::floor(value));
#endif
}

inline int32_t FloorToInt32(float value) {
    const int64_t v = FloorToInt64(value);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A 16.16 value: floor(value x 65536), held in the int32 range.
inline int32_t ToFixed16(float value) {
    return FloorToInt32(value * 65536.0f);
}

// The same, wider, for values whose whole part may pass 32767 (depths run to 65535).
inline int64_t ToFixed16Wide(float value) {
    return FloorToInt64(value * 65536.0f);
}
