// The HUD's modes and view inset, its target choice and lock, the radar's range and placing, and the
// pieces of the health ring and the production boxes.
#include <gtest/gtest.h>

#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/SineTable.h"
#include "objects/Scenery.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/HudBitmaps.h"
#include "tank/HudDraw.h"
#include "tank/HudLayout.h"
#include "tank/HudMode.h"
#include "tank/HudTarget.h"
#include "tank/Radar.h"
#include "tank/TargetWindow.h"
#include "tank/VehicleCameras.h"
#include "units/CameraMount.h"
#include "world/Mover.h"
#include "world/ObjectKinds.h"
#include "world/PrototypeModels.h"
#include "world/TickLoop.h"

namespace {

// A vehicle with a level gun, for the cameras to ride on.
class Vehicle : public Mover, public CameraMount {
public:
    Vehicle() {
        for (Matrix34* m : {&m_head, &m_gun}) *m = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    }
    const Matrix34* HeadMatrix() const override { return &m_head; }
    const Matrix34* GunMatrix() const override { return &m_gun; }
    int16_t GunPitch() const override { return 0; }
    Matrix34 m_head, m_gun;
};

// Something standing in the world at a point, with an id.
class Thing : public BasicObject {
public:
    Thing(int32_t id, float x, float z) {
        m_id = id;
        m_kind = kKindAITank;
        m_flags = kFlagUnit;
        m_position[0] = x;
        m_position[1] = 100.0f;
        m_position[2] = z;
    }
};

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitSineTable();
        InitAngleTables();
        ASSERT_TRUE(NewTerrainGrid());
        gHalfFieldOfView = 30.0f;
        gCurrentTick = 1000;
        gFrameTick = 0;
        gPaused = 0;
        gViewScale = 1.0f;
        gTowerHud = 0;
        m_vehicle.m_kind = kKindWraith;
        SetVector3(m_vehicle.m_drawnPosition, 5000.0f, 100.0f, 6000.0f);
        CreateCameras(&m_vehicle);
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        gCurrentCamera->Apply();
        TargetWindow = ScreenWindow{260, 380, 180, 300};
        ResetTargetLock();
    }
    void TearDown() override {
        ResetTargetLock();
        FreeCameras();
        FreeTerrainGrid();
        gHudMode = 3;
        gTowerHud = 0;
        SetHudHeight(0.0f);
    }
    // One frame's choice among the objects drawn.
    void Frame(std::initializer_list<BasicObject*> drawn) {
        ClearTargetCandidate();
        for (BasicObject* o : drawn) ConsiderTargetCandidate(o);
        SelectTarget();
    }
    // A ridge of height h across the view along the corner line z = 512 * row.
    static void Ridge(int32_t row, int16_t h) {
        for (int32_t column = 0; column < kTerrainSize; ++column) TerrainCellAt(column, row).height = h;
    }
    Vehicle m_vehicle;
};

TEST_F(HudTest, ModesToggleFromTheUnchosenStartAndTheInsetFollowsCameraAndVariant) {
    gHudMode = 3; // no settings file read
    ApplyHudViewInset();
    EXPECT_EQ(gHudHeight, 99.0f);
    ToggleHudMode();
    EXPECT_EQ(gHudMode, 0);
    EXPECT_EQ(gHudHeight, 0.0f);
    ToggleHudMode();
    EXPECT_EQ(gHudMode, 1);
    EXPECT_EQ(gHudHeight, 0.0f); // mode 1 draws over the full view
    ToggleHudMode();
    EXPECT_EQ(gHudMode, 0);
    SetHudMode(3);
    EXPECT_EQ(gHudMode, 1);

    const struct {
        int32_t mode, tower;
        float scale;
        bool tankCamera;
        float inset;
    } cases[] = {
        {3, 0, 1.0f, true, 99.0f}, {3, 1, 1.0f, true, 16.0f}, {3, 0, 0.8f, true, 0.0f},
        {3, 0, 1.0f, false, 0.0f}, {1, 0, 1.0f, true, 0.0f},  {0, 0, 1.0f, true, 0.0f},
    };
    for (const auto& c : cases) {
        gHudMode = c.mode;
        gTowerHud = c.tower;
        gViewScale = c.scale;
        SetCurrentCamera(c.tankCamera ? static_cast<CameraView*>(gMountedView) : gObjectView);
        ApplyHudViewInset();
        EXPECT_EQ(gHudHeight, c.inset) << c.mode << " " << c.tower << " " << c.scale << " " << c.tankCamera;
    }
}

