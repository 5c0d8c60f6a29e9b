// The campaign map's working area and the technology screen's model view on a small game folder: the
// galaxy's fog and buttons, the system view's planets, flights and clicks, the mission panel's text,
// and the model view's turning, dragging and zooming.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "../../tools/datagen/BdmWriter.h"
#include "../../tools/datagen/PlanetGlobe.h"
#include "CampaignFixture.h"
#include "PlanetDiscs.h"
#include "RenderPoolsForTests.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Palettes.h"
#include "frame/TextLabel.h"
#include "frontend/CampaignMapWidgets.h"
#include "frontend/CanvasScene.h"
#include "frontend/GalaxyMap.h"
#include "frontend/MissionPanel.h"
#include "frontend/ModelView.h"
#include "frontend/SystemView.h"
#include "platform/display2d/Surface8.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/present/Presenter.h"
#include "render/AngleTables.h"
#include "render/MatrixStack.h"
#include "render/ModelArt.h"
#include "render/ModelMesh.h"

namespace {

constexpr uint8_t kModelColour = 77;
constexpr uint8_t kStripeColour = 60; // the first of a striped texture's colours, one a column
constexpr uint32_t kStartMs = 10000;

// The campaign's folder with the sample planet model and a model for the model view, a window, a
// dispatcher and the renderer's tables.
class CampaignViews : public CampaignFolder {
protected:
    // Solid colours let the tests find a model by counting its pixels, while the striped picture
    // gives column x the colour kStripeColour + x, so a pixel also tells which column of the
    // texture it came from. The planet's skin and its model are both made for kTestTextureSide.
    void AddPackEntries(PackWriter& pack) override {
        pack.Add("bitmaps\\grey.bmp", SolidBmp(8, 8, kModelColour));
        pack.Add(std::string("bitmaps\\") + planet_globe::kSkin,
                 SolidBmp(kTestTextureSide, kTestTextureSide, kModelColour));
        pack.Add("models\\alien.bdm", planet_globe::Binary(kTestTextureSide));
        pack.Add("bitmaps\\planettex\\stripes.bmp",
                 PatternBmp(kTestTextureSide, kTestTextureSide,
                            [](int32_t x, int32_t) { return kStripeColour + x; }));
        pack.Add("models\\tank.bdm", BdmWriter::PlainBox("grey.bmp", 60, 40, 90));
    }
    // The base class writes the folder first. A failed ASSERT here ends SetUp and skips the test's
    // body, but TearDown still runs.
    void SetUp() override {
        CampaignFolder::SetUp();
        plat::Presenter::Install(plat::Presenter::MakeHeadless());
        gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
        gDispatcher = new EventDispatcher;
        InitAngleTables();
        ASSERT_TRUE(StartRenderPools());
        InitMatrixStacks();
        CreateTransparentColorTable(); // as the game's start-up makes it
        Clock().Advance(kStartMs);
    }
    // The widgets go first, while the dispatcher and window they were created with still exist,
    // and each global pointer is cleared once its object is deleted.
    void TearDown() override {
        DestroyCampaignMapWidgets();
        StopRenderPools();
        delete gDispatcher;
        gDispatcher = nullptr;
        delete gAppWindow;
        gAppWindow = nullptr;
        plat::Presenter::Install(nullptr);
        CampaignFolder::TearDown();
    }
    static plat::VirtualClock& Clock() { return plat::Headless()->m_clock; }
    // Ticks the screen every 16 ms for a while.
    static void Run(uint32_t ms) {
        // Time passes in whole 16 ms ticks, rounded up: Run(50) makes 4 ticks and moves the clock
        // 64 ms, Run(100) makes 7 and moves it 112 ms. The clock is moved before each tick, so a
        // tick sees the new time.
        for (uint32_t t = 0; t < ms; t += 16) {
            Clock().Advance(16);
            gDispatcher->Tick();
        }
    }
    // The box leaves out its right and bottom edges; a negative right or bottom means the
    // surface's own edge, so the defaults count the whole surface.
    static int32_t CountPixels(const plat::Surface8& surface, uint8_t colour, int32_t left = 0,
                               int32_t top = 0, int32_t right = -1, int32_t bottom = -1) {
        if (right < 0) right = surface.Width();
        if (bottom < 0) bottom = surface.Height();
        int32_t n = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) n += surface.At(x, y) == colour;
        return n;
    }
};

