// The explored map (revealing, navigation points, pixels of world and map points, saving) and the
// overhead map screen's selection, sell, fix, fix all and buying with what it tells the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HudPanelFixture.h"
#include "InputFixture.h"
#include "SavedRecord.h"
#include "frame/GameHeap.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/GlideBlits.h"
#include "render/GlideOverlays.h"
#include "render/PolygonRecord.h"
#include "render/RenderPools.h"
#include "render/TextureManager.h"
#include "render/TexturePalette.h"
#include "tank/CameraSet.h"
#include "tank/ExploredMap.h"
#include "tank/Hud.h"
#include "tank/HudMessages.h"
#include "tank/NavPoints.h"
#include "tank/OtherCameras.h"
#include "tank/OverheadMap.h"
#include "tank/OverheadMapParts.h"

namespace {

constexpr int32_t kSide = 334;

// Both map pictures of the window's size: the full map all 7, the explored one all 0.
class ExploredMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        gMapWindow = MapWindowRect{26, 33, 360, 367};
        gFogOfWar = 1;
        for (OverlayMapTexture* t : {&gGohScreenTexture, &gOHMMapDataTexture}) {
            t->width = t->height = kSide;
            t->texBits = static_cast<uint8_t*>(GameAlloc(kSide * kSide));
        }
        std::memset(gOHMMapDataTexture.texBits, 7, kSide * kSide);
        std::memset(gGohScreenTexture.texBits, 0, kSide * kSide);
        gOverheadMapSourceWidth = 100;
        gOverheadMapSourceHeight = 50;
        ResetCitadelPoints(0);
        ClearNavPoints();
    }
    void TearDown() override {
        FreeGlideMapBitmaps();
        gCitadelPoints.clear();
    }
    static int32_t Explored() {
        int32_t n = 0;
        for (int32_t i = 0; i < kSide * kSide; ++i) n += gGohScreenTexture.texBits[i] != 0;
        return n;
    }
    static uint8_t At(int32_t row, int32_t column) { return gGohScreenTexture.texBits[row * kSide + column]; }
};

TEST_F(ExploredMapTest, RevealsADiscCutAtThePictureBorder) {
    // The middle of the world: a disc of radius 334 x 15000 / 131072 = 38.2 pixels round (167, 167).
    RevealExploredMap(65536.0f, 65536.0f, kRevealRadius);
    const int32_t middle = Explored();
    EXPECT_NEAR(middle, 3.14159 * 38.2 * 38.2, 200);
    EXPECT_EQ(At(167, 167), 7);
    EXPECT_EQ(At(167, 167 + 40), 0);
    EXPECT_EQ(At(167 - 40, 167), 0);
    std::memset(gGohScreenTexture.texBits, 0, kSide * kSide);
    // World x 0 is the map's right edge (x mirrored), z 0 its bottom: a quarter of the disc shows.
    RevealExploredMap(0.0f, 0.0f, kRevealRadius);
    EXPECT_NEAR(Explored(), middle / 4, 120);
    EXPECT_EQ(At(kSide - 1, kSide - 1), 7);
    EXPECT_EQ(At(0, 0), 0);
    // Far outside the world nothing is revealed, and with the fog of war off nothing changes.
    std::memset(gGohScreenTexture.texBits, 0, kSide * kSide);
    RevealExploredMap(-500000.0f, 900000.0f, kRevealRadius);
    gFogOfWar = 0;
    RevealExploredMap(65536.0f, 65536.0f, kRevealRadius);
    EXPECT_EQ(Explored(), 0);
}

TEST_F(ExploredMapTest, RevealMarksTheCitadelsItCovers) {
    ResetCitadelPoints(2);
    ASSERT_EQ(WorldToMapPixel(65536.0f, 65536.0f, &gCitadelPoints[0].x, &gCitadelPoints[0].y), 1);
    ASSERT_EQ(WorldToMapPixel(10000.0f, 10000.0f, &gCitadelPoints[1].x, &gCitadelPoints[1].y), 1);
    RevealExploredMap(66000.0f, 64000.0f, kRevealRadius);
    EXPECT_EQ(gCitadelPoints[0].revealed, 1);
    EXPECT_EQ(gCitadelPoints[1].revealed, 0);
    EXPECT_EQ(IsExploredAt(65536.0f, 65536.0f), 1);
    EXPECT_EQ(IsExploredAt(10000.0f, 10000.0f), 0);
}