TEST_F(HudTest, TheVariantsTakeTheirOwnPlaces) {
    gHudMode = 1;
    SetHudSize(1);
    EXPECT_EQ(gHudLayout.crosshair.x, 291);
    EXPECT_EQ(gRadarCentreX, 552);
    EXPECT_EQ(gRadarTop, 109 - 64);
    EXPECT_EQ(gHudLayout.productionBoxes[0].left, 89);
    SetHudSize(0);
    EXPECT_EQ(gHudLayout.crosshair.x, 288);
    EXPECT_EQ(gRadarLeft, 505 - 64);
    EXPECT_EQ(gHudLayout.productionBoxes[4].right, 458);
    EXPECT_EQ(gHudLayout.lives.y, 312); // the HUD is up on the tank camera at the full view
    gHudMode = 0;
    LayoutTankHud(0, 0);
    EXPECT_EQ(gHudLayout.lives.y, 440);
    FreeRadarMask();
}

TEST_F(HudTest, TheNearestObjectInTheWindowIsTakenUnlessTheGroundHidesIt) {
    Thing near(0x41, 5000.0f, 9000.0f), far(0x81, 5000.0f, 12000.0f), aside(0xc1, 9000.0f, 9000.0f);
    Frame({&far, &near, &aside});
    int32_t id = 0;
    EXPECT_EQ(HudTarget(&id), &near);
    EXPECT_EQ(id, 0x41);
    float x = 0, z = 0;
    ASSERT_EQ(GetTargetPoint(&x, &z), 1);
    EXPECT_EQ(z, 9000.0f);

    // A ridge between the eye and the nearer one: it is passed over, and the aim point is the ridge.
    Ridge(15, 3000);
    Frame({&near});
    EXPECT_EQ(HudTarget(&id), nullptr);
    EXPECT_EQ(id, 0);
    ASSERT_EQ(GetTargetPoint(&x, &z), 1);
    EXPECT_NEAR(z, 15 * 512.0f, 600.0f);

    // Nothing drawn: the terrain point within reach, or none when the ray meets no ground.
    Frame({});
    EXPECT_EQ(GetTargetPoint(&x, &z), 1);
    Ridge(15, 0);
    Frame({});
    EXPECT_EQ(GetTargetPoint(&x, &z), 0);
    EXPECT_EQ(GetGroundTargetPoint(&x, &z), 0);
}

TEST_F(HudTest, AGroundPointPassesOverAircraft) {
    Thing aav(0x41, 5000.0f, 9000.0f);
    aav.m_kind = kKindAav;
    Frame({&aav});
    float x = 0, z = 0;
    EXPECT_EQ(GetTargetPoint(&x, &z), 1);
    EXPECT_EQ(GetGroundTargetPoint(&x, &z), 0); // no ground met by the level ray
}

TEST_F(HudTest, ALockHolds320TicksAndEndsAtOnceOnARecycledId) {
    Thing tank(0x41, 5000.0f, 9000.0f);
    Frame({&tank});
    ToggleTargetLock();
    ASSERT_EQ(TargetLocked(), 1);
    gCurrentTick += kTargetLockTicks;
    Frame({}); // out of the window, still held
    EXPECT_EQ(HudTarget(nullptr), &tank);
    gCurrentTick += 1;
    Frame({});
    EXPECT_EQ(HudTarget(nullptr), nullptr);
    EXPECT_EQ(TargetLocked(), 0);

    Frame({&tank});
    ToggleTargetLock();
    tank.m_id = 0x81; // destroyed and handed out again
    EXPECT_EQ(HudTarget(nullptr), nullptr);
    Frame({});
    EXPECT_EQ(TargetLocked(), 0);
    ToggleTargetLock(); // nothing to lock
    EXPECT_EQ(TargetLocked(), 0);
}

// The panel names and pictures a landscape building by its subtype; other kinds have none.
TEST_F(HudTest, ThePanelTellsALandscapeBuildingByItsSubtype) {
    const float extents[3] = {100.0f, 100.0f, 100.0f};
    struct Case {
        int32_t subtype;
        const char* name;
        int32_t picture;
    };
    for (const Case& c :
         {Case{0, "genrtr", kIdKsat}, Case{1, "needle", kIdKsat}, Case{2, "techcenter", kIdTech},
          Case{3, "powerplant", kIdPowerPlant}, Case{4, "warehouse", kIdKsat}}) {
        Scenery building(extents, 100.0f, nullptr, 0, PointList{}, PointList{}, nullptr, c.subtype);
        EXPECT_STREQ(TargetKindName(building.m_kind, TargetSubtype(&building)), c.name);
        EXPECT_EQ(TargetPictureIndex(building.m_kind, TargetSubtype(&building)), c.picture) << c.name;
    }
    Thing tank(0x41, 5000.0f, 9000.0f);
    EXPECT_EQ(TargetSubtype(&tank), 0);
}

