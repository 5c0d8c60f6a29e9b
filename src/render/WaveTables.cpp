#include "render/WaveTables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "render/WorldSize.h"

int16_t gWaveTableA[kWaveTableSize];
int16_t gWaveTableB[kWaveTableSize];

namespace {

// The terrain cell of a coordinate, so neighbouring cells read neighbouring entries; positions off
// the number range (or not numbers) read cell 0.
int32_t Cell(float v) {
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
    return static_cast<int32_t>(v) >> kCellShift;
}

int32_t Index(float x, float z, int32_t tick) {
    const uint32_t sum =
        static_cast<uint32_t>(Cell(x)) + static_cast<uint32_t>(Cell(z)) + static_cast<uint32_t>(tick);
    return static_cast<int32_t>(sum & (kWaveTableSize - 1));
}

} // namespace

void BuildSineTable(int16_t* table, int32_t count, float amplitude) {
    const int32_t quarter = count / 4, half = count / 2;
    // The single-precision quarter turn is a little more than the exact one, so the peak entry falls
    // short of the amplitude after truncation.
    const double step = 1.5707963705062866 / quarter;
    double angle = 0.0;
    table[0] = 0;
    for (int32_t k = 1; k <= quarter; ++k) {
        angle += step;
        table[k] = static_cast<int16_t>(static_cast<double>(amplitude) * std::sin(angle));
    }
    for (int32_t i = 1; quarter + i < half; ++i) table[quarter + i] = table[quarter - i];
    for (int32_t k = half; k < count; ++k) table[k] = static_cast<int16_t>(-table[k - half]);
}

void InitWaveTables() {
    BuildSineTable(gWaveTableA, kWaveTableSize, 100.0f);
    BuildSineTable(gWaveTableB, kWaveTableSize, 40.0f);
}

void ClearWaveTables() {
    std::fill(std::begin(gWaveTableA), std::end(gWaveTableA), int16_t{0});
    std::fill(std::begin(gWaveTableB), std::end(gWaveTableB), int16_t{0});
}

int16_t LookupTable64A(float x, float z, int32_t tick) {
    return gWaveTableA[Index(x, z, tick)];
}

int16_t LookupTable64B(float x, float z, int32_t tick) {
    return gWaveTableB[Index(x, z, tick)];
}