TEST_F(ExploredMapTest, PixelsOfWorldAndMapPoints) {
    int32_t x = 0, y = 0;
    float u = 0.0f, v = 0.0f;
    // World x 0 is the window's right edge; map u 0 its left edge.
    EXPECT_EQ(WorldToMapPixel(0.0f, 0.0f, &x, &y), 1);
    EXPECT_EQ(x, 360);
    EXPECT_EQ(y, 366);
    EXPECT_EQ(MapPointToPixel(0.0f, 131072.0f, &x, &y), 1);
    EXPECT_EQ(x, 26);
    EXPECT_EQ(y, 32);
    EXPECT_EQ(WorldToMapPixel(-1.0f, 5.0f, &x, &y), 0);
    EXPECT_EQ(MapPointToPixel(5.0f, 131073.0f, &x, &y), 0);
    EXPECT_EQ(MapPixelToMapPoint(26, 366, &u, &v), 1);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(MapPixelToMapPoint(25, 100, &u, &v), 0);
    EXPECT_EQ(MapPixelToMapPoint(100, 368, &u, &v), 0);
}

TEST_F(ExploredMapTest, GridReferenceAtTheMapsCorners) {
    char letter = 0;
    int32_t number = 0;
    // One pixel above the bottom-left corner, and near the top-right one.
    ASSERT_EQ(MapGridReference(26, 366, &letter, &number), 1);
    EXPECT_EQ(letter, 'a');
    EXPECT_EQ(number, 1);
    ASSERT_EQ(MapGridReference(359, 34, &letter, &number), 1);
    EXPECT_EQ(letter, 'j');
    EXPECT_EQ(number, 10);
    EXPECT_EQ(MapGridReference(361, 100, &letter, &number), 0);
}

TEST_F(ExploredMapTest, NavigationPoints) {
    // Five fill up; a sixth far from all is refused, one within 4096 units takes the nearest away.
    for (int32_t k = 0; k < kNavPointCount; ++k) EXPECT_EQ(ToggleNavPoint(10000.0f * (k + 1), 5000.0f), 1);
    EXPECT_EQ(SetNavPoint(1.0f, 1.0f, -1), -1);
    EXPECT_EQ(ToggleNavPoint(100000.0f, 100000.0f), 0);
    EXPECT_EQ(ToggleNavPoint(30000.0f + 4095.0f, 5000.0f), 1);
    EXPECT_TRUE(NavPointEmpty(2));
    EXPECT_EQ(ToggleNavPoint(30000.0f + 4097.0f, 5000.0f), 1); // not near any: fills the empty entry
    EXPECT_FALSE(NavPointEmpty(2));
    EXPECT_EQ(gNavPoints[2][0], 34097.0f);
    // By index; out of range clears nothing and sets the first empty one.
    ClearNavPoint(7);
    ClearNavPoint(0);
    EXPECT_TRUE(NavPointEmpty(0));
    EXPECT_EQ(SetNavPoint(3.0f, 4.0f, 99), 0);
    EXPECT_EQ(SetNavPoint(5.0f, 6.0f, 4), 4);
    EXPECT_EQ(gNavPoints[4][1], 6.0f);
    EXPECT_EQ(RemoveNearestNavPoint(90000.0f, 90000.0f), 0);
}

// A save written and read back through a scratch file.
struct ScratchSave {
    std::FILE* file = std::tmpfile();
    SaveStream stream;
    ScratchSave() { stream.m_file = file; }
    ~ScratchSave() { std::fclose(file); }
    SaveStream& Rewind() {
        std::rewind(file);
        stream.m_failed = 0;
        return stream;
    }
};

