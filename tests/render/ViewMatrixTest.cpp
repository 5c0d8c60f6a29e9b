/*
 * Checks the camera's matrix, the corners of the view pyramid, and the axis flag and sprite roll
 * derived from angles. Angles are integers with 2048 to a full turn, so 512 is a quarter. The
 * matrix and the pyramid are built separately from the same eye and angles, and one test runs a
 * pyramid corner through the matrix to show that they agree.
 */
#include "render/ViewMatrix.h"

#include <gtest/gtest.h>

#include "frame/Display.h"
#include "render/AngleTables.h"

namespace {

struct View {
    float x, y, z;
};

// The fourth column is the translation, added after the turn.
View Apply(const Matrix34& m, float x, float y, float z) {
    return {m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3],
            m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3],
            m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3]};
}

class ViewState : public ::testing::Test {
protected:
    void SetUp() override {
        InitAngleTables();
        // Half the angle in degrees: the corner values below rest on tan 30 = 0.57735.
        gHalfFieldOfView = 30.0f;
    }
};

TEST_F(ViewState, MatrixTurnsTheWorldIntoTheCamerasView) {
    Matrix34 m;
    const float eye[3] = {100, 200, 300};
    BuildViewMatrix(&m, eye, 0, 0, 0);
    const Matrix34 expected{{{1, 0, 0, -100}, {0, 1, 0, -200}, {0, 0, 1, -300}}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], expected.m[r][c]) << r << "," << c;
    const float origin[3] = {0, 0, 0};
    struct Case {
        int16_t roll, pitch, yaw;
        View world, view;
    } cases[] = {
        {0, 0, 512, {1000, 0, 0}, {0, 0, 1000}},       {0, 0, 1536, {-1000, 0, 0}, {0, 0, 1000}},
        {0, 0, 1024, {0, 0, -1000}, {0, 0, 1000}},     {0, 256, 0, {0, -1000, 1000}, {0, 0, 1414.2136f}},
        {512, 0, 0, {0, 1000, 1000}, {1000, 0, 1000}},
    };
    // Yaw 512 looks along +x, so a point there lands straight ahead. Pitch 256 looks 45 degrees
    // down, where the depth is 1000 * sqrt(2) = 1414.2136.
    for (const Case& k : cases) {
        BuildViewMatrix(&m, origin, k.roll, k.pitch, k.yaw);
        const View v = Apply(m, k.world.x, k.world.y, k.world.z);
        EXPECT_NEAR(v.x, k.view.x, 0.01f) << k.roll << " " << k.pitch << " " << k.yaw;
        EXPECT_NEAR(v.y, k.view.y, 0.01f) << k.roll << " " << k.pitch << " " << k.yaw;
        EXPECT_NEAR(v.z, k.view.z, 0.01f) << k.roll << " " << k.pitch << " " << k.yaw;
    }
    Matrix34 wrapped;
    BuildViewMatrix(&m, eye, 100, -512, 700);
    // -512 + 2048 = 1536: the same angle must give exactly the same matrix.
    BuildViewMatrix(&wrapped, eye, 100, 1536, 700);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], wrapped.m[r][c]);
}

TEST_F(ViewState, PyramidCornersLieWhereTheMatrixSeesThem) {
    ViewPyramid p;
    const float origin[3] = {0, 0, 0};
    BuildViewPyramid(&p, origin, 0, 0, 0, 16000.0f);
    // 16000 * tan 30 = 9237.6. The distance is measured along the view axis, not along the
    // pyramid's edges.
    const float t = 9237.6f;
    const float expected[4][3] = {{t, t, 16000}, {-t, t, 16000}, {-t, -t, 16000}, {t, -t, 16000}};
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(p.corners[k][i], expected[k][i], 0.1f);
    // Any pose: the matrix maps the corners back to their view places.
    const float eye[3] = {5000, 800, 7000};
    BuildViewPyramid(&p, eye, 30, 100, 333, 10000.0f);
    Matrix34 m;
    BuildViewMatrix(&m, eye, 30, 100, 333);
    const View v = Apply(m, p.corners[2][0], p.corners[2][1], p.corners[2][2]);
    EXPECT_NEAR(v.z, 10000.0f, 0.5f);
    EXPECT_NEAR(v.x, -5773.5f, 1.0f);
    EXPECT_NEAR(v.y, -5773.5f, 1.0f);
    EXPECT_EQ(p.eye[0], 5000.0f);
}

// Flag 1 means within 256 of the z axis, ties at 45 degrees included. The yaw is not wrapped
// first: 2560 gives 1 although it is one turn past 512.
TEST_F(ViewState, AxisFlagFollowsTheNearerAxis) {
    const struct {
        int16_t yaw;
        int32_t flag;
    } cases[] = {{256, 1},  {257, 0},  {767, 0}, {768, 1},  {1280, 1}, {1281, 0},
                 {1791, 0}, {1792, 1}, {0, 1},   {2047, 1}, {-1, 1},   {2560, 1}};
    for (const auto& k : cases) {
        SetViewAxisFlag(k.yaw);
        EXPECT_EQ(gViewAxisFlag, k.flag) << k.yaw;
    }
    SetSpriteRoll(512);
    // The cosine is the sine a quarter turn on, 512 + 512 = 1024. It is compared with the table's
    // entry because a float sine of half a turn need not be exactly 0.
    EXPECT_EQ(gSpriteRollCos, gSinTable[1024]);
    EXPECT_EQ(gSpriteRollSin, 1.0f);
}

} // namespace
