// The power distribution display: shares from the marker in whole percents, the marker kept in the
// triangle, the opening animation's timing and the drawn screens.
#include <cmath>

#include "HudPanelFixture.h"
#include "tank/HudSetUp.h"
#include "tank/PowerDisplay.h"

namespace {

class PowerTest : public HudPanelTest {
protected:
    // Twice the signed area of a, b, p: zero on the line through a and b, with opposite signs on
    // its two sides.
    static float Cross(PowerPoint a, PowerPoint b, PowerPoint p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }
    // Inside or on the big triangle.
    static bool InTriangle(PowerPoint p) {
        // The second factor of each product is about 172 * 150, twice the triangle's area, so this
        // lets the first fall to -2; over an edge some 172 long that is 2 / 172, or 0.012 pixels.
        const float e = -2.0f * 172 * 150; // about a hundredth of a pixel
        // Multiplying by the third corner's cross product makes the inner side positive whichever
        // way round the corners run.
        return Cross(kPowerTop, kPowerRight, p) * Cross(kPowerTop, kPowerRight, kPowerLeft) >= e &&
               Cross(kPowerLeft, kPowerTop, p) * Cross(kPowerLeft, kPowerTop, kPowerRight) >= e &&
               Cross(kPowerRight, kPowerLeft, p) * Cross(kPowerRight, kPowerLeft, kPowerTop) >= e;
    }
};

TEST_F(PowerTest, SharesComeInWholePercentsWithShieldsTakingTheRest) {
    struct Case {
        PowerPoint marker;
        int32_t weapons, speed;
    } cases[] = {
        {kPowerTop, 100, 0},    {kPowerLeft, 0, 100}, {kPowerRight, 0, 0},
        {kPowerCentre, 33, 33}, {{500, 250}, 20, 57}, {{530, 280}, 0, 50},
    };
    // At {500, 250} the marker is 30 pixels above the base's middle {530, 280}: 30 of 150 is 20
    // percent weapons. Speed's 57 then leaves 23 for shields, and at the centre 33 and 33 leave
    // 34.
    for (const Case& c : cases) {
        gPowerMarker = c.marker;
        ComputePowerShares();
        const float w = gPowerShares[kShareWeapons], s = gPowerShares[kShareSpeed];
        EXPECT_FLOAT_EQ(w, 0.01f * static_cast<float>(c.weapons)) << c.marker.x << "," << c.marker.y;
        EXPECT_FLOAT_EQ(s, 0.01f * static_cast<float>(c.speed)) << c.marker.x << "," << c.marker.y;
        EXPECT_FLOAT_EQ(gPowerShares[kShareShields], 1.0f - w - s);
    }
    gPowerMarker = kPowerTop;
    ComputePowerShares();
    // EXPECT_FLOAT_EQ allows a few units of rounding; at the corner the shares must be exactly 1
    // and 0.
    EXPECT_EQ(gPowerShares[kShareWeapons], 1.0f);
    EXPECT_EQ(gPowerShares[kShareSpeed], 0.0f);
    EXPECT_EQ(gPowerShares[kShareShields], 0.0f);
}

TEST_F(PowerTest, PlacedMarkerGivesBackItsShares) {
    gPowerShares[kShareWeapons] = 0.2f;
    gPowerShares[kShareSpeed] = 0.5f;
    gPowerShares[kShareShields] = 0.3f;
    // Shares to marker and back: ComputePowerShares overwrites the shares, so the values checked
    // come from the marker's place alone. A place slightly off must not cost a whole percent.
    PlacePowerMarker();
    ComputePowerShares();
    EXPECT_FLOAT_EQ(gPowerShares[kShareWeapons], 0.2f);
    EXPECT_FLOAT_EQ(gPowerShares[kShareSpeed], 0.5f);
}

TEST_F(PowerTest, MarkerNeverLeavesTheTriangle) {
    // Dragged far past the left edge: pulled toward the shields corner onto that edge.
    CentrePowerMarker();
    MovePowerMarkerX(-400);
    EXPECT_TRUE(InTriangle(gPowerMarker));
    // The edge is about 173 long, so a cross product within 1 puts the marker less than 0.01
    // pixels from its line.
    EXPECT_NEAR(Cross(kPowerLeft, kPowerTop, gPowerMarker), 0.0f, 1.0f);
    EXPECT_LT(gPowerMarker.x, kPowerCentre.x);
    // A long walk of large strides in every direction.
    const int32_t strides[][2] = {{300, 0}, {0, 300}, {-500, -500}, {900, -50}, {-30, 800}, {7, -1000}};
    // The marker is not centred again between strides, so each pair starts where the last one was
    // stopped, and round varies the lengths.
    for (int32_t round = 0; round < 20; ++round)
        for (const auto& s : strides) {
            MovePowerMarkerX(s[0] + round);
            MovePowerMarkerY(s[1] - round);
            ASSERT_TRUE(InTriangle(gPowerMarker)) << gPowerMarker.x << "," << gPowerMarker.y;
        }
}

TEST_F(PowerTest, OpeningSlidesTenTicksAndGrowsTenBeforeTheScreen) {
    gGameMode = kModePowerEntering;
    const int32_t start = gCurrentTick;
    BeginPowerAnimation();
    // Ticks 0 to 9 after the start are phase 0 and 10 to 19 phase 1; the mode may change only at
    // tick 20.
    for (int32_t t = 0; t < 20; ++t) {
        gCurrentTick = start + t;
        AnimatePowerTriangle();
        EXPECT_EQ(PowerAnimationPhase(), t < 10 ? 0 : 1) << t;
        EXPECT_EQ(gGameMode, kModePowerEntering) << t;
    }
    gCurrentTick = start + 20;
    AnimatePowerTriangle();
    EXPECT_EQ(gGameMode, kModePowerScreen);
}

TEST_F(PowerTest, SmallTriangleNamesAShareThatTakesAllThePower) {
    ResetPowerDistribution();
    DrawPowerMiniTriangle(kMiniTop.x, kMiniTop.y, kMiniLeft.x, kMiniLeft.y, kMiniRight.x, kMiniRight.y);
    EXPECT_GT(InkIn(573, 32, 627, 80), 0);
    // With the power shared out no name may appear, so the strip searched here is wider and deeper
    // than the one for the label below.
    EXPECT_EQ(InkIn(560, 81, 640, 90), 0);

    ClearBack();
    gPowerShares[kShareWeapons] = 1.0f;
    gPowerShares[kShareSpeed] = gPowerShares[kShareShields] = 0.0f;
    DrawPowerMiniTriangle(kMiniTop.x, kMiniTop.y, kMiniLeft.x, kMiniLeft.y, kMiniRight.x, kMiniRight.y);
    EXPECT_GT(InkIn(573, 81, 627, 88), 0); // "weapon" under the base
}

TEST_F(PowerTest, PowerScreenFrame) {
    gPowerShares[kShareWeapons] = 0.5f;
    gPowerShares[kShareSpeed] = 0.25f;
    gPowerShares[kShareShields] = 0.25f;
    gPowerMarker = {520, 200};
    DrawPowerDistribution();
    EXPECT_GT(InkIn(16, 120, 96, 126), 0);
    EXPECT_GT(InkIn(444, 130, 616, 280), 0);
    // The hash pins the whole frame, while the ink checks before it help tell which part is
    // missing when it differs.
    EXPECT_EQ(BackHash(), 18104893289035274933u);
}

} // namespace
