#include <gtest/gtest.h>

#include "world/TickInterpolator.h"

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
