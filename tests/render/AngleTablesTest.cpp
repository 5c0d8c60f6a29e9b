/*
 * Checks the angle tables at their ends, middle and quarter turns, and the inverse tables for
 * order and symmetry. Angles count 2048 steps to a full turn, so 512 is a quarter turn; the
 * inverse tables take indices 0 to 2048. SetUp runs InitAngleTables before each test because the
 * tables are globals.
 */
#include "render/AngleTables.h"

#include <gtest/gtest.h>

namespace {

class AngleTables : public ::testing::Test {
protected:
    void SetUp() override { InitAngleTables(); }
};

TEST_F(AngleTables, InverseTablesReachTheQuarterTurnsAndHoldZeroAtTheMiddle) {
    EXPECT_EQ(gArcSinTable[0], -512);
    EXPECT_EQ(gArcSinTable[2048], 512);
    // The arc tangent ends at 256 steps, which is 45 degrees, the angle whose tangent is 1.
    EXPECT_EQ(gArcTanTable[0], -256);
    EXPECT_EQ(gArcTanTable[2048], 256);
    for (int i : {1023, 1024, 1025}) {
        EXPECT_EQ(gArcSinTable[i], 0) << i;
        EXPECT_EQ(gArcTanTable[i], 0) << i;
    }
    // 365 steps are about 64.2 degrees, so this table starts near a sine of 0.9 instead of -1.
    EXPECT_EQ(gArcSinFineTable[0], 365);
    EXPECT_EQ(gArcSinFineTable[2048], 512);
}

TEST_F(AngleTables, InverseTablesRiseMonotonicallyAndAreOddAboutTheMiddle) {
    for (int i = 1; i <= 2048; ++i) {
        EXPECT_GE(gArcSinTable[i], gArcSinTable[i - 1]) << i;
        EXPECT_GE(gArcTanTable[i], gArcTanTable[i - 1]) << i;
        EXPECT_GE(gArcSinFineTable[i], gArcSinFineTable[i - 1]) << i;
    }
    for (int i = 0; i <= 1024; ++i) {
        EXPECT_EQ(gArcSinTable[1024 + i], -gArcSinTable[1024 - i]) << i;
        EXPECT_EQ(gArcTanTable[1024 + i], -gArcTanTable[1024 - i]) << i;
    }
}

TEST_F(AngleTables, SinesAreExactAtQuarterTurnsAndTangentsKeepTheRoundedStep) {
    EXPECT_EQ(gSinTable[512], 1.0f);
    EXPECT_EQ(gSinTable[1536], -1.0f);
    EXPECT_EQ(gSinTable[0], 0.0f);
    EXPECT_EQ(gSinTable[1024], 0.0f);
    EXPECT_EQ(gSinTable[256], 0.70710677f);
    EXPECT_EQ(gTanTable[0], 0.0f);
    EXPECT_FLOAT_EQ(gTanTable[256], 1.0f);
    // Just past the quarter turns: large, finite and negative.
    EXPECT_LT(gTanTable[512], -1.0e7f);
    EXPECT_GT(gTanTable[512], -1.0e8f);
    EXPECT_LT(gTanTable[1536], -1.0e6f);
    EXPECT_GT(gTanTable[1536], -1.0e8f);
}

} // namespace