TEST_F(ExploredMapTest, WhatWasExploredSurvivesASaveAndALoad) {
    ResetCitadelPoints(2);
    gCitadelPoints[1].revealed = 1;
    RevealExploredMap(65536.0f, 65536.0f, kRevealRadius);
    RevealExploredMap(20000.0f, 110000.0f, kRevealRadius);
    // A level picture of the window's size: every pixel comes back as it was.
    gOverheadMapSourceWidth = gOverheadMapSourceHeight = kSide;
    const std::vector<uint8_t> before(gGohScreenTexture.texBits, gGohScreenTexture.texBits + kSide * kSide);
    ScratchSave save;
    SaveOverheadMap(save.stream);
    ASSERT_EQ(save.stream.m_failed, 0);
    std::memset(gGohScreenTexture.texBits, 0, kSide * kSide);
    gCitadelPoints[1].revealed = 0;
    ASSERT_EQ(LoadOverheadMap(save.Rewind()), 1);
    EXPECT_EQ(gCitadelPoints[1].revealed, 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), gGohScreenTexture.texBits));
    // Through a smaller level picture the middle still comes back from the full map.
    gOverheadMapSourceWidth = 100;
    gOverheadMapSourceHeight = 50;
    SaveOverheadMap(save.Rewind());
    std::memset(gGohScreenTexture.texBits, 0, kSide * kSide);
    ASSERT_EQ(LoadOverheadMap(save.Rewind()), 1);
    EXPECT_EQ(At(167, 167), 7);
    EXPECT_EQ(At(0, 0), 0);
}

// With the fog of war on, the record is the explored map at the level picture's size as one
// character array, then each citadel point's x and y (unsigned) and revealed flag; with it off the
// record is empty, and nothing is read.
TEST_F(ExploredMapTest, TheRecordIsTheExploredBytesThenTheCitadelPointsWhileTheFogIsOn) {
    ResetCitadelPoints(2);
    gCitadelPoints[0] = CitadelPoint{40, 50, 0};
    gCitadelPoints[1] = CitadelPoint{300, 60, 1};
    RevealExploredMap(65536.0f, 65536.0f, kRevealRadius);
    std::vector<char> bytes(100 * 50);
    for (int32_t i = 0; i < 50; ++i)
        for (int32_t j = 0; j < 100; ++j)
            bytes[static_cast<size_t>(i * 100 + j)] = static_cast<char>(At(i * kSide / 50, j * kSide / 100));
    ASSERT_EQ(bytes[25 * 100 + 50], 7);
    const std::vector<uint8_t> record = RecordOf([&](SaveStream& s) {
        s.WriteCharArray(bytes.data(), 100 * 50);
        s.WriteUInt(40).WriteUInt(50).WriteInt(0);
        s.WriteUInt(300).WriteUInt(60).WriteInt(1);
    });
    EXPECT_EQ(RecordOf([](SaveStream& s) { SaveOverheadMap(s); }), record);

    std::memset(gGohScreenTexture.texBits, 0, kSide * kSide);
    gCitadelPoints[1].revealed = 0;
    ASSERT_TRUE(LoadsWhole(record, LoadOverheadMap));
    EXPECT_EQ(At(167, 167), 7);
    EXPECT_EQ(At(0, 0), 0);
    EXPECT_EQ(gCitadelPoints[0].revealed, 0);
    EXPECT_EQ(gCitadelPoints[1].revealed, 1);

    gFogOfWar = 0;
    EXPECT_TRUE(RecordOf([](SaveStream& s) { SaveOverheadMap(s); }).empty());
    const std::vector<uint8_t> next = RecordOf([](SaveStream& s) { s.WriteInt(4321); });
    RecordStream in(next);
    ASSERT_EQ(LoadOverheadMap(*in), 1);
    int32_t after = 0;
    (*in).ReadInt(after);
    EXPECT_EQ(after, 4321) << "what follows is read as it stands";
}