TEST(GalaxyFog, TargetsFollowTheLastUnlockedSystemsColumnAndRow) {
    // The targets are multiples of 112, one more for each column uncovered. Systems 1 and 2 share
    // a column and so a target of 224, and with no system unlocked (-1) the fog still opens the
    // first column.
    struct Case {
        int32_t last, target;
    } cases[] = {{-1, 112}, {0, 112}, {1, 224}, {2, 224}, {3, 336}, {4, 448}, {6, 560}};
    for (const Case& c : cases) EXPECT_EQ(FogTargetFor(c.last), c.target) << c.last;
    int32_t x = 0, y = 0;
    SystemButtonPlace(0, &x, &y);
    // Both coordinates are packed into one number so that a single check covers them: system 0 at
    // (27, 310) gives 27310, and system 5 at (363, 358) gives 363358. The packing is unambiguous
    // while y stays below 1000.
    EXPECT_EQ(x * 1000 + y, 27 * 1000 + 310);
    SystemButtonPlace(5, &x, &y);
    EXPECT_EQ(x * 1000 + y, (27 + 224 + 112) * 1000 + 358);
}

TEST_F(CampaignViews, TheFogDrawsBackTwoPixelsEvery25MsAndTheNewSystemsAnswerOnArrival) {
    NewSampleCampaign();
    CreateCampaignMapWidgets();
    GalaxyMap& map = *gGalaxyMap;
    EXPECT_EQ(map.m_fogTarget, 112);
    EXPECT_EQ(map.m_state, kGalaxyDrawingBack); // a new campaign's fog starts closed
    // From 0 to 112 at 2 pixels a step is 56 steps. Even if each step had to wait for a second 16
    // ms tick, that would be 1792 ms, still within the 2000 run here.
    Run(2000);
    EXPECT_EQ(gCampaign->fogOffset, 112);
    EXPECT_EQ(map.m_state, kGalaxyIdle);
    EXPECT_EQ(map.m_fog->m_visibleRect.left, kGalaxyX + 112);
    EXPECT_EQ(map.m_buttons[0]->m_active, 1);
    EXPECT_EQ(map.m_buttons[0]->m_state, kStatePressed); // the current system's
    EXPECT_EQ(map.m_buttons[1]->m_active, 0);

    // Setting the flags does not move the fog by itself here; UpdateFogTarget works out the new
    // target from them. The later of the two systems gives 224.
    gCampaign->systems[1]->unlocked = gCampaign->systems[2]->unlocked = 1;
    map.Activate(); // active already: nothing more
    map.UpdateFogTarget();
    EXPECT_EQ(map.m_fogTarget, 224);
    EXPECT_EQ(map.m_state, kGalaxyDrawingBack);
    gDispatcher->Tick(); // the first step at once
    EXPECT_EQ(gCampaign->fogOffset, 114);
    // 24 ms is one short of a step, so the offset must stay at 114; the single millisecond that
    // follows completes the 25 and brings 116.
    Clock().Advance(24);
    gDispatcher->Tick();
    EXPECT_EQ(gCampaign->fogOffset, 114);
    Clock().Advance(1);
    gDispatcher->Tick();
    EXPECT_EQ(gCampaign->fogOffset, 116);
    // 53 steps of 2 pixels take the fog from 116 to 222, one step short of the target. The newly
    // unlocked systems must still be inactive there, which shows that arrival and not the
    // unlocking wakes their buttons.
    for (int32_t step = 0; step < 53; ++step) {
        Clock().Advance(25);
        gDispatcher->Tick();
    }
    EXPECT_EQ(gCampaign->fogOffset, 222);
    EXPECT_EQ(map.m_buttons[1]->m_active, 0);
    EXPECT_EQ(map.m_buttons[2]->m_active, 0);
    // The last step, 222 to 224, ends the movement and activates buttons 1 and 2 in the same tick.
    // Button 3 stays inactive, as its system was not unlocked.
    Clock().Advance(25);
    gDispatcher->Tick();
    EXPECT_EQ(gCampaign->fogOffset, 224);
    EXPECT_EQ(map.m_state, kGalaxyIdle);
    EXPECT_EQ(map.m_buttons[1]->m_active, 1);
    EXPECT_EQ(map.m_buttons[2]->m_active, 1);
    EXPECT_EQ(map.m_buttons[3]->m_active, 0);
}