TEST_F(HudTest, TheRadarRangeStaysWithinTwoAndSixteen) {
    const struct {
        int32_t from;
        bool out;
        int32_t range;
    } cases[] = {{4, false, 2}, {2, false, 2}, {14, true, 16}, {16, true, 16}, {10, true, 12}};
    for (const auto& c : cases) {
        SetRadarRange(c.from);
        c.out ? ZoomRadarOut() : ZoomRadarIn();
        EXPECT_EQ(gRadarRange, c.range) << c.from;
        EXPECT_EQ(gRadarHalfRange, c.range / 2);
    }
    SetRadarRange(kRadarRangeStart);
}

TEST_F(HudTest, TheRadarPlacesAheadUpwardAndDropsWhatLiesOutsideTheDisc) {
    SetRadarPlace(505, 423, kRadarSize);
    SetRadarRange(10);
    const float quarter = 10 * 4096 / 4.0f;
    int32_t x = 0, y = 0;
    ASSERT_EQ(PlaceOnRadar(5000.0f, 6000.0f + quarter, 5000.0f, 6000.0f, 0, &x, &y), 1);
    EXPECT_EQ(x, 505);
    EXPECT_EQ(y, 423 - 32);
    // Facing +x, a point off to +x is ahead.
    ASSERT_EQ(PlaceOnRadar(5000.0f + quarter, 6000.0f, 5000.0f, 6000.0f, 512, &x, &y), 1);
    EXPECT_NEAR(x, 505, 1);
    EXPECT_NEAR(y, 423 - 32, 1);
    // In the square's corner, and beyond the range.
    EXPECT_EQ(PlaceOnRadar(5000.0f + 1.9f * quarter, 6000.0f + 1.9f * quarter, 5000.0f, 6000.0f, 0, &x, &y),
              0);
    EXPECT_EQ(PlaceOnRadar(5000.0f, 6000.0f + 3 * quarter, 5000.0f, 6000.0f, 0, &x, &y), 0);

    BuildRadarMask(kRadarSize);
    const uint8_t* mask = RadarMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask[64 * kRadarSize + 64], 255);
    EXPECT_EQ(mask[0], 0);
    EXPECT_EQ(mask[64 * kRadarSize + 0], 255); // (-64, 0) lies on the rim
    FreeRadarMask();
    EXPECT_EQ(RadarMask(), nullptr);
}

TEST(HudRing, SegmentsFollowTheHealth) {
    RingPiece pieces[kRingPieceMax];
    ASSERT_EQ(HealthRingPieces(1.0f, pieces), 16);
    EXPECT_EQ(pieces[0].from, 583.0f);
    EXPECT_EQ(pieces[0].fromColour, 176);
    EXPECT_EQ(pieces[15].toColour, 191);
    EXPECT_NEAR(pieces[15].to, 583.0f + 1906.0f, 0.01f);
    EXPECT_EQ(HealthRingPieces(0.5f, pieces), 8); // the partial piece would be empty
    EXPECT_EQ(HealthRingPieces(0.0f, pieces), 0);
    ASSERT_EQ(HealthRingPieces(0.6f, pieces), 10);
    EXPECT_EQ(pieces[9].to, 583.0f + 1143.0f);
    EXPECT_EQ(pieces[9].toColour, 176 + 9);
}

TEST(HudProductionBox, RampPulseAndLimit) {
    gShowCallInKeys = 0;
    const struct {
        int32_t found, timeToReady, atLimit, tick;
        const char* label;
        int32_t fill, ramp;
    } cases[] = {
        {0, 100, 0, 0, "sldr", 104, 0},    // no building
        {1, 40, 0, 0, "sldr", 148, 18},    // 40% from ready: 60% of 30 pixels ramp
        {1, 0, 0, 0, "sldr", 104 + 7, 0},  // ready: pulses over 16 ticks
        {1, 0, 0, 4, "sldr", 104 + 3, 0},  //
        {1, 0, 1, 16, "max", 112 + 7, 0},  // at the limit the label alternates every 16 ticks
        {1, 0, 1, 36, "sldr", 112 + 3, 0}, //
    };
    for (const auto& c : cases) {
        const ProductionBoxLook look =
            LookOfProductionBox(0, c.found, c.timeToReady, c.atLimit, 0, 30, c.tick);
        EXPECT_STREQ(look.label, c.label) << c.tick;
        EXPECT_EQ(look.fillColour, c.fill) << c.tick;
        EXPECT_EQ(look.rampPixels, c.ramp) << c.tick;
    }
}

} // namespace