// The record holds no sizes; one made for another level does not read at this level's and is refused
// with the map untouched, as is one cut short or with a revealed flag that is neither 0 nor 1.
TEST_F(ExploredMapTest, ARecordForAnotherLevelIsRefusedAndChangesNothing) {
    RevealExploredMap(65536.0f, 65536.0f, kRevealRadius);
    const int32_t explored = Explored();
    const std::vector<uint8_t> tick = RecordOf([](SaveStream& s) { s.WriteInt(1234); });
    struct Case {
        const char* what;
        int32_t width, height, citadels, fog, revealed;
    } cases[] = {
        {"a wider picture", 101, 50, 1, 1, 0},      {"a lower picture", 100, 49, 1, 1, 0},
        {"fewer citadels", 100, 50, 0, 1, 0},       {"the fog of war off", 100, 50, 1, 0, 0},
        {"a revealed flag of 2", 100, 50, 1, 1, 2},
    };
    for (const Case& c : cases) {
        gOverheadMapSourceWidth = c.width;
        gOverheadMapSourceHeight = c.height;
        ResetCitadelPoints(c.citadels);
        if (c.citadels) gCitadelPoints[0].revealed = c.revealed;
        gFogOfWar = c.fog;
        std::vector<uint8_t> record = RecordOf([](SaveStream& s) { SaveOverheadMap(s); });
        record.insert(record.end(), tick.begin(), tick.end()); // the saved game's tick follows
        gOverheadMapSourceWidth = 100;
        gOverheadMapSourceHeight = 50;
        ResetCitadelPoints(1);
        gFogOfWar = 1;
        RecordStream in(record);
        EXPECT_EQ(LoadOverheadMap(*in), 0) << c.what;
        EXPECT_EQ(Explored(), explored) << c.what;
        EXPECT_EQ(gCitadelPoints[0].revealed, 0) << c.what;
    }
    RecordStream empty({});
    EXPECT_EQ(LoadOverheadMap(*empty), 0) << "a record cut short";
}

TEST_F(ExploredMapTest, WithoutAnOverviewPictureTheMapStaysBlackAndCallInsWork) {
    FreeGlideMapBitmaps();
    gOverheadMapSourceWidth = gOverheadMapSourceHeight = 64; // as an earlier level's picture left them
    const int32_t window[4] = {26, 33, 360, 367};
    AllocGlideOverlayTextures("grids\\gohs\\nosuchlevel.tga", window, 1);
    EXPECT_EQ(gGohScreenTexture.texBits, nullptr);
    RevealExploredMap(65536.0f, 65536.0f, kRevealRadius); // nothing to reveal into, and no fault
    EXPECT_EQ(IsExploredAt(65536.0f, 65536.0f), 1);
    // The level has no picture: a save holds an empty explored map.
    EXPECT_EQ(gOverheadMapSourceWidth, 0);
    EXPECT_EQ(RecordOf([](SaveStream& s) { SaveOverheadMap(s); }),
              RecordOf([](SaveStream& s) { s.WriteCharArray(nullptr, 0); }));
}