TEST(MissionText, NamesTheMissionItsRewardAndPurchasesOrItsCompletion) {
    // The rewards stand on both sides of the thousands separator: 999 has none, 1000 and 12345 do.
    // A reward of 0 has its own text, and an empty description is replaced by a notice. The won
    // row also has a reward, a probe and a spy, so it shows that the completion line replaces all
    // the rest.
    struct Case {
        int32_t reward, probe, spy, won;
        const char* description;
        const char* text;
    } cases[] = {
        {0, 0, 0, 0, "Hold the pass.\n", "MISSION DESCRIPTION:\nHold the pass.\n\nREWARD:\n0000.\n"},
        {999, 0, 0, 0, "", "MISSION DESCRIPTION:\nNot available\n\nREWARD:\n999 credits\n\n"},
        {1000, 1, 0, 0, "x\n", "MISSION DESCRIPTION:\nx\n\nREWARD:\n1,000 credits\n\nTECH-PROBE ACTIVE:\n"},
        {12345, 1, 1, 0, "x\n",
         "MISSION DESCRIPTION:\nx\n\nREWARD:\n12,345 credits\n\nTECH-PROBE ACTIVE:\nSPY SENT:\n"},
        {1000, 1, 1, 1, "x\n", "  MISSION COMPLETED\n"},
    };
    for (const Case& c : cases) {
        const float centre[3] = {0, 0, 0};
        // A fresh planet for each case keeps one row's purchases from showing in the next. It is
        // built without a model, as the text is made from its plain fields.
        Planet planet(nullptr, centre, 0, 0, 0, 0, 1, 1000);
        planet.reward = c.reward;
        planet.probeActive = c.probe;
        planet.spy.sent = c.spy;
        planet.won = c.won;
        planet.description = c.description;
        char text[512];
        BuildMissionText(planet, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.reward;
    }
}

TEST_F(CampaignViews, ThePanelShowsTheFistForAWonPlanetAndTheTextOtherwise) {
    NewSampleCampaign();
    CreateCampaignMapWidgets();
    MissionPanel& panel = *gMissionPanel;
    EXPECT_STREQ(panel.m_nameLabel->Text(), gCampaign->GetPlanet(0, 1)->name);
    ASSERT_NE(panel.m_textItem, nullptr);
    // The panel holds both the list and the fist all the time and hides the one not wanted by
    // placing it left of the screen, so a negative left edge means hidden.
    EXPECT_EQ(panel.m_list->m_rect.left, 26);
    EXPECT_LT(panel.m_fist->m_rect.left, 0);
    // The win is recorded in the campaign before Refresh, which then swaps the two: the fist comes
    // to (25, 47) and the list leaves the screen.
    gCampaign->MarkPlanetWon(0, 1);
    panel.Refresh();
    EXPECT_EQ(panel.m_fist->m_rect.left * 1000 + panel.m_fist->m_rect.top, 25 * 1000 + 47);
    EXPECT_LT(panel.m_list->m_rect.left, 0);
}

TEST_F(CampaignViews, TheSystemViewDrawsThePlanetsAndAClickPicksTheHighestPlanetHit) {
    NewSampleCampaign();
    CreateCampaignMapWidgets();
    SystemView& view = *gSystemView;
    Run(100);
    const plat::Surface8& canvas = *view.m_canvas->m_surface;
    // Whatever is not the canvas's clear colour was drawn, so this counts the planets' pixels
    // without knowing their colours.
    const int32_t drawn = canvas.Width() * canvas.Height() - CountPixels(canvas, kCanvasClear);
    EXPECT_GT(drawn, 100);
    EXPECT_GT(CountPixels(canvas, kTestTextureColour), 0); // the planets wear their textures

    // Three planets at one place: the last one is taken; with it moved away, the one before.
    StarSystem& system = *gCampaign->systems[0];
    ASSERT_EQ(system.planets.size(), 4u);
    // Column 3 of a model matrix holds its position. Copying just that column puts planets 2 and 3
    // where planet 1 is and leaves their rotation as it was.
    for (size_t j = 2; j < 4; ++j)
        for (int32_t r = 0; r < 3; ++r)
            system.planets[j]->model->m_modelMatrix.m[r][3] = system.planets[1]->model->m_modelMatrix.m[r][3];
    // The projection below is done outside the view's own drawing, so the camera and the canvas
    // scene are set up here first, in the view's size, to make the projected point agree with what
    // the view shows.
    view.m_camera.Rebuild();
    BeginCanvasScene(kSystemViewWidth, kSystemViewHeight);
    const Matrix34& m = system.planets[1]->model->m_modelMatrix;
    const float centre[3] = {m.m[0][3], m.m[1][3], m.m[2][3]};
    float at[3];
    ASSERT_TRUE(ProjectCanvasPoint(centre, at));
    // The projected point is relative to the canvas, while the mouse is routed in screen
    // coordinates, hence the view's corner is added.
    const int32_t x = kSystemViewX + static_cast<int32_t>(at[0]),
                  y = kSystemViewY + static_cast<int32_t>(at[1]);
    gDispatcher->RouteMouse(kEventButtonDown, x, y, 0);
    EXPECT_EQ(gCampaign->currentPlanet, 3);
    // Planet 3 is moved far off along y, so the same click now passes it and must find planet 2,
    // the next highest of those still at that place.
    system.planets[3]->model->m_modelMatrix.m[1][3] += 1.0e5f;
    gDispatcher->RouteMouse(kEventButtonDown, x, y, 0);
    EXPECT_EQ(gCampaign->currentPlanet, 2);
    gDispatcher->RouteMouse(kEventButtonDown, kSystemViewX + 1, kSystemViewY + 1, 0); // nothing there
    EXPECT_EQ(gCampaign->currentPlanet, 2);
}

// Each planet of the current system drawn whole: inside its drawn disc no pixel is left empty. Seen
// near, its texture is laid on it: more than one of the texture's stripes shows.
constexpr int32_t kStripes = kTestTextureSide; // the striped texture's columns
// The discs are checked from index 1, so entry 0 is left out. A fatal failure while collecting the
// pixels ends this helper only, and the calling test goes on to its next view.
void ExpectPlanetsWhole(SystemView& view, bool near, const std::string& when) {
    std::vector<std::vector<uint8_t>> discs;
    ASSERT_NO_FATAL_FAILURE(PlanetDiscPixels(view, &discs));
    for (size_t j = 1; j < discs.size(); ++j) {
        const std::vector<uint8_t>& disc = discs[j];
        const auto inside = static_cast<int32_t>(disc.size());
        const auto empty = std::count(disc.begin(), disc.end(), kCanvasClear);
        // One flag for each stripe, set by colour: a pixel of colour kStripeColour + 3 sets
        // stripes[3]. Other colours set none.
        bool stripes[kStripes] = {};
        for (const uint8_t p : disc)
            if (p >= kStripeColour && p < kStripeColour + kStripes) stripes[p - kStripeColour] = true;
        EXPECT_GT(inside, 0) << when << ", planet " << j;
        EXPECT_EQ(empty, 0) << when << ", planet " << j << ": of " << inside << " pixels";
        if (near) {
            // A disc filled with a single colour would pass the check for empty pixels, so at
            // least two stripes are required as a sign that the texture is really spread over the
            // planet.
            EXPECT_GE(std::count(stripes, stripes + kStripes, true), 2) << when << ", planet " << j;
        }
    }
}

// What a mesh's work slots held before its first draw, as a heap that has served before leaves them.
void LeaveOldValuesInTheWorkSlots() {
    // A huge negative, a subnormal, zero, one and a large value are dealt out in turn, so vertices
    // 0 and 5 both get the first. A draw that read w before computing it would then go wrong in
    // visible ways instead of passing on memory that happened to be zero.
    constexpr float kOld[] = {-1.7e38f, 4.6e-41f, 0.0f, 1.0f, 3.0e5f};
    // The walk starts at each planet's top node and passes through its whole tree; nodes without a
    // mesh hold no vertices and are skipped.
    for (const auto& planet : gCampaign->GetSystem(gCampaign->currentSystem)->planets)
        for (ModelArt* node = planet->model; node; node = NextInWalk(node, planet->model))
            if (ModelMesh* mesh = node->m_mesh)
                for (int32_t i = 0; i < mesh->m_vertexCount; ++i)
                    mesh->m_work[i].w = kOld[i % std::size(kOld)];
}

TEST_F(CampaignViews, EveryPlanetDrawsWholeInItsTextureNearAndFar) {
    // Every planet in a texture of eight stripes, one colour each.
    WriteSampleConfig();
    // The sample configuration is read back and only its list of textures is exchanged, so the
    // other settings stay as the sample has them. If the three sample names were not found,
    // replace would throw and the test would fail rather than run with the old textures.
    std::ifstream in(Host("fonts/campaign.cfg"));
    std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string stripes;
    for (int32_t i = 0; i < kCampaignLevelCount; ++i) stripes += "stripes\n";
    const std::string sample = "alien0\nrock\nice\n";
    config.replace(config.find(sample), sample.size(), stripes);
    Write("fonts/campaign.cfg", config);
    // The changed file has to be loaded before NewCampaign, so that the planets are built with the
    // striped textures.
    ASSERT_EQ(LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount), 1);
    NewCampaign();
    CreateCampaignMapWidgets();
    SystemView& view = *gSystemView;
    // This needs the planets' meshes to exist, and must come before the first tick below, where
    // they are drawn.
    LeaveOldValuesInTheWorkSlots();
    // Frame after frame while the planets turn, from the near view.
    for (int32_t frame = 0; frame < 6; ++frame) {
        Run(16);
        ExpectPlanetsWhole(view, true, "near view, frame " + std::to_string(frame));
    }
    // From where the fly-in starts, the farthest the planets are seen.
    view.m_camera.Set(-390.0f, 490.0f, -4497.5f, 90, 148, 0);
    // Rendered directly and not through Run, so that no tick moves the camera from the place just
    // set. The stripes are not asked for at this distance, only that the discs have no holes.
    view.Render();
    ExpectPlanetsWhole(view, false, "fly-in's start");
}

