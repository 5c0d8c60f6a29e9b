#include "render/AngleTables.h"

#include <cmath>

float gTanTable[2048];
int16_t gArcSinTable[2049];
int16_t gArcSinFineTable[2049];
int16_t gArcTanTable[2049];

namespace {
// Both constants are single-precision on purpose: the tables must hold the angles that these exact
// factors give, not those of the true 2 pi / 2048.
constexpr float kStep = 0.0030679617f;       // radians per angle unit
constexpr float kUnitsPerRadian = 325.9493f; // angle units per radian

// Nearest angle unit, halves away from zero; so a quarter turn of arcsine is the full 512 units
// and not the 511 that truncation would leave of 511.99...
int16_t AngleOf(long double radians) {
    return static_cast<int16_t>(std::lround(radians * static_cast<long double>(kUnitsPerRadian)));
}
} // namespace

void InitAngleTables() {
    InitSineTable();
    // The angle i x step is formed in extended precision (exactly: a float times an 11-bit
    // integer) and the tangent taken there; the rounded step lies just past the quarter turns, so
    // entries 512 and 1536 keep large finite values of the wrong sign.
    for (int i = 0; i < 2048; ++i)
        gTanTable[i] = static_cast<float>(std::tan(static_cast<long double>(i) * kStep));
    const long double fineStep = static_cast<long double>(0.1f) * (1.0L / 2048);
    for (int i = 0; i <= 2048; ++i) {
        gArcSinTable[i] = AngleOf(std::asin((i - 1024) * (1.0L / 1024)));
        // The last fine ratio lands a hair above 1 with the float constants; it is the full 1.
        long double fine = i * fineStep + static_cast<long double>(0.9f);
        if (fine > 1.0L) fine = 1.0L;
        gArcSinFineTable[i] = AngleOf(std::asin(fine));
        gArcTanTable[i] = AngleOf(std::atan((i - 1024) * (1.0L / 1024)));
    }
}
