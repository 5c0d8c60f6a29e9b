#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "InputFixture.h"
#include "frame/Display.h"
#include "tank/Hud.h"
#include "tank/IForceKit.h"
#include "tank/PointerPosition.h"

namespace {

// The local Wraith steered by a force-feedback stick bound through the test kit, which reports the
// position and buttons the test gives it.
class ForceStickDrivingTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        const char* bin = std::getenv("HALVOREN_BIN");
        const std::string path = std::string(bin ? bin : ".") + "/iforce_test.so";
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "test kit not built";
        ASSERT_EQ(LoadIForceKitFrom(path), 1);
        void* kit = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(kit, nullptr);
        m_reset = reinterpret_cast<decltype(m_reset)>(dlsym(kit, "TestKitReset"));
        m_setPosition = reinterpret_cast<decltype(m_setPosition)>(dlsym(kit, "TestKitSetPosition"));
        dlclose(kit);
        m_reset(1, 0, 0, 0, 0);
        gStickRest[0] = kRestX;
        gStickRest[1] = kRestY;
        gIForceBound = 1;
    }
    void TearDown() override {
        gIForceBound = 0;
        FreeIForceKit();
        InputTest::TearDown();
    }
    // The stick moved from where it rests, with these buttons, and read once.
    void Stick(int32_t dx, int32_t dy, int32_t buttons = 0) {
        m_setPosition(kRestX + dx, kRestY + dy, buttons);
        UpdateForceStick();
    }

    static constexpr int32_t kRestX = 120, kRestY = -40;
    void (*m_reset)(int32_t, int32_t, int32_t, int32_t, int32_t) = nullptr;
    void (*m_setPosition)(int32_t, int32_t, int32_t) = nullptr;
};

} // namespace

TEST_F(ForceStickDrivingTest, DeflectionTurnsAndLooksByHowFarItGoes) {
    struct Case {
        int32_t dx, dy;
        uint32_t latched;
        float turn, look;
    } cases[] = {
        {50, 0, 0x4, 0.75f, 0.0f},  // half way: 1.5 x 0.5
        {-250, 0, 0x8, 1.5f, 0.0f}, // past full deflection: 1.5
        {0, 30, 0x40, 0.0f, 0.45f}, {0, -100, 0x80, 0.0f, 1.5f},
        {5, -5, 0x0, 0.0f, 0.0f}, // the dead zone's edge
        {6, 0, 0x4, 0.09f, 0.0f},
    };
    for (const Case& c : cases) {
        m_wraith->ReleaseAll();
        Stick(c.dx, c.dy);
        EXPECT_EQ(m_wraith->m_latched, c.latched) << c.dx << " " << c.dy;
        EXPECT_NEAR(m_wraith->m_valueC, c.turn, 1e-5f) << c.dx;
        EXPECT_NEAR(m_wraith->m_valueD, c.look, 1e-5f) << c.dy;
        Stick(0, 0); // back at rest the pairs are let go
        EXPECT_EQ(m_wraith->m_latched, 0u) << c.dx << " " << c.dy;
    }
}

TEST_F(ForceStickDrivingTest, ButtonsDriveAndFireOnTheirEdges) {
    struct Case {
        int32_t bits;
        uint32_t held;
    } cases[] = {{0x0200, 0x10}, {0x2000, 0x10}, {0x0800, 0x20}, {0x8000, 0x20},
                 {0x0100, 0x01}, {0x1000, 0x01}, {0x0400, 0x02}, {0x4000, 0x02}};
    for (const Case& c : cases) {
        Stick(0, 0, c.bits);
        EXPECT_EQ(m_wraith->m_held & 0x33u, c.held) << std::hex << c.bits;
        Stick(0, 0, 0);
        EXPECT_EQ(m_wraith->m_held & 0x33u, 0u) << std::hex << c.bits;
    }
    // Both bits of a pair down and one let go: still pressed until both are up.
    Stick(0, 0, 0x2200);
    Stick(0, 0, 0x0200);
    EXPECT_EQ(m_wraith->m_held & 0x10u, 0x10u);

    ClearQueues();
    Stick(0, 0, 0x01);
    Stick(0, 0, 0x01); // held: no second press
    Stick(0, 0, 0x20); // the other fire-1 bit down as the first comes up: still held
    Stick(0, 0, 0x00);
    Stick(0, 0, 0x04);
    Stick(0, 0, 0x00);
    Stick(0, 0, 0x08);
    Stick(0, 0, 0x10);
    // Each once; the queue keeps a tick's commands in the order of their codes.
    EXPECT_EQ(WraithCodes(),
              (std::vector<int32_t>{kWraithFire1On, kWraithFire2On, kWraithFire1Off, kWraithFire2Off,
                                    kWraithNextSecondary, kWraithNextPrimary}));
}

TEST_F(ForceStickDrivingTest, APassWithoutAPositionChangesNothing) {
    Stick(60, 0, 0x01);
    ClearQueues();
    m_reset(1, 0, /*positionFailures=*/1, 0, 0);
    m_setPosition(kRestX, kRestY, 0);
    UpdateForceStick(); // no position: the stick stays turned and the button down
    EXPECT_EQ(m_wraith->m_latched & 0x4u, 0x4u);
    EXPECT_TRUE(WraithCodes().empty());
    UpdateForceStick();
    EXPECT_EQ(m_wraith->m_latched & 0x4u, 0u);
    EXPECT_EQ(WraithCodes(), std::vector<int32_t>{kWraithFire1Off});
}

TEST_F(ForceStickDrivingTest, OnTheMapTheStickMovesThePointerAndLeaves) {
    gGameMode = kModeOverheadMap;
    gPointerX = 320;
    gPointerY = 240;
    Stick(50, -200); // eased: 50 x 0.5, and -200 in full
    EXPECT_EQ(gPointerX, 345);
    EXPECT_EQ(gPointerY, 40);
    for (int i = 0; i < 40; ++i) Stick(-300, 300);
    EXPECT_EQ(gPointerX, 0);
    EXPECT_EQ(gPointerY, gScreenHeight - 1);
    EXPECT_TRUE(SideCodes().empty());
    Stick(0, 0, 0x4);
    EXPECT_EQ(SideCodes(), std::vector<int32_t>{kCommandOverheadMapChoice});
}