TEST_F(CampaignViews, ChangingSystemFliesOutThenInAndASecondChoiceSwitchesAtOnce) {
    NewSampleCampaign();
    CreateCampaignMapWidgets();
    SystemView& view = *gSystemView;
    Run(50);
    // Set to something other than 1, so that the return to planet 1 on arriving in the new system
    // can be seen.
    gCampaign->currentPlanet = 2;
    view.SelectSystem(1);
    EXPECT_EQ(view.m_state, kCameraGliding);
    // The switch is pinned between two times: after 49 ticks (784 ms) the old system is still
    // current, and two ticks later (816 ms) the new one is.
    Run(784);
    EXPECT_EQ(gCampaign->currentSystem, 0);
    EXPECT_EQ(gGalaxyMap->m_buttons[0]->m_state, kStatePressed);
    Run(32);
    EXPECT_EQ(gCampaign->currentSystem, 1);
    EXPECT_EQ(gCampaign->currentPlanet, 1);
    EXPECT_STREQ(gMissionPanel->m_nameLabel->Text(), gCampaign->GetPlanet(1, 1)->name);
    // The galaxy's pressed button is the system flown to.
    EXPECT_EQ(gGalaxyMap->m_buttons[1]->m_state, kStatePressed);
    EXPECT_NE(gGalaxyMap->m_buttons[0]->m_state, kStatePressed);
    EXPECT_EQ(view.m_state, kCameraGliding); // flying in
    Run(400);
    EXPECT_EQ(view.m_state, kCameraAtRest);
    EXPECT_FLOAT_EQ(view.m_camera.m_eye[2], -1285.0f);

    // The final system, chosen while flying to another: at once, seen by the standard camera.
    view.SelectSystem(2);
    // This leaves the flight to system 2 under way, well before its switch, so the next choice
    // meets a camera that is still gliding.
    Run(100);
    view.SelectSystem(6);
    EXPECT_EQ(gCampaign->currentSystem, 6);
    EXPECT_EQ(gGalaxyMap->m_buttons[6]->m_state, kStatePressed);
    EXPECT_NE(gGalaxyMap->m_buttons[1]->m_state, kStatePressed);
    EXPECT_EQ(view.m_state, kCameraAtRest);
    EXPECT_EQ(view.m_pendingSystem, -1);
    EXPECT_FLOAT_EQ(view.m_camera.m_eye[0], -390.0f);
    EXPECT_EQ(view.m_camera.m_yaw, 90);
    // Long enough for the dropped flight to have reached its switch, about 800 ms after it began;
    // system 2 must not replace system 6 afterwards.
    Run(1000);
    EXPECT_EQ(gCampaign->currentSystem, 6);
}

