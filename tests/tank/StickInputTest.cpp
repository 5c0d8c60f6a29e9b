#include <SDL.h>

#include "InputFixture.h"
#include "frame/Settings.h"
#include "frame/SineTable.h"
#include "objects/WeaponMount.h"
#include "objects/WeaponSpec.h"
#include "tank/CameraSet.h"
#include "tank/Hud.h"
#include "tank/InputDevices.h"

namespace {

// The strength the plugged stick's motors were last told, and how often.
int gRumbleCalls = 0;
Uint16 gRumbleLevel = 0;
int OnRumble(void*, Uint16 low, Uint16) {
    ++gRumbleCalls;
    gRumbleLevel = low;
    return 0;
}

// The game on the SDL backend (with no screen), and a stick plugged in as SDL's virtual device: a
// plain joystick with x, y, z, a rudder, u and v, one hat and sixteen buttons.
class StickInputTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        plat::StopPlatform();
        plat::PlatformConfig config;
        config.backend = plat::Backend::Sdl;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        InitSineTable();
        Plug();
        gSettings = new Settings();
        UseStickMode(1);
    }
    void TearDown() override {
        ShutdownDirectInput();
        Unplug();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        delete gSettings;
        gSettings = nullptr;
        InputTest::TearDown();
    }
    void Plug() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        d.naxes = 6;
        d.nbuttons = 16;
        d.nhats = 1;
        if (m_withMotors) d.Rumble = OnRumble;
        m_index = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(m_index, 0) << SDL_GetError();
        m_stick = SDL_JoystickOpen(m_index);
        ASSERT_NE(m_stick, nullptr);
    }
    void Unplug() {
        if (m_stick) SDL_JoystickClose(m_stick);
        if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
        m_stick = nullptr;
        m_index = -1;
    }
    // The settings' joystick option is 2 minus the stick mode; the stick is looked for again.
    void UseStickMode(int32_t mode) {
        gSettings->m_controlDevice = 2 - mode;
        ASSERT_EQ(InitDirectInput(plat::kGameWindow), 1);
        ASSERT_EQ(gJoystickPresent, 1);
    }
    // Raw SDL values: axes -32767 to 32767 (x, y, z, rudder, u, v).
    void Axis(int axis, int16_t value) { SDL_JoystickSetVirtualAxis(m_stick, axis, value); }
    void Button(int button, bool down) { SDL_JoystickSetVirtualButton(m_stick, button, down ? 1 : 0); }
    void Hat(uint8_t hat) { SDL_JoystickSetVirtualHat(m_stick, 0, hat); }
    void Poll() { UpdateDirectInputStick(); }

    SDL_Joystick* m_stick = nullptr;
    int m_index = -1;
    bool m_withMotors = true;
};

} // namespace

TEST_F(StickInputTest, TheStickTurnsAndLooksOrStrafesAndDrivesByItsMode) {
    // Half way is 5000 of 10000: a magnitude of 0.5 at sensitivity 1.
    struct Case {
        int32_t mode;
        int axis;
        int16_t raw;
        uint32_t latched;
        float value;
    } cases[] = {{1, 0, 16384, 0x4, 0.5f},   {1, 0, -16384, 0x8, 0.5f}, {1, 1, 16384, 0x40, 0.5f},
                 {1, 1, -16384, 0x80, 0.5f}, {0, 0, 16384, 0x10, 0.5f}, {0, 0, -16384, 0x20, 0.5f},
                 {0, 1, 16384, 0x2, 0.5f},   {0, 1, -16384, 0x1, 0.5f}, {1, 0, 3000, 0x0, 0.0f}};
    for (const Case& c : cases) {
        UseStickMode(c.mode);
        m_wraith->ReleaseAll();
        Axis(c.axis, c.raw);
        Poll();
        EXPECT_EQ(m_wraith->m_latched, c.latched) << c.mode << " " << c.raw;
        const float value = c.axis == 0 ? (c.mode ? m_wraith->m_valueC : m_wraith->m_valueB)
                                        : (c.mode ? m_wraith->m_valueD : m_wraith->m_valueA);
        EXPECT_NEAR(value, c.value, 0.001f) << c.mode << " " << c.raw;
        // Back inside the dead zone the pair is let go.
        Axis(c.axis, 0);
        Poll();
        EXPECT_EQ(m_wraith->m_latched, 0u) << c.mode << " " << c.raw;
    }
}

TEST_F(StickInputTest, TheHatStrafesAndDrivesByItsSineAndCosine) {
    Hat(SDL_HAT_RIGHTUP);
    Poll();
    EXPECT_EQ(m_wraith->m_latched, 0x11u); // strafe right and forward at once
    EXPECT_FLOAT_EQ(m_wraith->m_valueB, SinOf(256));
    EXPECT_FLOAT_EQ(m_wraith->m_valueA, CosOf(256));
    Hat(SDL_HAT_LEFT);
    Poll();
    EXPECT_EQ(m_wraith->m_held, 0x20u); // left takes the pair; forward is let go
    EXPECT_EQ(m_wraith->m_latched & 0x3, 0u);
    Hat(SDL_HAT_CENTERED);
    Poll();
    EXPECT_EQ(m_wraith->m_latched, 0u);
}

