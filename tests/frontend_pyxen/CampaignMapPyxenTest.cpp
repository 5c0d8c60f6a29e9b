// The earlier build's campaign map: its planets, read from the text model among its media, wear their
// planet textures, and the mission panel's text box leaves the map's writing beside it whole.
#include <cmath>
#include <string>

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
#include "frontend/SystemView.h"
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
constexpr float kInsideRim = 0.8f; // of a planet's drawn radius: inside the globe's faces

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
    const plat::Surface8& canvas = *view.m_canvas->m_surface;
    view.m_camera.Rebuild();
    BeginCanvasScene(canvas.Width(), canvas.Height());
    const StarSystem& system = *gCampaign->GetSystem(gCampaign->currentSystem);
    ASSERT_GT(system.planets.size(), 1u);
    for (size_t j = 1; j < system.planets.size(); ++j) {
        const ModelArt* model = system.planets[j]->model;
        ASSERT_NE(model, nullptr) << "the text model did not load";
        const Matrix34& m = model->m_modelMatrix;
        const float centre[3] = {m.m[0][3], m.m[1][3], m.m[2][3]};
        const float rim[3] = {centre[0] + ModelRadius(model), centre[1], centre[2]};
        float c[3], e[3];
        ASSERT_TRUE(ProjectCanvasPoint(centre, c) && ProjectCanvasPoint(rim, e));
        const float r = kInsideRim * std::hypot(e[0] - c[0], e[1] - c[1]);
        int32_t inside = 0, textured = 0, black = 0;
        for (int32_t y = 0; y < canvas.Height(); ++y)
            for (int32_t x = 0; x < canvas.Width(); ++x) {
                if (std::hypot(static_cast<float>(x) - c[0], static_cast<float>(y) - c[1]) >= r) continue;
                ++inside;
                textured += canvas.At(x, y) == kTestTextureColour;
                black += canvas.At(x, y) == kBlack;
            }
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

} // namespace