TEST_F(CampaignViews, OnlyAnOrdinarySystemAtRestShowsTheSelectionBox) {
    NewSampleCampaign();
    CreateCampaignMapWidgets();
    SystemView& view = *gSystemView;
    plat::Surface8& back = *GetBackSurface();
    // Clears the back surface, draws only the system view and counts colour 47 within the view's
    // own rectangle, so nothing from an earlier drawing can be counted.
    auto boxPixels = [&] {
        back.Fill(nullptr, 0);
        const ScreenBox clip = view.m_rect;
        view.Draw(&back, 0, 0, &clip);
        return CountPixels(back, 47, view.m_rect.left, view.m_rect.top, view.m_rect.right,
                           view.m_rect.bottom);
    };
    Run(100);
    EXPECT_GT(boxPixels(), 0);
    // Chosen from rest, system 6 is flown to, unlike a choice made in mid-flight, which switches
    // at once. The box has to be gone before the first tick of the flight.
    view.SelectSystem(6);
    EXPECT_EQ(boxPixels(), 0); // flying
    Run(1400);
    ASSERT_EQ(gCampaign->currentSystem, 6);
    EXPECT_EQ(view.m_state, kCameraAtRest);
    // The camera is at rest again, so it is the system itself and not the movement that keeps the
    // box away here.
    EXPECT_EQ(boxPixels(), 0);
}

