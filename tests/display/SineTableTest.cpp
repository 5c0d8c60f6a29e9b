#include <gtest/gtest.h>

#include <cmath>

#include "frame/SineTable.h"

// Entry i is the sine of i steps of 2 pi / 2048 rounded to a float, the angle formed without
// rounding; the quarter turns are exact.
TEST(SineTableTest, EntriesAndQuarterTurns) {
    InitSineTable();
    const long double step = static_cast<float>(6.283185307179586 / 2048.0);
    int32_t differing = 0;
    for (int32_t i = 0; i < 2048; ++i) {
        if (i % 512 == 0) continue;
        differing += gSinTable[i] != static_cast<float>(std::sin(i * step));
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(gSinTable[256], 0.70710677f);
    struct Case {
        int32_t angle;
        float sin, cos;
    } cases[] = {{0, 0, 1}, {512, 1, 0}, {1024, 0, -1}, {1536, -1, 0}, {-512, -1, 0}, {2048 + 512, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SinOf(c.angle), c.sin) << c.angle;
        EXPECT_EQ(CosOf(c.angle), c.cos) << c.angle;
    }
}
