// The earlier build's campaign map: its planets, read from the text model among its media, wear their
// planet textures, and the mission panel's text box leaves the map's writing beside it whole.
#include <algorithm>
#include <string>
#include <vector>

#include "../../tools/datagen/PlanetGlobe.h"
#include "frame/AppWindow.h"
#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"
#include "frame/Palettes.h"
#include "frontend/CampaignFixture.h"
#include "frontend/CampaignMapWidgets.h"
#include "frontend/CampaignRoads.h"
#include "frontend/CanvasScene.h"
#include "frontend/MissionPanel.h"
#include "frontend/PlanetDiscs.h"
#include "frontend/SystemView.h"
#include "frontend/WonPlanetOnReturn.h"
#include "platform/display2d/Surface8.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/present/Presenter.h"
#include "platform/window/Window.h"
#include "render/AngleTables.h"
#include "render/MatrixStack.h"
#include "render/ModelArt.h"
#include "render/RenderPools.h"

namespace {

constexpr uint8_t kSkinColour = 77;
constexpr uint8_t kBlack = 0;

// The campaign's folder with the planet's text model among the earlier build's media, a window, a
// dispatcher and the renderer's tables.
class CampaignPlanetsPyxen : public CampaignFolder {
protected:
    void AddPackEntries(PackWriter& pack) override {
        pack.Add(std::string("bitmaps\\") + planet_globe::kSkin,
                 SolidBmp(kTestTextureSide, kTestTextureSide, kSkinColour));
    }
    void SetUp() override {
        CampaignFolder::SetUp();
        plat::Presenter::Install(plat::Presenter::MakeHeadless());
        gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
        gDispatcher = new EventDispatcher;
        InitAngleTables();
        ASSERT_EQ(InitRenderPools(), 1);
        InitMatrixStacks();
        CreateTransparentColorTable();
        plat::Headless()->m_clock.Advance(10000);
        std::filesystem::create_directories(Host("media/models"));
        Write("media/models/alien.sdf", planet_globe::Text());
        WriteSampleConfig();
        std::filesystem::copy_file(Host("fonts/campaign.cfg"), Host("media/campaign.cfg"));
    }
    void TearDown() override {
        DestroyCampaignMapWidgets();
        FreeRenderPools();
        delete gDispatcher;
        gDispatcher = nullptr;
        delete gAppWindow;
        gAppWindow = nullptr;
        plat::Presenter::Install(nullptr);
        CampaignFolder::TearDown();
    }
};

TEST_F(CampaignPlanetsPyxen, ThePlanetsWearTheirTexturesNotBlack) {
    plat::CrtSrand(7);
    ASSERT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);
    NewCampaign();
    ASSERT_NE(gCampaign, nullptr);
    CreateCampaignMapWidgets();
    SystemView& view = *gSystemView;
    // Three frames: the conquest flags are first painted into the textures at the seventh.
    for (int32_t frame = 0; frame < 3; ++frame) {
        plat::Headless()->m_clock.Advance(16);
        gDispatcher->Tick();
    }
    const StarSystem& system = *gCampaign->GetSystem(gCampaign->currentSystem);
    ASSERT_GT(system.planets.size(), 1u);
    for (size_t j = 1; j < system.planets.size(); ++j)
        ASSERT_NE(system.planets[j]->model, nullptr) << "the text model did not load";
    std::vector<std::vector<uint8_t>> discs;
    ASSERT_NO_FATAL_FAILURE(PlanetDiscPixels(view, &discs));
    for (size_t j = 1; j < discs.size(); ++j) {
        const std::vector<uint8_t>& disc = discs[j];
        const auto inside = static_cast<int32_t>(disc.size());
        const auto textured = std::count(disc.begin(), disc.end(), kTestTextureColour);
        const auto black = std::count(disc.begin(), disc.end(), kBlack);
        EXPECT_GT(inside, 0) << "planet " << j;
        EXPECT_GT(textured, inside / 2) << "planet " << j << ": of " << inside << " pixels";
        EXPECT_EQ(black, 0) << "planet " << j << ": of " << inside << " pixels";
    }
}

// The map's writing in the mission panel's corner of the screen (above its launch button; the
// sample's CREDITS caption), each pixel as the background picture has it, shows in the frame: no
// control of the panel covers it.
constexpr uint8_t kSampleWriting = 253;
constexpr int32_t kCornerLeft = 24, kCornerTop = 24, kCornerRight = 357, kCornerBottom = 120;
constexpr uint32_t kMapSettled = 2500;

TEST_F(CampaignRoads, PyxenMapWritingBesideTheMissionTextShowsWhole) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    int32_t writing = 0, covered = 0;
    h->At(kMapSettled, [&] {
        ASSERT_NE(gMissionPanel, nullptr);
        int32_t w = 0, hgt = 0;
        uint8_t* picture = nullptr;
        ASSERT_EQ(ReadBmpImage(&w, &hgt, &picture, "media\\dibs\\campaign\\campaign.bmp"), 1);
        plat::Surface8* screen = GetPrimarySurface();
        ASSERT_NE(screen, nullptr);
        for (int32_t y = kCornerTop; y < kCornerBottom && y < hgt; ++y)
            for (int32_t x = kCornerLeft; x < kCornerRight && x < w; ++x) {
                // The file keeps its rows bottom first.
                if (picture[static_cast<size_t>(hgt - 1 - y) * w + x] != kSampleWriting) continue;
                ++writing;
                covered += screen->At(x, y) != kSampleWriting;
            }
        GameFree(picture);
        plat::GameWindow().PostQuit(0);
    });
    Run({"gotocampaign.lfl"});
    EndRun();
    EXPECT_GT(writing, 0);
    EXPECT_EQ(covered, 0) << "of " << writing << " pixels";
}

// Back from a won mission, the map shows the won planet's panel whole, as when it is chosen again.
TEST_F(CampaignRoads, PyxenBackFromAWonMissionThePanelShowsThePlanetWhole) {
    if (!UseFixtureCopy()) GTEST_SKIP() << "no generated fixtures";
    const WonPlanetFrames frames = WonPlanetOnReturn(*this, "pyxen-won-planet");
    EXPECT_EQ(frames.won, 1);
    EXPECT_EQ(frames.differ, 0);
}

} // namespace
