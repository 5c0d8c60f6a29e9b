#include <gtest/gtest.h>

#include <vector>

#include "world/TickInterpolator.h"
#include "world/TickLoop.h"
#include "world/WaveTables.h"

TEST(WaveTables, QuartersPeakBelowTheAmplitudeAndCellsReadNeighbouringEntries) {
    InitWaveTables();
    const std::vector<int16_t> quarterA = {0, 9, 19, 29, 38, 47, 55, 63, 70, 77, 83, 88, 92, 95, 98, 99, 99};
    const std::vector<int16_t> quarterB = {0, 3, 7, 11, 15, 18, 22, 25, 28, 30, 33, 35, 36, 38, 39, 39, 39};
    EXPECT_EQ(std::vector<int16_t>(gWaveTableA, gWaveTableA + 17), quarterA);
    EXPECT_EQ(std::vector<int16_t>(gWaveTableB, gWaveTableB + 17), quarterB);
    EXPECT_EQ(gWaveTableA[17], gWaveTableA[15]);
    EXPECT_EQ(gWaveTableA[48], -99);

    const int32_t tick = gCurrentTick;
    gCurrentTick = 0;
    EXPECT_EQ(LookupTable64A(0, 0), 0);
    EXPECT_EQ(LookupTable64A(8192, 0), 99);
    EXPECT_EQ(LookupTable64A(512, 0), 9);
    EXPECT_EQ(LookupTable64B(0, 512), 3);
    EXPECT_EQ(LookupTable64A(512, -512), LookupTable64A(0, 0));
    EXPECT_EQ(LookupTable64A(-1, 0), gWaveTableA[63]); // cell -1
    gCurrentTick = 1;
    EXPECT_EQ(LookupTable64A(0, 0), 9);     // the pattern moves one entry a tick
    EXPECT_EQ(LookupTable64A(1e30f, 0), 9); // off the map: cell 0
    gCurrentTick = tick;
}

TEST(TickInterpolator, LinesThroughTheLastTwoSamples) {
    TickInterpolator t;
    t.Reset(5.0f, 10);
    for (int32_t tick : {0, 10, 11, 99}) EXPECT_EQ(t.Evaluate(tick), 5.0f) << tick;
    t.AddSample(7.0f, 11);
    EXPECT_EQ(t.Evaluate(12), 9.0f);
    // A second sample for the same tick replaces the first; the line runs from the tick before.
    t.AddSample(8.0f, 11);
    EXPECT_EQ(t.Latest(), 8.0f);
    EXPECT_EQ(t.Evaluate(10), 5.0f);
    EXPECT_EQ(t.Evaluate(11), 8.0f);
    t.AddSample(10.0f, 13);
    EXPECT_EQ(t.Evaluate(12), 9.0f);
    EXPECT_EQ(t.Evaluate(15), 12.0f);

    AngleTickInterpolator a;
    a.Reset(2040, 100);
    a.AddSample(8, 101);
    EXPECT_EQ(a.Evaluate(101), 8);
    EXPECT_EQ(a.Evaluate(102), 24);
    EXPECT_EQ(a.Evaluate(100), 2040);
    EXPECT_EQ(a.Latest(), 8);
    // Exactly half a turn apart changes nothing: the line goes the long way.
    a.Reset(0, 200);
    a.AddSample(1024, 201);
    EXPECT_EQ(a.Evaluate(202), 0); // 2048 wraps to 0
    a.Reset(-3, 300);              // masked into the turn
    EXPECT_EQ(a.Latest(), 2045);
}
