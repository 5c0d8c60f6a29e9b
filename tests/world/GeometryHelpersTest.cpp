/*
 * Compares integer angle, heading and distance helpers with hand-worked tables, in which a full
 * turn is 2048 units, then runs the routines that pick random points. For those it plants known
 * values in gRandomTable and sets gRandomIndex to the first of them, so both the point and the
 * number of values read are known exactly. InitSineTable has to run before the point routines.
 */
#include <gtest/gtest.h>

#include "frame/SineTable.h"
#include "world/AngleHelpers.h"
#include "world/RandomPoints.h"
#include "world/RandomTable.h"
#include "world/ReciprocalTableB.h"

TEST(GeometryHelpers, AnglesArcsAndOctants) {
    struct Between {
        int16_t a, b, c;
        int32_t inside;
    } between[] = {{100, 2000, 50, 0}, {10, 2000, 50, 1}, {100, 50, 2000, 0}, {2000, 2000, 50, 1},
                   {60, 50, 100, 1},   {0, 0, 1024, 1},   {512, 0, 1024, 0}};
    for (const Between& t : between)
        EXPECT_EQ(IsAngleBetween(t.a, t.b, t.c), t.inside) << t.a << " " << t.b << " " << t.c;

    struct Halfway {
        int16_t a1, a2, result;
    } halfway[] = {{0, 100, 150}, {100, 0, 1998}, {2000, 50, 99}, {7, 7, 7}};
    // The result lies half the signed turn beyond a2: from 2000 to 50 is 98, so 50 + 49 = 99; from
    // 100 to 0 gives -50, which wraps to 1998.
    for (const Halfway& t : halfway) EXPECT_EQ(AngleHalfway(t.a1, t.a2), t.result) << t.a1 << " " << t.a2;

    struct Octant {
        float a, b;
        int32_t heading;
    } octants[] = {{1, 2, 256},    {1, 3, 0},      {3, 1, 512}, {1, -3, 1024}, {2, -2, 768},
                   {-1, -3, 1024}, {-3, -1, 1536}, {-1, 3, 0},  {-2, 2, 1792}, {0, 0, 1792}};
    for (const Octant& t : octants) EXPECT_EQ(OctantHeading(t.a, t.b), t.heading) << t.a << " " << t.b;

    // The longer side plus half the shorter, 10 + 4 / 2; the true distance is about 10.8.
    EXPECT_EQ(ApproxDistance2D(0, 0, 10, -4), 12.0f);
    InitReciprocalTableB();
    EXPECT_EQ(gReciprocalTableB[0], 1.0f);
    EXPECT_EQ(gReciprocalTableB[2], 1.0f / 3.0f);
    EXPECT_EQ(gReciprocalTableB[1022], 1.0f / 1023.0f);
}

TEST(GeometryHelpers, RandomPointsReadOneTableValuePerDraw) {
    InitSineTable();
    const int32_t savedIndex = gRandomIndex;
    gRandomTable[0] = 0.25f; // a quarter turn: straight along x
    gRandomTable[1] = 0.0f;
    gRandomIndex = 0;
    float x, z;
    EXPECT_EQ(RandomPointOnCircle(1000, 1000, 500, &x, &z), 1);
    EXPECT_NEAR(x, 1500, 1e-2f);
    EXPECT_NEAR(z, 1000, 1e-2f);
    EXPECT_EQ(gRandomIndex, 1);

    // Three quarter turns can all leave the world.
    gRandomIndex = 1;
    // The failed search still costs one draw: the further quarter turns read nothing from the
    // table.
    EXPECT_EQ(RandomPointOnCircle(65536, 65536, 100000, &x, &z), 0);
    EXPECT_EQ(gRandomIndex, 2);

    gRandomTable[2] = 0.5f;
    gRandomTable[3] = 0.75f; // the second draw turns the point to the other side
    gRandomIndex = 2;
    RandomPointNear(5000, 5000, 100, &x, &z);
    EXPECT_EQ(z, 5000.0f); // 4901 + trunc(198 x 0.5)
    EXPECT_EQ(x, 4900.0f);
    EXPECT_EQ(gRandomIndex, 4);

    gRandomTable[4] = 0.5f;
    gRandomIndex = 4;
    const float origin[3] = {100, 7, 100};
    float out[3] = {0, -1, 0};
    RandomPointInArc(512, 0, 50, origin, out);
    EXPECT_NEAR(out[0], 100, 1e-3f); // heading 0 + 256 - 256
    EXPECT_NEAR(out[2], 150, 1e-3f);
    EXPECT_EQ(out[1], -1.0f);
    gRandomIndex = savedIndex;
}
