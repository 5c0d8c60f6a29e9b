#pragma once
#include <cstdint>

// The eight steps both path finders try, in their order (the four straight ones, then the
// diagonals), and the table of which are free round a cell.

constexpr float kStraightStepCost = 1.0f;
constexpr float kDiagonalStepCost = 1.41421f;

// The 3 x 3 cells round a cell as bits: bit (dz + 1) x 3 + (dx + 1) for the cell (x + dx, z + dz).
constexpr uint32_t AroundBit(int32_t dx, int32_t dz) {
    return 1u << ((dz + 1) * 3 + (dx + 1));
}

// A step is free when none of its cells is blocked or closed: the cell entered and, for a diagonal,
// the two cells beside the corner it passes.
struct PathStep {
    int32_t dx, dz;
    float cost;
    uint32_t cells;
};
constexpr PathStep MakePathStep(int32_t dx, int32_t dz) {
    return dx != 0 && dz != 0
               ? PathStep{dx, dz, kDiagonalStepCost, AroundBit(dx, dz) | AroundBit(dx, 0) | AroundBit(0, dz)}
               : PathStep{dx, dz, kStraightStepCost, AroundBit(dx, dz)};
}
inline constexpr PathStep kPathSteps[8] = {MakePathStep(-1, 0), MakePathStep(0, -1),  MakePathStep(1, 0),
                                           MakePathStep(0, 1),  MakePathStep(-1, -1), MakePathStep(1, -1),
                                           MakePathStep(1, 1),  MakePathStep(-1, 1)};

// For each pattern of blocked cells round a cell, the steps that are free: bit i for kPathSteps[i].
struct FreeStepTable {
    uint8_t steps[512];
    constexpr FreeStepTable() : steps() {
        for (uint32_t blocked = 0; blocked < 512; ++blocked)
            for (int32_t i = 0; i < 8; ++i)
                if (!(blocked & kPathSteps[i].cells))
                    steps[blocked] = static_cast<uint8_t>(steps[blocked] | 1u << i);
    }
};
inline constexpr FreeStepTable kFreePathSteps;