TEST_F(StickInputTest, TheSlidersTurnTheTurretAndTheGunFromWhereTheyRested) {
    Axis(4, 3277); // u rests at 51 of 512
    UseStickMode(1);
    EXPECT_EQ(gStickRestingSliders[0], 51);
    Axis(4, 3277 + 6554); // 102 further
    Axis(5, -6554);       // v: -51 of 256
    Poll();
    EXPECT_EQ(m_wraith->m_axis3, -102);
    EXPECT_EQ(m_wraith->m_axis2, 51);
    m_wraith->ResetAxes();
    m_wraith->m_wraithFlags = kWraithTurretLocked;
    Poll();
    EXPECT_EQ(m_wraith->m_axis1, -102);
    EXPECT_EQ(m_wraith->m_axis3, 0);

    // Both sliders pushed to their ends mean a stick that says nothing: the axes are taken as still.
    m_wraith->ResetAxes();
    Axis(0, 32767);
    Axis(4, 32767);
    Axis(5, -32767);
    Poll();
    EXPECT_EQ(m_wraith->m_latched, 0u);
    EXPECT_EQ(m_wraith->m_axis1, 0);
}

TEST_F(StickInputTest, ButtonsActOnTheirEdges) {
    Button(0, true);
    Poll();
    Poll(); // held: no second press
    Button(0, false);
    Button(1, true);
    Button(3, true); // function 7: the overhead map
    Poll();
    Button(1, false);
    Poll();
    EXPECT_EQ(WraithCodes(),
              (std::vector<int32_t>{kWraithFire1On, kWraithFire2On, kWraithFire1Off, kWraithFire2Off}));
    EXPECT_EQ(SideCodes(), (std::vector<int32_t>{kCommandOpenOverheadMap}));

    // On the revive prompt holding the first button revives once.
    ClearQueues();
    gGameMode = kModeWraithDestroyed;
    Button(0, true);
    for (int i = 0; i < 4; ++i) Poll();
    EXPECT_EQ(SideCodes(), (std::vector<int32_t>{kCommandReviveAtNewestCitadel}));

    // On the power screen the second button sends the choice and goes back.
    ClearQueues();
    gGameMode = kModePowerScreen;
    gSavedGameMode = kModeDriving;
    Button(1, true);
    Poll();
    EXPECT_EQ(gGameMode, kModeDriving);
    EXPECT_EQ(WraithCodes(), (std::vector<int32_t>{kWraithPower}));
}

TEST_F(StickInputTest, AnUnpluggedStickIsLostUntilItComesBack) {
    Axis(0, 32767);
    Poll();
    EXPECT_EQ(m_wraith->m_latched, 0x4u);
    Unplug();
    m_wraith->ReleaseAll();
    Poll(); // lost: it is acquired again, nothing else
    Poll();
    EXPECT_EQ(m_wraith->m_latched, 0u);
    Plug();
    Axis(0, -32767);
    Poll(); // acquired again
    Poll();
    EXPECT_EQ(m_wraith->m_latched, 0x8u);

    // With no stick at all there is none to poll, and the game goes on as before.
    Unplug();
    ASSERT_EQ(InitDirectInput(plat::kGameWindow), 1);
    EXPECT_EQ(gJoystickPresent, 0);
}

TEST_F(StickInputTest, FireButtonsShakeTheStickByTheirWeaponWhileHeld) {
    WeaponSpec light, heavy;
    light.m_damage = 100; // 100 x 20 of 10000: a fifth of the motors' strength
    light.m_refireTicks = 4;
    heavy.m_damage = 900; // beyond full strength: full
    heavy.m_refireTicks = 40;
    const float muzzle[3] = {};
    AimedWeaponMount primary(m_wraith, &light, -1, muzzle), secondary(m_wraith, &heavy, -1, muzzle);
    m_wraith->m_primaryMount = &primary;
    m_wraith->m_secondaryMount = &secondary;
    ASSERT_TRUE(StickFireEffectOpen());

    gRumbleCalls = 0;
    Button(0, true);
    Poll();
    Poll(); // held: started once
    EXPECT_EQ(gRumbleCalls, 1);
    EXPECT_EQ(gRumbleLevel, 2000 * 65535 / 10000);
    Button(0, false);
    Poll();
    EXPECT_EQ(gRumbleLevel, 0);
    Button(1, true);
    Poll();
    EXPECT_EQ(gRumbleLevel, 65535);
    Button(1, false);
    Poll();
    EXPECT_EQ(gRumbleLevel, 0);
    EXPECT_EQ(gRumbleCalls, 4);

    m_wraith->m_primaryMount = m_wraith->m_secondaryMount = nullptr;
}

TEST_F(StickInputTest, AStickWithoutMotorsIsUsedWithoutTheShake) {
    ShutdownDirectInput();
    EXPECT_FALSE(StickFireEffectOpen());
    Unplug();
    m_withMotors = false;
    Plug();
    UseStickMode(1);
    EXPECT_FALSE(StickFireEffectOpen());
    gRumbleCalls = 0;
    Button(0, true);
    Poll();
    EXPECT_EQ(WraithCodes(), std::vector<int32_t>{kWraithFire1On});
    EXPECT_EQ(gRumbleCalls, 0);
}
