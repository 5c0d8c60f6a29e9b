// The sample mission with the overhead map open: the map screen replaces the frame, the tank icon
// stands at the Wraith's map point, and the citadels' flags show their owners' colours, on a level
// without an overview picture too; the campaign's outpost shows its ground. What the game leaves
// behind once it is shut down again does not change a frame drawn afterwards.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ImperiumOnTheMap.h"
#include "SampleWorld.h"
#include "frame/GameHeap.h"
#include "frame/TextCopy.h"
#include "mission/GridFile.h"
#include "mission/HeadlessGame.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "objects/Citadel.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideOverlays.h"
#include "render/GlideStart.h"
#include "render/TexturePalette.h"
#include "sides/HumanPlayer.h"
#include "tank/ExploredMap.h"
#include "tank/GameMode.h"

namespace {

constexpr uint16_t kWhite565 = 0xFFFF;

// White pixels of the shown frame within `reach` of a point.
int32_t WhiteAround(int32_t x, int32_t y, int32_t reach) {
    int32_t count = 0;
    for (int32_t py = y - reach; py <= y + reach; ++py)
        for (int32_t px = x - reach; px <= x + reach; ++px)
            count += GameCard().PixelAt(plat::FrameBuffer::Front, px, py) == kWhite565;
    return count;
}

// Pixels of the shown frame within `reach` of a point that are not black.
int32_t LitAround(int32_t x, int32_t y, int32_t reach) {
    int32_t count = 0;
    for (int32_t py = y - reach; py <= y + reach; ++py)
        for (int32_t px = x - reach; px <= x + reach; ++px)
            count += GameCard().PixelAt(plat::FrameBuffer::Front, px, py) != 0;
    return count;
}

// Alike within a step of each channel of the card's 16-bit colour.
bool Near565(uint16_t a, uint16_t b) {
    return std::abs((a >> 11) - (b >> 11)) <= 1 && std::abs((a >> 5 & 63) - (b >> 5 & 63)) <= 1 &&
           std::abs((a & 31) - (b & 31)) <= 1;
}

class OverheadMapMissionTest : public HeadlessGameTest {};

// The sample valley, as the terrain view's reviewed frame shows it, drawn on its own: the back
// buffer's hash, 0 when the sample world does not load.
uint64_t DrawSampleValley() {
    constexpr int32_t kValleyViewDistance = 16000;
    const int32_t viewDistance = gViewDistance;
    gViewDistance = kValleyViewDistance;
    uint64_t hash = 0;
    {
        sample_world::World world;
        if (world.Loaded()) {
            ResetRenderPools();
            terrain_scene::Scene::Look({40000, 4500, 70000, 160, 0});
            world.DrawFrame();
            hash = terrain_scene::Scene::BackBufferHash();
        }
    }
    gViewDistance = viewDistance;
    return hash;
}

} // namespace

TEST_F(OverheadMapMissionTest, TheTankIconStandsAtTheWraithsMapPoint) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
    CopyTextInto(gLevelName, "sahara.lfl");
    h->m_idleStepMs = 32;
    int32_t mode = 0, x = -1, y = -1, atIcon = 0, awayFromIcon = 0;
    h->At(1000, [] { LocalHumanSide()->OpenOverheadMap(); });
    h->At(2000, [&] {
        mode = gGameMode;
        const BasicObject* wraith = LocalHumanSide()->m_wraith;
        if (!wraith || !WorldToMapPixel(wraith->m_position[0], wraith->m_position[2], &x, &y)) return;
        atIcon = WhiteAround(x, y, 6);
        awayFromIcon = WhiteAround(x < 190 ? x + 60 : x - 60, y, 6);
    });
    h->At(2100, [] { PostLeaveLoop(); });
    StartMission();
    EXPECT_EQ(mode, kModeOverheadMap);
    ASSERT_GE(x, 0) << "no Wraith on the map";
    // The icon's sprite, an arrow that fills about a third of its 10 x 10 pixels, not two thin lines.
    EXPECT_GE(atIcon, 20);
    EXPECT_EQ(awayFromIcon, 0);
}

// The own citadel's flag is in the player's colours, and the Imperium's, once seen, in the Imperium's:
// the picture's side-colour keys never show. The first citadel key colour of side 0 is 246, of the
// Imperium 251; the picture's field is the first key, 240.
TEST_F(OverheadMapMissionTest, FlagsShowTheirOwnersColours) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
    CopyTextInto(gLevelName, "sahara.lfl");
    h->m_idleStepMs = 32;
    constexpr int32_t kOwn = 2, kImperial = 1;
    constexpr uint8_t kOwnColour = 246, kImperialColour = 251, kKey = 240;
    int32_t ownShown = 0, imperialShown = 0, keyShown = 0, frames = 0;
    bool handed = false;
    h->At(1000, [&] {
        LocalHumanSide()->OpenOverheadMap();
        handed = ShowTheImperiumOnTheMap(gCitadelTable[kImperial]);
    });
    for (uint32_t at = 1500; at < 2500; at += 32)
        h->At(at, [&] {
            if (gCitadelPoints.size() <= kOwn) return;
            ++frames;
            for (int32_t k : {kOwn, kImperial}) {
                const CitadelPoint& p = gCitadelPoints[k];
                const uint16_t pixel = GameCard().PixelAt(plat::FrameBuffer::Front, p.x, p.y);
                keyShown += pixel == Palette565(kKey);
                if (k == kOwn) ownShown += Near565(pixel, Palette565(kOwnColour));
                if (k == kImperial)
                    imperialShown += p.revealed && Near565(pixel, Palette565(kImperialColour));
            }
        });
    h->At(2600, [&] {
        if (handed) gCitadelTable[kImperial]->m_owner = nullptr;
        PostLeaveLoop();
    });
    StartMission();
    ASSERT_GT(frames, 10);
    // The own citadel's flag blinks while its tower slot is empty; the Imperium's never does.
    EXPECT_GT(ownShown, 0);
    EXPECT_EQ(imperialShown, frames);
    EXPECT_EQ(keyShown, 0);
}

