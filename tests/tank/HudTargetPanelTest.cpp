// The target panel as a mission draws it: the target's id picture at the panel's place and the name
// of its kind under the level, each picture of its own colour so that a wrong one shows.
#include <algorithm>
#include <string>
#include <vector>

#include "HudPanelFixture.h"
#include "TestPack.h"
#include "objects/Scenery.h"
#include "render/GlideBlits.h"
#include "render/TextureManager.h"
#include "tank/HudBitmaps.h"
#include "tank/HudTarget.h"
#include "world/PrototypeModels.h"

namespace {

// Something standing in the world with a kind and an id.
class Thing : public BasicObject {
public:
    Thing(int32_t id, uint8_t kind) {
        m_id = id;
        m_kind = kind;
        m_flags = kFlagUnit;
    }
};

class TargetPanelTest : public HudPanelTest {
protected:
    void SetUp() override {
        HudPanelTest::SetUp();
        PackWriter pack;
        for (int32_t i = 0; i < kIdPictureCount; ++i)
            pack.Add(kIdPictureFiles[i], SolidBmp(kSide, kSide, static_cast<uint8_t>(kFirstColour + i)));
        OpenPackIn(m_folder.Path(), pack);
        LoadHudBitmaps();
        // The pictures go to the card through a tile in its texture memory.
        GameCard().Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));
        ASSERT_EQ(InitTextureManager(), 1);
        ASSERT_EQ(LoadScreenTileTextures(), 1);
    }
    void TearDown() override {
        ResetTargetLock();
        FreeHudBitmaps();
        FreeTextureManager();
        OpenResourcePackAt(nullptr);
        HudPanelTest::TearDown();
    }
    // The back buffer's pixel in the middle of the panel's picture.
    static uint16_t PictureMiddle() {
        return Back(gHudLayout.idPicture.x + kSide / 2, gHudLayout.idPicture.y + kSide / 2);
    }
    // Where the kind's name stands, as a mask of inked pixels: below the level and its side bar,
    // above the side's name.
    static std::vector<bool> NameInk() {
        std::vector<bool> ink;
        const int32_t px = gHudLayout.idPicture.x, py = gHudLayout.idPicture.y;
        for (int32_t y = py + 18; y <= py + 26; ++y)
            for (int32_t x = px; x < px + 70; ++x) ink.push_back(Back(x, y) != 0);
        return ink;
    }

    static constexpr int32_t kSide = 16;
    static constexpr int32_t kFirstColour = 40;
    TempFolder m_folder{"targetpanel"};
};

TEST_F(TargetPanelTest, ThePanelShowsTheTargetsPictureAndNamesItsKind) {
    const float extents[3] = {100.0f, 100.0f, 100.0f};
    Thing tank(0x41, kKindAITank);
    Thing energy(0x42, kKindEnergyBuilding);
    Scenery powerPlant(extents, 100.0f, nullptr, 0, PointList{}, PointList{}, nullptr, 3);
    powerPlant.m_id = 0x43;
    struct Case {
        BasicObject* target;
        int32_t picture;
        const char* name;
    };
    const Case cases[] = {{&tank, kIdTank, "tank"},
                          {&energy, kIdEnergy, "enrg blg"},
                          {&powerPlant, kIdPowerPlant, "powerplant"}};
    const int32_t px = gHudLayout.idPicture.x, py = gHudLayout.idPicture.y;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearBack();
        DrawHudSprite(IdPicture(c.picture), px, py);
        const uint16_t picture = PictureMiddle();
        ClearBack();
        PrintTextAt(px + 3, py + 20, "%s", c.name);
        const std::vector<bool> name = NameInk();
        ASSERT_NE(std::count(name.begin(), name.end(), true), 0);

        LockTargetOn(c.target);
        ClearBack();
        DrawTargetPicture();
        EXPECT_NE(PictureMiddle(), 0);
        EXPECT_EQ(PictureMiddle(), picture);
        ClearBack();
        DrawTargetLabels();
        EXPECT_EQ(NameInk(), name);
    }
    // Each picture and each name is told apart from the others.
    ClearBack();
    DrawHudSprite(IdPicture(kIdTank), px, py);
    const uint16_t tankPicture = PictureMiddle();
    ClearBack();
    DrawHudSprite(IdPicture(kIdEnergy), px, py);
    EXPECT_NE(PictureMiddle(), tankPicture);

    // Without a target the panel stays empty.
    LockTargetOn(nullptr);
    ClearBack();
    DrawTargetPicture();
    DrawTargetLabels();
    EXPECT_EQ(InkIn(px, py, px + 70, py + 40), 0);
}

} // namespace
