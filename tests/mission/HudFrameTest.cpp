// The HUD over the test level's frames: the mode a run without settings starts in, the toggle that
// takes the overlay away and brings it back in both buffers, the reviewed tank and tower HUD frames,
// and drawing that leaves the shared random table alone.
#include <gtest/gtest.h>

#include "CardHash.h"
#include "HeadlessGame.h"
#include "frame/Display.h"
#include "frame/TextCopy.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideOverlays.h"
#include "render/GlideStart.h"
#include "render/SkyLayer.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "tank/GameMode.h"
#include "tank/HudDraw.h"
#include "tank/HudMode.h"
#include "tank/HudTarget.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"

namespace {

uint16_t Colour565(uint32_t bgr) {
    const uint32_t r = bgr >> 16 & 0xFF, g = bgr >> 8 & 0xFF, b = bgr & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// A point of the HUD picture's frame that nothing of the HUD draws over.
constexpr int32_t kFrameX = 100, kFrameY = 340;

bool FrameShownIn(plat::FrameBuffer buffer) {
    if (!gHudOverlayPixels) return false;
    const uint8_t index = gHudOverlayPixels[kFrameY * kOverlayWidth + kFrameX];
    return GameCard().PixelAt(buffer, kFrameX, kFrameY) == Colour565(gOverlayPalette[index]);
}

class HudFrameTest : public HeadlessGameTest {
protected:
    bool StartOnHudLevel() {
        if (!StartOnSampleData()) return false;
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
        // The level's own settings, as a run started with a level name has them: without this the
        // overrides left by an earlier mission (or none ever set) would keep the Imperium out.
        ClearLflOverrides();
        CopyTextInto(gLevelName, "hudtest.lfl");
        h->m_idleStepMs = 32;
        gCloudOffset = 0.0f;
        return true;
    }
    void TearDown() override {
        gHudMode = 3;
        HeadlessGameTest::TearDown();
    }
};

TEST_F(HudFrameTest, TheHudStartsInsetTogglesOffAndComesBackInBothBuffers) {
    if (!StartOnHudLevel()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    gHudMode = 3; // no settings file read
    int32_t startMode = -1, toggled = -1, back = -1;
    float startInset = -1.0f, offInset = -1.0f;
    bool frameAtStart = false, frameWhenOff = true, frontBack = false, backBack = false;
    int32_t targetKind = -1;
    h->At(1000, [&] {
        startMode = gHudMode;
        startInset = gHudHeight;
        frameAtStart = FrameShownIn(plat::FrameBuffer::Front);
        if (BasicObject* target = HudTarget(nullptr)) targetKind = target->m_kind;
    });
    h->At(1500, [&] {
        ToggleHudMode();
        toggled = gHudMode;
        offInset = gHudHeight;
    });
    h->At(2000, [&] { frameWhenOff = FrameShownIn(plat::FrameBuffer::Front); });
    h->At(2500, [&] {
        ToggleHudMode();
        back = gHudMode;
        frontBack = FrameShownIn(plat::FrameBuffer::Front);
        backBack = FrameShownIn(plat::FrameBuffer::Back);
    });
    h->At(2600, [] { PostLeaveLoop(); });
    StartMission();
    EXPECT_EQ(startMode, 3);
    EXPECT_EQ(startInset, 99.0f);
    EXPECT_TRUE(frameAtStart);
    EXPECT_EQ(targetKind, kKindInfantryUpgrade) << "the citadel's infantry building ahead is the target";
    EXPECT_EQ(toggled, 0);
    EXPECT_EQ(offInset, 0.0f);
    EXPECT_FALSE(frameWhenOff);
    EXPECT_EQ(back, 1);
    EXPECT_TRUE(frontBack);
    EXPECT_TRUE(backBack);
}

// The reviewed frames: the tank HUD round the base square with the Imperial tank ahead in its brackets,
// and the tower HUD with its bars and crosshair; both with the tank box naming its call-in key (F2), as
// it has a free tank, and the radar showing the level's ground explored round the Wraith. Drawing the HUD
// takes nothing from the shared table.
TEST_F(HudFrameTest, TankAndTowerHudFramesMatchTheReviewedPictures) {
    if (!StartOnHudLevel()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    gHudMode = 3;
    uint64_t tank = 0, tower = 0;
    int32_t drawsBefore = -1, drawsAfter = -2;
    int32_t targetKind = -1, imperialTanks = 0;
    h->At(2000, [&] {
        tank = CardBufferHash(plat::FrameBuffer::Front);
        DumpCardBuffer(plat::FrameBuffer::Front, "hud-tank");
        if (BasicObject* target = HudTarget(nullptr)) targetKind = target->m_kind;
        for (BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
            imperialTanks += o->m_kind == kKindAITank;
    });
    h->At(2100, [&] {
        drawsBefore = gRandomIndex;
        DrawHud();
        drawsAfter = gRandomIndex;
        LocalScreen().LocalEffect(kEffectTowerLayout, nullptr);
        SetGameMode(kModeTowerView);
    });
    h->At(3000, [&] {
        tower = CardBufferHash(plat::FrameBuffer::Front);
        DumpCardBuffer(plat::FrameBuffer::Front, "hud-tower");
    });
    h->At(3100, [] { PostLeaveLoop(); });
    StartMission();
    EXPECT_EQ(drawsAfter, drawsBefore);
    EXPECT_GE(imperialTanks, 1) << "the level's Imperial tank is in the world";
    EXPECT_EQ(targetKind, kKindAITank) << "the Imperial tank ahead is in the Wraith's sight";
    EXPECT_EQ(tank, 13100499293063792771ull);
    EXPECT_EQ(tower, 1002571976984278461ull);
}

} // namespace