// The campaign's outpost has its overview picture as every level of the sample data does: its map
// shows the ground explored round the Wraith, not an all-black window.
TEST_F(OverheadMapMissionTest, TheOutpostsMapShowsTheGroundRoundTheWraith) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
    CopyTextInto(gLevelName, "outpost.lfl");
    h->m_idleStepMs = 32;
    constexpr int32_t kReach = 20; // well inside the explored disc of 38 pixels
    int32_t mode = 0, x = -1, y = -1, lit = 0;
    h->At(1000, [] { LocalHumanSide()->OpenOverheadMap(); });
    h->At(2000, [&] {
        mode = gGameMode;
        const BasicObject* wraith = LocalHumanSide()->m_wraith;
        if (!wraith || !WorldToMapPixel(wraith->m_position[0], wraith->m_position[2], &x, &y)) return;
        lit = LitAround(x, y, kReach);
    });
    h->At(2100, [] { PostLeaveLoop(); });
    StartMission();
    EXPECT_EQ(mode, kModeOverheadMap);
    ASSERT_GE(x, 0) << "no Wraith on the map";
    EXPECT_EQ(lit, (2 * kReach + 1) * (2 * kReach + 1)) << "unexplored black round the Wraith";
}

// A level whose overview picture cannot be read has a black map, and on it the map draws what it
// draws over a picture: the tank icon at the Wraith's map point and the own citadel's flag, which the
// layout reveals round the citadel as it would the ground.
TEST_F(OverheadMapMissionTest, WithoutAnOverviewPictureTheMapStillShowsTheTankIconAndTheFlag) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
    CopyTextInto(gLevelName, "sahara.lfl");
    h->m_idleStepMs = 32;
    constexpr int32_t kOwn = 2;
    constexpr uint8_t kOwnColour = 246;
    int32_t x = -1, y = -1, atIcon = 0, flagShown = 0, frames = 0;
    h->At(1000, [] {
        // The map as a level without its picture builds it: neither map picture, no citadel seen.
        for (OverlayMapTexture* map : {&gGohScreenTexture, &gOHMMapDataTexture}) {
            GameFree(map->texBits);
            *map = OverlayMapTexture{0, 0, nullptr};
        }
        ResetCitadelPoints(CitadelCount());
        LocalHumanSide()->OpenOverheadMap();
    });
    for (uint32_t at = 1500; at < 2500; at += 32)
        h->At(at, [&] {
            if (gCitadelPoints.size() <= kOwn) return;
            ++frames;
            const CitadelPoint& p = gCitadelPoints[kOwn];
            flagShown +=
                Near565(GameCard().PixelAt(plat::FrameBuffer::Front, p.x, p.y), Palette565(kOwnColour));
        });
    h->At(2500, [&] {
        const BasicObject* wraith = LocalHumanSide()->m_wraith;
        if (!wraith || !WorldToMapPixel(wraith->m_position[0], wraith->m_position[2], &x, &y)) return;
        atIcon = WhiteAround(x, y, 6);
    });
    h->At(2600, [] { PostLeaveLoop(); });
    StartMission();
    ASSERT_GE(x, 0) << "no Wraith on the map";
    EXPECT_GE(atIcon, 20) << "no tank icon on the black map";
    ASSERT_GT(frames, 10);
    EXPECT_GT(flagShown, 0) << "no flag on the black map";
}

// The valley drawn after a mission with the map opened, once the game is shut down, is the valley
// drawn before it: the start-up's wave tables go with the shutdown, and the water lies flat again.
TEST_F(OverheadMapMissionTest, TheSampleValleyDrawnAfterTheMapsMissionIsTheOneDrawnBefore) {
    if (!sample_world::Available()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const uint64_t before = DrawSampleValley();
    ASSERT_NE(before, 0u);

    ASSERT_TRUE(StartOnSampleData());
    static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
    CopyTextInto(gLevelName, "sahara.lfl");
    h->m_idleStepMs = 32;
    int32_t mode = 0;
    h->At(1000, [] { static_cast<HumanPlayer*>(gLocalPlayer)->OpenOverheadMap(); });
    h->At(2000, [&] { mode = gGameMode; });
    h->At(2100, [] { PostLeaveLoop(); });
    StartMission();
    EXPECT_EQ(mode, kModeOverheadMap);
    TearDown();

    EXPECT_EQ(DrawSampleValley(), before);
}
