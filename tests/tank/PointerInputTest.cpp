/*
 * Feeds hand-made mouse records to HandleMouseRecord and checks what comes out: vehicle axes,
 * queued commands or a moved map cursor. The result depends on gGameMode and on the side's current
 * vehicle, which the tests set first. Axes and queues live on between records, so they are cleared
 * where an earlier result would mix with the next.
 */
#include "InputFixture.h"
#include "frame/Display.h"
#include "tank/PointerPosition.h"

namespace {

using PointerInputTest = InputTest;

// The field is unsigned, so a move of -7 travels as its two's complement bits.
InputRecord Mouse(uint32_t offset, int32_t data) {
    return InputRecord{offset, static_cast<uint32_t>(data), 0, 0};
}

} // namespace

TEST_F(PointerInputTest, MovementIsShapedBySensitivityAndAcceleration) {
    struct Case {
        float sensitivity, acceleration;
        int32_t move, shaped;
    } cases[] = {{1.0f, 0.0f, 7, 7},   {2.0f, 0.0f, -7, -14},  {0.5f, 0.0f, 3, 1},
                 {1.0f, 1.0f, 10, 35}, {1.0f, 1.0f, -10, -35}, {1.0f, 0.1f, 3, 3}};
    // Half of 3 is 1.5 and must come out as 1, the fraction dropped; -10 must mirror 10, giving
    // -35 against 35.
    for (const Case& c : cases) {
        gMouseSensitivity = c.sensitivity;
        gMouseAcceleration = c.acceleration;
        EXPECT_EQ(ShapeMouseMove(c.move), c.shaped) << c.move << " " << c.acceleration;
    }
}

TEST_F(PointerInputTest, TheMouseTurnsTheTurretOrWithTheTurretLockedTheHull) {
    for (bool locked : {false, true}) {
        // Otherwise the first pass's -12 would still stand in m_axis3 when the locked pass expects
        // 0.
        m_wraith->ResetAxes();
        m_wraith->m_wraithFlags = locked ? kWraithTurretLocked : 0;
        HandleMouseRecord(Mouse(plat::kMouseX, 12));
        EXPECT_EQ(m_wraith->m_axis1, locked ? -12 : 0);
        EXPECT_EQ(m_wraith->m_axis3, locked ? 0 : -12);
    }
    for (int32_t invert : {0, 1}) {
        m_wraith->ResetAxes();
        gInvertMouse = invert;
        HandleMouseRecord(Mouse(plat::kMouseY, 5));
        EXPECT_EQ(m_wraith->m_axis2, invert ? -5 : 5);
    }
    HandleMouseRecord(Mouse(plat::kMouseButton0, 0x80));
    HandleMouseRecord(Mouse(plat::kMouseButton1, 0x80));
    HandleMouseRecord(Mouse(plat::kMouseButton1, 0));
    EXPECT_EQ(WraithCodes(), (std::vector<int32_t>{kWraithFire1On, kWraithFire2On, kWraithFire2Off}));
    // Modes without a mouse handler drop its records.
    ClearQueues();
    gGameMode = kModeDeparture;
    HandleMouseRecord(Mouse(plat::kMouseButton0, 0x80));
    EXPECT_TRUE(WraithCodes().empty());
}

TEST_F(PointerInputTest, ATowerFiresWhileEitherButtonIsHeld) {
    Wraith tower;
    tower.m_kind = kKindCitadelTurret;
    Side().m_vehicle = &tower;
    gGameMode = kModeTowerView;
    HandleMouseRecord(Mouse(plat::kMouseButton0, 0x80));
    HandleMouseRecord(Mouse(plat::kMouseButton1, 0x80));
    HandleMouseRecord(Mouse(plat::kMouseButton0, 0)); // the other is still held
    // Reading the codes leaves them queued: the same two are expected again below, before the off.
    EXPECT_EQ(Codes(tower.m_queueHead), (std::vector<int32_t>{kTowerFireOn, kTowerFireOn}));
    HandleMouseRecord(Mouse(plat::kMouseButton1, 0));
    EXPECT_EQ(Codes(tower.m_queueHead), (std::vector<int32_t>{kTowerFireOn, kTowerFireOn, kTowerFireOff}));
    HandleMouseRecord(Mouse(plat::kMouseX, 4));
    HandleMouseRecord(Mouse(plat::kMouseY, -3));
    EXPECT_EQ(tower.m_axis3, -4);
    EXPECT_EQ(tower.m_axis2, -3);
    tower.FlushCommands();
    // tower is a local, so the side must not point at it after this scope ends.
    Side().m_vehicle = m_wraith;
}

TEST_F(PointerInputTest, TheMapCursorStaysOnTheScreenAndTheRightButtonLeaves) {
    gGameMode = kModeOverheadMap;
    gScreenWidth = 640;
    gScreenHeight = 480;
    // The moves aim at 10 - 40 = -30 and 475 + 40 = 515, so both must be clamped, to 0 and 479.
    gPointerX = 10;
    gPointerY = gScreenHeight - 5;
    HandleMouseRecord(Mouse(plat::kMouseX, -40));
    HandleMouseRecord(Mouse(plat::kMouseY, 40));
    EXPECT_EQ(gPointerX, 0);
    EXPECT_EQ(gPointerY, gScreenHeight - 1);
    HandleMouseRecord(Mouse(plat::kMouseButton1, 0x80));
    EXPECT_TRUE(SideCodes().empty());
    HandleMouseRecord(Mouse(plat::kMouseButton1, 0));
    EXPECT_EQ(SideCodes(), (std::vector<int32_t>{kCommandOverheadMapChoice}));
}
