#include "render/AngleTables.h"

#include <cmath>

float gTanTable[2048];
int16_t gArcSinTable[2049];
int16_t gArcSinFineTable[2049];
int16_t gArcTanTable[2049];

namespace {
constexpr double kTurn = 6.283185307179586;
int16_t AngleOf(double radians) {
    return static_cast<int16_t>(radians * 2048.0 / kTurn);
}
} // namespace

void InitAngleTables() {
    InitSineTable();
    const float step = static_cast<float>(kTurn / 2048.0);
    for (int i = 0; i < 2048; ++i) gTanTable[i] = static_cast<float>(std::tan(double(i * step)));
    for (int i = 0; i <= 2048; ++i) {
        gArcSinTable[i] = AngleOf(std::asin((i - 1024) * (1.0 / 1024)));
        double fine = i * 0.1 * (1.0 / 2048) + 0.9;
        if (fine > 1.0) fine = 1.0;
        gArcSinFineTable[i] = AngleOf(std::asin(fine));
        gArcTanTable[i] = AngleOf(std::atan((i - 1024) * (1.0 / 1024)));
    }
}