// The local side with two citadels: number 0 its own with a tower and a building, number 1 another
// side's.
class OverheadMapTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        m_messages = std::make_unique<HudMessages>();
        m_messages->Reset();
        gHudMessages = m_messages.get();
        for (int32_t n = 0; n < 2; ++n) {
            m_citadels[n].m_index = n;
            m_citadels[n].m_slotCount = 3;
            m_table[n] = &m_citadels[n];
        }
        m_citadels[0].m_owner = &Side();
        m_citadels[0].m_slots[0] = &m_tower;
        m_citadels[0].m_slots[1] = &m_building;
        m_citadels[0].m_installed = 2;
        m_citadels[1].m_owner = gPlayerTable[1];
        m_citadels[1].m_slots[0] = &m_tower;
        SetMissionCitadels(m_table, 2);
        ResetCitadelPoints(2);
        gCitadelPoints[0] = CitadelPoint{100, 100, 1};
        gCitadelPoints[1] = CitadelPoint{200, 200, 1};
        gOverheadMap = OverheadMapState{};
        Side().m_credits = 500;
        ClearQueues();
    }
    void TearDown() override {
        ClearQueues();
        for (Citadel& c : m_citadels)
            for (Upgrade*& slot : c.m_slots) slot = nullptr;
        SetMissionCitadels(nullptr, 0);
        gCitadelPoints.clear();
        gHudMessages = nullptr;
        InputTest::TearDown();
    }
    // The side commands queued, each as (code, first byte, second byte).
    std::vector<std::vector<int32_t>> Commands() {
        std::vector<std::vector<int32_t>> out;
        for (CommandNode* r : Queue(Side().m_commandHead)) {
            const auto* medium = static_cast<MediumCommandNode*>(r);
            out.push_back({medium->m_code, medium->m_payload[0], medium->m_payload[1]});
        }
        return out;
    }
    // The text posted since the last look.
    std::string LastText() {
        const std::string text = m_messages->Newest(kTicker);
        m_messages->Reset();
        return text;
    }
    static constexpr int32_t kTicker = 1;

    std::unique_ptr<HudMessages> m_messages;
    Citadel m_citadels[2];
    Citadel* m_table[2] = {};
    Upgrade m_tower, m_building;
};

TEST_F(OverheadMapTest, ButtonsRefuseWithTheirTextsInOrder) {
    struct Case {
        const char* what;
        int32_t citadel, slot, credits;
        void (*press)(int32_t);
        const char* text;
    } cases[] = {
        {"sell, none selected", -1, 1, 500, SellUpgrade, "no citadel selected"},
        {"sell, another side's", 1, 1, 500, SellUpgrade, "you do not own this citadel"},
        {"sell the tower", 0, 0, 500, SellUpgrade, "you can't sell your citadel"},
        {"sell, no slot", 0, -1, 500, SellUpgrade, "no upgrade highlighted"},
        {"fix, no credits", 0, 1, 0, FixUpgrade, "you have no energy"},
        {"fix, no slot", 0, -1, 500, FixUpgrade, "no upgrade building selected"},
        {"fix all, another side's", 1, -1, 500, FixAllUpgrades, "you do not own this citadel"},
        {"fix all, no credits", 0, -1, 0, FixAllUpgrades, "you have no energy"},
    };
    for (const Case& c : cases) {
        gOverheadMap.selectedCitadel = c.citadel;
        gOverheadMap.selectedSlot = c.slot;
        Side().m_credits = c.credits;
        m_messages->Reset();
        c.press(0);
        EXPECT_EQ(LastText(), c.text) << c.what;
        EXPECT_TRUE(Commands().empty()) << c.what;
    }
}

TEST_F(OverheadMapTest, SellFixAndFixAllQueueTheirCommands) {
    gOverheadMap.selectedCitadel = 0;
    gOverheadMap.selectedSlot = 1;
    FixUpgrade();
    FixAllUpgrades();
    SellUpgrade();
    EXPECT_EQ(gOverheadMap.selectedSlot, -1);
    // The side's queue keeps them in command order: code, then payload.
    const std::vector<std::vector<int32_t>> expected = {
        {kCommandSellUpgrade, 0, 1},
        {kCommandRepairUpgrade, 0, 0},
        {kCommandRepairUpgrade, 0, 1},
        {kCommandRepairUpgrade, 0, 1},
    };
    EXPECT_EQ(Commands(), expected);
}

