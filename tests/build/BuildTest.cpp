#include <gtest/gtest.h>

#include <cfloat>

// The simulation must evaluate floats in their own precision on every machine.
TEST(Build, FloatEvaluationIsPlain) {
    EXPECT_EQ(FLT_EVAL_METHOD, 0);
}