class ModelViewTest : public CampaignViews {
protected:
    void SetUp() override {
        CampaignViews::SetUp();
        // The view is created after the base fixture has set up the window, dispatcher and render
        // tables, and is deleted before the base fixture takes them down.
        m_view = new ModelView(226, 164);
        m_view->MoveTo(48, 268, 3);
        m_view->Show();
    }
    void TearDown() override {
        delete m_view;
        CampaignViews::TearDown();
    }
    // The model's bounding radius: its farthest vertex from the model's origin.
    float Radius() const {
        // Worked out from the mesh's vertices, stored as x, y, z in a row, so the tests compare
        // the camera's distance with a figure not taken from the view. Without a model or mesh it
        // is 0.
        float farthest = 0.0f;
        const ModelMesh* mesh = m_view->m_model ? m_view->m_model->m_mesh : nullptr;
        for (int32_t i = 0; mesh && i < mesh->m_vertexCount; ++i) {
            const float* v = mesh->m_vertices + 3 * i;
            farthest = std::max(farthest, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        }
        return farthest;
    }
    ModelView* m_view = nullptr;
};

TEST_F(ModelViewTest, ANewModelTurnsSlowlyFromItsDistanceAndNoModelDrawsNothing) {
    ScreenBox clip{0, 0, 640, 480};
    EXPECT_EQ(m_view->Draw(GetBackSurface(), 0, 0, &clip), 0);
    Run(100); // nothing to tick
    ASSERT_EQ(m_view->LoadModel("models\\tank.bdm"), 1);
    EXPECT_EQ(m_view->m_yawSpeed, kModelTurnSpeed);
    EXPECT_FLOAT_EQ(m_view->m_camera.m_eye[2], 2.8f * Radius());
    // A copy of the whole matrix, compared byte by byte after a tick: any difference means that
    // the model has turned.
    const Matrix34 before = m_view->m_model->m_modelMatrix;
    Run(16);
    EXPECT_NE(std::memcmp(&before, &m_view->m_model->m_modelMatrix, sizeof before), 0);
    const plat::Surface8& canvas = *m_view->m_canvas->m_surface;
    EXPECT_GT(CountPixels(canvas, kModelColour), 0);
    EXPECT_EQ(m_view->Draw(GetBackSurface(), 0, 0, &clip), 1);

    m_view->m_outline = 1;
    Run(16);
    const int32_t edges = CountPixels(canvas, kModelOutlineColour);
    EXPECT_GT(edges, 0);
    // The outline colour and the clear colour together make up the whole canvas, so no textured
    // pixel is left when only the edges are drawn.
    EXPECT_EQ(edges + CountPixels(canvas, kCanvasClear), canvas.Width() * canvas.Height());

    // A failed load also gives up the tank shown before: the view then draws nothing, as when it
    // was new.
    EXPECT_EQ(m_view->LoadModel("models\\missing.bdm"), 0);
    EXPECT_EQ(m_view->Draw(GetBackSurface(), 0, 0, &clip), 0);
}

TEST_F(ModelViewTest, AStillClickStopsTheTurnAndAQuickDragLeavesItTurning) {
    ASSERT_EQ(m_view->LoadModel("models\\tank.bdm"), 1);
    EventDispatcher* screen = gDispatcher;
    // Static, so that the button's handler can count without capturing anything, which its
    // conversion to a plain function pointer requires. It is set to 0 separately because a static
    // keeps its value if the test is repeated in one process.
    static int32_t pressed = 0;
    pressed = 0;
    BitmapButton other(
        -1, static_cast<Picture*>(nullptr), nullptr, nullptr, nullptr, nullptr, 0,
        [](BitmapButton*, int32_t, int32_t) -> int32_t { return ++pressed; }, 0, nullptr);
    other.m_rect = ScreenBox{0, 0, 40, 40};
    other.Activate();

    gDispatcher->RouteMouse(kEventButtonDown, 100, 300, 0);
    // While the button is held, the drag puts a dispatcher of its own in gDispatcher, and the
    // release puts the screen's back. That is why the press at (10, 10), inside the other button,
    // does not reach it.
    EXPECT_NE(gDispatcher, screen);
    gDispatcher->RouteMouse(kEventButtonDown, 10, 10, 0); // the drag hears nothing else
    EXPECT_EQ(pressed, 0);
    Run(50);
    gDispatcher->RouteMouse(kEventButtonUp, 100, 300, 0);
    EXPECT_EQ(gDispatcher, screen);
    EXPECT_EQ(m_view->m_yawSpeed, 0);
    Matrix34 before = m_view->m_model->m_modelMatrix;
    Run(50);
    EXPECT_EQ(std::memcmp(&before, &m_view->m_model->m_modelMatrix, sizeof before), 0);

    // A flick: 10 pixels right within one sample.
    Clock().Advance(30);
    gDispatcher->RouteMouse(kEventButtonDown, 100, 300, 0);
    gDispatcher->RouteMouse(kEventMouseMove, 110, 300, 0);
    // One tick 5 ms after the move takes in the 10 pixels, and the release at the same point adds
    // none. The drag leaves a turning speed of 20, which must hold after the button is up.
    Clock().Advance(5);
    gDispatcher->Tick();
    gDispatcher->RouteMouse(kEventButtonUp, 110, 300, 0);
    EXPECT_EQ(m_view->m_yawSpeed, 20);
    before = m_view->m_model->m_modelMatrix;
    Run(50);
    EXPECT_NE(std::memcmp(&before, &m_view->m_model->m_modelMatrix, sizeof before), 0);
    EXPECT_EQ(m_view->m_yawSpeed, 20);

    gDispatcher->RouteMouse(kEventButtonDown, 10, 10, 0); // the screen answers again
    EXPECT_EQ(pressed, 1);
}

TEST_F(ModelViewTest, ARightPressAnywhereZoomsBetweenTwoAndTenRadii) {
    ASSERT_EQ(m_view->LoadModel("models\\tank.bdm"), 1);
    constexpr uint32_t kRightDown = 516, kRightUp = 517;
    // The pointer moves 7 pixels in each of 60 steps, 420 in all: down from 10 to 430, then up
    // from 470 to 50, so it stays on a screen 480 high. Downward moves the camera away, upward
    // brings it near, and the second pass starts from the distance the first one reached.
    for (int32_t direction : {1, -1}) {
        const int32_t startY = direction > 0 ? 10 : 470;
        gDispatcher->RouteMouse(kRightDown, 600, startY, 0); // far from the view
        ASSERT_EQ(m_view->m_zooming, 1);
        float lowest = 1e9f, highest = 0;
        for (int32_t step = 1; step <= 60; ++step) {
            gDispatcher->RouteMouse(kEventMouseMove, 600, startY + direction * step * 7, 0);
            Clock().Advance(30);
            gDispatcher->Tick();
            lowest = std::min(lowest, m_view->m_camera.m_eye[2]);
            highest = std::max(highest, m_view->m_camera.m_eye[2]);
        }
        gDispatcher->RouteMouse(kRightUp, 600, startY, 0);
        EXPECT_EQ(m_view->m_zooming, 0);
        EXPECT_EQ(m_view->m_zoomSpeed, 0.0f);
        EXPECT_EQ(m_view->m_yawSpeed, 0); // the turn stays stopped
        EXPECT_GE(lowest, 2.0f * Radius()) << direction;
        EXPECT_LE(highest, 10.0f * Radius()) << direction;
        // The limits alone would also hold if the camera did not move, since it starts at 2.8
        // radii. These checks require each pass to come close to its own limit.
        if (direction > 0)
            EXPECT_GT(highest, 9.0f * Radius());
        else
            EXPECT_LT(lowest, 3.0f * Radius());
    }
}

} // namespace
