#include "frame/SineTable.h"

#include <cmath>

float gSinTable[2048];

void InitSineTable() {
    // The step is 2 pi / 2048 rounded to a float; the angle i x step is formed exactly (a double
    // holds the product of a float and an 11-bit integer) before the sine is taken.
    const double step = static_cast<float>(6.283185307179586 / 2048.0);
    for (int i = 0; i < 2048; ++i) gSinTable[i] = static_cast<float>(std::sin(i * step));
    // The rounded step misses the quarter turns slightly; they are set exactly.
    gSinTable[0] = 0.0f;
    gSinTable[512] = 1.0f;
    gSinTable[1024] = 0.0f;
    gSinTable[1536] = -1.0f;
}
