/*
 * Checks the two 64-entry wave tables and their lookups, which add the cells of both coordinates
 * (512 units each) and the tick to pick an entry, first filled and then cleared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/WaveTables.h"

TEST(WaveTables, QuartersPeakBelowTheAmplitudeAndCellsReadNeighbouringEntries) {
    InitWaveTables();
    const std::vector<int16_t> quarterA = {0, 9, 19, 29, 38, 47, 55, 63, 70, 77, 83, 88, 92, 95, 98, 99, 99};
    const std::vector<int16_t> quarterB = {0, 3, 7, 11, 15, 18, 22, 25, 28, 30, 33, 35, 36, 38, 39, 39, 39};
    EXPECT_EQ(std::vector<int16_t>(gWaveTableA, gWaveTableA + 17), quarterA);
    EXPECT_EQ(std::vector<int16_t>(gWaveTableB, gWaveTableB + 17), quarterB);
    // The second quarter mirrors the first around entry 16, and entry 48 is the trough.
    EXPECT_EQ(gWaveTableA[17], gWaveTableA[15]);
    EXPECT_EQ(gWaveTableA[48], -99);

    EXPECT_EQ(LookupTable64A(0, 0, 0), 0);
    // 8192 / 512 = 16, the peak entry.
    EXPECT_EQ(LookupTable64A(8192, 0, 0), 99);
    EXPECT_EQ(LookupTable64A(512, 0, 0), 9);
    EXPECT_EQ(LookupTable64B(0, 512, 0), 3);
    // Cells 1 and -1 cancel out to entry 0.
    EXPECT_EQ(LookupTable64A(512, -512, 0), LookupTable64A(0, 0, 0));
    // Rounding goes down, not toward zero, and -1 wraps to the last entry.
    EXPECT_EQ(LookupTable64A(-1, 0, 0), gWaveTableA[63]); // cell -1
    EXPECT_EQ(LookupTable64A(0, 0, 1), 9);                // the pattern moves one entry a tick
    EXPECT_EQ(LookupTable64A(1e30f, 0, 1), 9);            // off the map: cell 0

    // Emptied, as the game's shutdown leaves them: the water lies flat everywhere.
    ClearWaveTables();
    for (int32_t tick : {0, 17, 40})
        for (float x : {0.0f, 512.0f, 8192.0f}) {
            EXPECT_EQ(LookupTable64A(x, 0, tick), 0);
            EXPECT_EQ(LookupTable64B(0, x, tick), 0);
        }
}