TEST_F(OverheadMapTest, SelectingOnTheMapAndDoubleClicks) {
    // Nothing near: the selection goes.
    EXPECT_EQ(SelectCitadelAt(150, 150), 0);
    EXPECT_EQ(gOverheadMap.selectedCitadel, -1);
    // Another side's citadel: selected, told, and a second click only selects it again.
    EXPECT_EQ(SelectCitadelAt(203, 198), 1);
    EXPECT_EQ(LastText(), "citadel already owned");
    EXPECT_EQ(SelectCitadelAt(200, 200), 1);
    EXPECT_TRUE(Commands().empty());
    // The own citadel: slot 0; clicked again within 8 ticks it sends the player into its tower.
    EXPECT_EQ(SelectCitadelAt(100, 100), 1);
    EXPECT_EQ(LastText(), "citadel is yours");
    EXPECT_EQ(gOverheadMap.selectedSlot, 0);
    gCurrentTick += kDoubleClickTicks;
    EXPECT_EQ(SelectCitadelAt(101, 101), 1);
    const std::vector<std::vector<int32_t>> expected = {{kCommandOverheadMapChoice, 2, 0}};
    EXPECT_EQ(Commands(), expected);
    // An unrevealed point cannot be clicked.
    gCitadelPoints[1].revealed = 0;
    EXPECT_EQ(SelectCitadelAt(200, 200), 0);
}

TEST_F(OverheadMapTest, SlotRows) {
    gOverheadMap.selectedCitadel = 0;
    SelectSlot(1);
    EXPECT_EQ(gOverheadMap.selectedSlot, 1);
    SelectSlot(2);
    EXPECT_EQ(LastText(), "that upgrade isn't valid");
    EXPECT_EQ(gOverheadMap.selectedSlot, -1);
    SelectSlot(3); // beyond the citadel's slots: nothing
    EXPECT_EQ(gOverheadMap.selectedSlot, -1);
    gOverheadMap.selectedCitadel = 1;
    SelectSlot(0);
    EXPECT_EQ(LastText(), "this is not your citadel");
}

TEST_F(OverheadMapTest, BuyingRefusesWithoutAnOwnCitadelWithRoom) {
    BuyUpgrade(0);
    EXPECT_EQ(m_messages->Queued(kTicker), 0);
    BuyUpgrade(2);
    EXPECT_EQ(LastText(), "no citadel selected");
    gOverheadMap.selectedCitadel = 1;
    BuyUpgrade(2);
    EXPECT_EQ(LastText(), "selected citadel is not owned by you");
    gOverheadMap.selectedCitadel = 0;
    m_citadels[0].m_installed = 3;
    BuyUpgrade(2);
    EXPECT_EQ(LastText(), "citadel is full");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(OverheadMapTest, AnOwnCitadelBlinksWithoutATower) {
    m_citadels[0].m_slots[0] = nullptr;
    int32_t hidden = 0;
    for (int32_t tick = 0; tick < 16; ++tick) hidden += CitadelBlinks(0, tick);
    EXPECT_EQ(hidden, 4);
    m_citadels[0].m_slots[0] = &m_tower;
    for (int32_t tick = 0; tick < 16; ++tick) EXPECT_FALSE(CitadelBlinks(0, tick));
    m_citadels[1].m_slots[0] = nullptr; // another side's never blinks
    for (int32_t tick = 0; tick < 16; ++tick) EXPECT_FALSE(CitadelBlinks(1, tick));
}

TEST_F(OverheadMapTest, ReturnToTankNamesTheSelectedCitadel) {
    gOverheadMap.selectedCitadel = 1;
    ReturnToTank(3);
    gOverheadMap.selectedCitadel = -1;
    ReturnToTank(1);
    const std::vector<std::vector<int32_t>> expected = {{kCommandOverheadMapChoice, 1, 1},
                                                        {kCommandOverheadMapChoice, 3, 1}};
    EXPECT_EQ(Commands(), expected);
}

// Opening swings the target camera in behind the Wraith, where it holds sixteen frames before it
// starts to circle; closing by command leaves the camera to the side's choice.
TEST_F(OverheadMapTest, OpeningPutsTheTargetCameraBehindTheWraithToHold) {
    CreateCameras(m_wraith);
    gTargetView->m_orbit = 700;
    gTargetView->m_holdCount = 0;
    OpenOverheadMap();
    EXPECT_EQ(gGameMode, kModeOverheadMap);
    EXPECT_EQ(gCurrentCamera, gTargetView);
    EXPECT_EQ(gPreviousCamera, gMountedView);
    EXPECT_EQ(gTargetView->m_orbit, 0);
    EXPECT_EQ(gTargetView->m_holdCount, 16);
    CloseOverheadMap();
    EXPECT_EQ(gOverheadMap.selectedCitadel, -1);
    FreeCameras();
}

TEST_F(OverheadMapTest, TheMapOpensOnKeyO) {
    gGameMode = kModeDriving;
    Tap(kActionOverheadMap);
    EXPECT_EQ(SideCodes(), std::vector<int32_t>{kCommandOpenOverheadMap});
}

// One map frame of a screen with nothing built but what the test puts in, shown on the card: the
// world's drawing between its halves is an empty world's.
class MapFrameTest : public HudPanelTest {
protected:
    void SetUp() override {
        HudPanelTest::SetUp();
        m_view = gViewWindow; // the map's first half sets the 3D view's window
        FreeOverheadMap();
        // The pictures' textures as a mission sets them up, in the fixture's palette.
        ASSERT_EQ(InitTextureManager(), 1);
        LoadScreenTileTextures();
        GameCard().Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));
    }
    void TearDown() override {
        FreeOverheadMap();
        SetMissionCitadels(nullptr, 0);
        FreeTextureManager();
        gViewWindow = m_view;
        HudPanelTest::TearDown();
    }
    // `world` runs where the world is drawn, between the frame's halves.
    static void DrawMapFrame(int32_t tick, const std::function<void()>& world = {}) {
        gCurrentTick = tick;
        BeginOverheadMapFrame();
        ResetRenderPools();
        ResetDLights();
        ResetShadowLists();
        ResetFrameSprites();
        gFramePolygonList = nullptr;
        if (world) world();
        DrawOverheadMap();
    }
    static uint16_t Shown(int32_t x, int32_t y) { return GameCard().PixelAt(plat::FrameBuffer::Front, x, y); }
    // The palette colour within a step of each channel: flat fills come out dithered.
    static bool Shows(int32_t x, int32_t y, uint8_t index) {
        const uint16_t a = Shown(x, y), b = Palette565(index);
        return std::abs((a >> 11) - (b >> 11)) <= 1 && std::abs((a >> 5 & 63) - (b >> 5 & 63)) <= 1 &&
               std::abs((a & 31) - (b & 31)) <= 1;
    }

    ViewWindow m_view{};
};

