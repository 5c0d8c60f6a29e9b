#pragma once
#include <cmath>
#include <cstdint>

// Float to integer for the rasterizer: a floor (the rasterizer runs with rounding toward minus
// infinity, so lrint is a floor there too), with what is not a number taken as 0 and what lies
// outside the integer's range held at its ends: nothing non-finite reaches an integer conversion.
inline int64_t FloorToInt64(float value) {
    constexpr float kLimit = 4.0e18f;
    if (!(value == value)) return 0;
    const float f = std::floor(value);
    if (f >= kLimit) return static_cast<int64_t>(kLimit);
    if (f <= -kLimit) return -static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(f);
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
