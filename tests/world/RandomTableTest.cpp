/*
 * Checks the shared random table and the seed-driven integer generator against values worked out
 * in the tests. A refill writes the table and puts the read index at 0; table reads then advance
 * that index, while RandomInt draws on the seed and the current tick and leaves the index alone.
 * This state is global, so each test begins with Fresh.
 */
#include <gtest/gtest.h>

#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

void Fresh() {
    gCurrentTick = 0;
    gRandomSeed = 0;
    gRandomIndex = 0;
    for (float& v : gRandomTable) v = 0.0f;
}

} // namespace

TEST(RandomTable, ReadsBeforeTheFirstRefillGiveZeroAndAdvance) {
    Fresh();
    EXPECT_EQ(NextRandomValue(), 0.0f);
    EXPECT_EQ(gRandomIndex, 1);
}

TEST(RandomTable, RefillIsTheSameEveryTimeAndWrapsAfter1024Reads) {
    Fresh();
    RefillRandomTable();
    float first[kRandomTableSize];
    for (int i = 0; i < kRandomTableSize; ++i) first[i] = gRandomTable[i];
    EXPECT_EQ(gRandomIndex, 0);
    EXPECT_EQ(NextRandomValue(), first[0]);
    // One read is already done, so these 1023 bring the index to 1024, one past the last entry.
    for (int i = 1; i < kRandomTableSize; ++i) NextRandomValue();
    EXPECT_EQ(gRandomIndex, 1024); // the wrap comes before the next read
    EXPECT_EQ(NextRandomValue(), first[0]);
    EXPECT_EQ(gRandomIndex, 1);

    gRandomIndex = 500;
    RefillRandomTable();
    EXPECT_EQ(gRandomIndex, 0);
    for (int i = 0; i < kRandomTableSize; ++i) ASSERT_EQ(gRandomTable[i], first[i]);
}

TEST(RandomTable, EntriesMatchTheGeneratorAndStayBelowOne) {
    Fresh();
    RefillRandomTable();
    // First step by hand: seed 12341234 x 7, then 16807 x seed mod (2^31 - 1), scaled by 2^-31.
    const uint32_t seed = 12341234u * 7u;
    const uint64_t x = (uint64_t{16807} * seed) % 2147483647u;
    EXPECT_EQ(gRandomTable[0], static_cast<float>(double(x) / 2147483648.0));
    float highest = 0.0f;
    for (float v : gRandomTable) {
        EXPECT_GE(v, 0.0f);
        // An entry of 1.0 scaled by n would give n itself; at this limit 2048 gives about
        // 2047.9998, still in range.
        EXPECT_LE(v, 0.99999988f);
        highest = v > highest ? v : highest;
    }
    EXPECT_GT(highest, 0.99f);
    for (int n : {1, 2, 7, 2048}) {
        for (int i = 0; i < kRandomTableSize; ++i) {
            const int32_t r = RandomScaled(n);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
        }
    }
}

TEST(RandomTable, RandomIntAdvancesTheSeedNotTheIndex) {
    Fresh();
    RefillRandomTable();
    const uint32_t seed = gRandomSeed;
    // Bounds 0 and 1 give 0 without stepping the seed.
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(1), 0);
    EXPECT_EQ(gRandomSeed, seed);
    gCurrentTick = 3;
    const int32_t r = RandomInt(10);
    EXPECT_EQ(gRandomSeed, seed * 7u + 3u);
    EXPECT_EQ(r, static_cast<int32_t>((uint64_t{16807} * gRandomSeed) % 2147483647u % 10));
    EXPECT_EQ(gRandomIndex, 0);
    // A new seed that is a multiple of the modulus counts as 2^31 - 1, not 0.
    gRandomSeed = 0;
    gCurrentTick = 2147483647;
    // The seed becomes 0 x 7 + 2147483647, the modulus itself; its remainder 0 is replaced by
    // 2147483647, giving 647.
    EXPECT_EQ(RandomInt(1000), 2147483647 % 1000);
    gRandomSeed = 0;
    gCurrentTick = 0;
    EXPECT_EQ(RandomInt(1000), 0); // a seed of 0 is an honest 0
}
