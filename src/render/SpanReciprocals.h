#pragma once
#include <array>
#include <cstdint>

// The span routines' reciprocals: entry i is 1/(i - 1) for i = 2 .. 643, entries 0 and 1 are 0, so
// entry n + 1 divides by n for every span of up to 642 pixels. Made by the compiler, rounded to
// nearest whatever mode the caller runs in.
constexpr int32_t kSpanReciprocalEntries = 644;

constexpr std::array<float, kSpanReciprocalEntries> MakeSpanReciprocals() {
    std::array<float, kSpanReciprocalEntries> table{};
    for (int32_t i = 2; i < kSpanReciprocalEntries; ++i) table[i] = 1.0f / static_cast<float>(i - 1);
    return table;
}

inline constexpr std::array<float, kSpanReciprocalEntries> kSpanReciprocals = MakeSpanReciprocals();

// The start-up's call for the span tables (the reciprocals above and the all-pass mask of the span
// passes): the compiler makes both, so there is nothing left to fail. 1.
inline int32_t InitReciprocalTable() {
    return 1;
}
