#pragma once
// The tests run every benchmark program once, briefly, so that none stops working unseen; they set
// HALVOREN_BENCH_BRIEF, and a benchmark's own least running time shrinks to a moment.
#include <cstdlib>

inline double MinSeconds(double seconds) {
    return std::getenv("HALVOREN_BENCH_BRIEF") ? 0.001 : seconds;
}