// The map's frame rate takes the whole frame's time, the world's drawing between its two halves too:
// two frames of 500 ms each, the world drawn in each, read 2 frames a second.
TEST_F(MapFrameTest, TheFrameRateCountsTheWorldsDrawingToo) {
    for (uint32_t frame = 0; frame < 2; ++frame) {
        plat::Headless()->m_clock.Set(frame * 500);
        DrawMapFrame(0, [frame] { plat::Headless()->m_clock.Set(frame * 500 + 500); });
    }
    EXPECT_FLOAT_EQ(gOverheadMap.frameRate.Rate(), 2.0f);
}

// The switch's three lamps: at rest while it is off; while it is on, one lit by the tick's phase,
// which runs 2, 1, 0 with tick bit 4 clear and 0, 1, 2 with it set, and no lamp at all in the
// phases past either end (-1 and 3).
TEST_F(MapFrameTest, TheLampsFollowTheSwitchAndItsPhase) {
    struct Lamp {
        int32_t x, y; // a pixel of the inner rectangle; the outer shows at x + 5
        uint8_t rest[2], lit[2];
    };
    constexpr Lamp kBottom = {385, 430, {247, 246}, {249, 250}};
    constexpr Lamp kMiddle = {385, 416, {164, 168}, {184, 188}};
    constexpr Lamp kTop = {385, 405, {148, 152}, {152, 155}};
    struct Case {
        int32_t switchOn, tick;
        int32_t lit; // 0 bottom, 1 middle, 2 top, -1 none lit, -2 no lamp drawn
    } cases[] = {{0, 0, -1}, {0, 12, -1}, {1, 16, 0}, {1, 20, 1},  {1, 24, 2},
                 {1, 0, 2},  {1, 4, 1},   {1, 8, 0},  {1, 12, -2}, {1, 28, -2}};
    for (const Case& c : cases) {
        ClearBack();
        GameCard().Swap(false);
        ClearBack();
        gOverheadMap.switchState = c.switchOn;
        DrawMapFrame(c.tick);
        const Lamp* lamps[3] = {&kBottom, &kMiddle, &kTop};
        for (int32_t k = 0; k < 3; ++k) {
            const Lamp& l = *lamps[k];
            const uint8_t* colours = k == c.lit ? l.lit : l.rest;
            if (c.lit == -2) {
                EXPECT_EQ(Shown(l.x, l.y), 0) << "tick " << c.tick << " lamp " << k;
                EXPECT_EQ(Shown(l.x + 5, l.y), 0) << "tick " << c.tick << " lamp " << k;
            } else {
                EXPECT_TRUE(Shows(l.x, l.y, colours[1])) << "tick " << c.tick << " lamp " << k;
                EXPECT_TRUE(Shows(l.x + 5, l.y, colours[0])) << "tick " << c.tick << " lamp " << k;
            }
        }
    }
}

