/*
 * Runs a table of vectors through NormalizeVector and compares each component with the expected
 * result, the zero vector included.
 */
#include <gtest/gtest.h>

#include "world/NormalizeVector.h"

TEST(NormalizeVector, ScalesToLengthOneCopiesAUnitVectorAndLeavesZeroZero) {
    struct Case {
        float in[3];
        float out[3];
    } cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
        {{0, 1, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 0}}, // no direction: it stays zero rather than dividing by zero
    };
    for (const Case& c : cases) {
        // Starts at 9 so a component left unwritten shows up, even where 0 is expected.
        float out[3] = {9, 9, 9};
        NormalizeVector(out, c.in);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(out[i], c.out[i]) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
}