// A citadel's flag is its picture drawn one to one, centred on the citadel's map point, in its
// owner's colours; without a flag picture nothing is drawn there.
TEST_F(MapFrameTest, TheFlagIsItsPictureOneToOneInTheOwnersColoursOrNothing) {
    Citadel citadel;
    Citadel* table[1] = {&citadel};
    citadel.m_slotCount = 3;
    citadel.m_owner = &Side();
    SetMissionCitadels(table, 1);
    constexpr int32_t kX = 100, kY = 100, kWidth = 12, kHeight = 10;
    constexpr uint8_t kPole = 150, kFieldKey = 240, kEdgeKey = 241;
    constexpr uint8_t colours[4] = {201, 202, 203, 204};
    uint8_t kept[4];
    std::copy_n(Side().m_colours, 4, kept);
    std::copy_n(colours, 4, Side().m_colours);
    const auto picture = [&](int32_t x, int32_t row) -> uint8_t {
        return x < 2 ? kPole : row == 0 || row == kHeight - 1 ? kEdgeKey : kFieldKey;
    };
    for (const bool withFlag : {true, false}) {
        SCOPED_TRACE(withFlag ? "with a flag picture" : "without one");
        ResetCitadelPoints(1);
        gCitadelPoints[0] = CitadelPoint{kX, kY, 1};
        gMapParts.flag = FlagPicture{};
        if (withFlag) {
            gMapParts.flag.width = kWidth;
            gMapParts.flag.height = kHeight;
            for (int32_t row = 0; row < kHeight; ++row)
                for (int32_t x = 0; x < kWidth; ++x) gMapParts.flag.pixels.push_back(picture(x, row));
            gMapParts.flag.copy = gMapParts.flag.pixels;
        }
        DrawMapFrame(0);
        int32_t wrong = 0, owners = 0;
        for (int32_t y = kY - kHeight; y < kY + kHeight; ++y)
            for (int32_t x = kX - kWidth; x < kX + kWidth; ++x) {
                const int32_t col = x - (kX - kWidth / 2), row = y - (kY - kHeight / 2);
                const bool inside = col >= 0 && col < kWidth && row >= 0 && row < kHeight;
                uint8_t expected = 0; // the unexplored map
                if (withFlag && inside) {
                    const uint8_t p = picture(col, row);
                    expected = p == kFieldKey ? colours[0] : p == kEdgeKey ? colours[1] : p;
                }
                wrong += !Shows(x, y, expected);
                owners += Shows(x, y, colours[0]);
            }
        EXPECT_EQ(wrong, 0);
        if (!withFlag) {
            EXPECT_EQ(owners, 0) << "a stand-in for the missing flag";
        }
    }
    std::copy_n(kept, 4, Side().m_colours);
}

} // namespace
