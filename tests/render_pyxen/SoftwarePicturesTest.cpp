// What the earlier build's drawables look like through the software rasterizer, each kept as an 8-bit
// picture (golden/) and a fingerprint: the sample models in their sides' shading, an animated sequence
// sprite at each of its frames, a particle spray, and a glow through the frame drawer.
// HALVOREN_UPDATE_GOLDEN=1 writes the pictures anew, to be looked at before they are kept. The models
// and the sequence come from the generated fixtures (skipped without them).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "GoldenPicture.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/SineTable.h"
#include "objects/ParticleSet.h"
#include "objects/ParticleSpray.h"
#include "objects/SequenceArt.h"
#include "platform/display2d/Display2D.h"
#include "render/AngleTables.h"
#include "render/DLights.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/Rasterizer.h"
#include "render/RenderPools.h"
#include "render/SdfParser.h"
#include "render/Sequence.h"
#include "render/Shadow.h"
#include "render/SideShading.h"
#include "render/SoftFrameBuffer.h"
#include "render/Sprite3D.h"
#include "render/Terrain.h"
#include "render/ViewMatrix.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr uint8_t kGround = 0x58;

constexpr uint64_t kModelsHash = 14507073504287507354ull;
constexpr uint64_t kSequenceHash = 9522929514120390483ull;
constexpr uint64_t kParticlesHash = 16426212010313451967ull;
constexpr uint64_t kGlowHash = 12552522159711359160ull;

fs::path Fixtures() {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    return folder ? fs::path(folder) : fs::path();
}

// The view of the software scene over flat ground, read from the fixtures folder (the earlier build
// reads every file loose from the game's folder).
class SoftwarePictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (Fixtures().empty() || !fs::exists(Fixtures() / "models2" / "oddtexmdl.sdf"))
            GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
        m_keep = fs::current_path();
        fs::current_path(Fixtures());
        InitSineTable();
        InitAngleTables();
        ASSERT_EQ(InitRenderPools(), 1);
        ResetRenderPools();
        ASSERT_EQ(InitShadow(), 1);
        ASSERT_TRUE(NewTerrainGrid());
        CreateTranslucencyTable();
        CreateTransparentColorTable();
        const uint8_t sides[kShadingSides][4] = {
            {0, 0, 0x24, 0x28}, {0, 0, 0x64, 0x68}, {}, {}, {0, 0, 0xA4, 0xA8}, {}};
        BuildSideShading(sides, kShadingSides);
        m_savedTables = CurrentRasterTables();
        RasterTables tables = m_savedTables;
        tables.translucency = &gTranslucencyBlock[0][0];
        SetRasterTables(tables);
        gHalfFieldOfView = 30.0f;
        gViewDistance = 16000;
        gFogStart = 100000;
        SetViewProjection(&gViewWindow, 320, 240, kWidth, kHeight, 0, kHeight, 0, kWidth);
        const float eye[3] = {4000.0f, 900.0f, 3000.0f};
        BuildViewMatrix(&gViewMatrix, eye, 0, 120, 0);
        ResetShadowLists();
        ResetModelBitmapCache();
        gObjectPolygonList = nullptr;
        m_ready = true;
    }
    void TearDown() override {
        if (!m_ready) return;
        gObjectPolygonList = nullptr;
        FreeModelBitmapCache();
        SetRasterTables(m_savedTables);
        FreeTerrainGrid();
        FreeShadow();
        FreeRenderPools();
        fs::current_path(m_keep);
    }
    // The frame's object list rasterized over the plain ground.
    static std::vector<uint8_t> Rasterized() {
        std::vector<uint8_t> frame(kWidth * kHeight, kGround);
        std::vector<uint16_t> depth(kWidth * kHeight, kFarthestDepth);
        const RasterTarget target{frame.data(), kWidth, kWidth, kHeight, depth.data(), kWidth};
        RasterizePolygonList(target, gObjectPolygonList);
        return frame;
    }

    fs::path m_keep;
    RasterTables m_savedTables{};
    bool m_ready = false;
};

// A model file's tree stood at (x, z) on the ground, turned by yaw, shaded as the side's.
struct SampleModel {
    const char* file;
    float x, z;
    int32_t yaw;
    int32_t side;
};

TEST_F(SoftwarePictures, SampleModelsInTheirSidesShading) {
    const SampleModel models[] = {
        {"models2\\pav1mdl.sdf", 3200.0f, 5000.0f, 200, 0},
        {"models2\\iav1mdl.sdf", 4300.0f, 5200.0f, 900, 4},
        {"models2\\oddtexmdl.sdf", 3900.0f, 4300.0f, 300, 1},
        {"models2\\rab1mdl.sdf", 5200.0f, 9000.0f, 0, 1},
        {"models2\\pbm1mdl.sdf", 2600.0f, 6500.0f, 600, 0},
    };
    std::vector<ModelArt*> trees;
    for (const SampleModel& m : models) {
        auto* root = new ModelArt("root");
        ASSERT_EQ(ParseSDFFile(m.file, root, 1), 1) << m.file;
        root->m_modelMatrix = Matrix34{
            {{CosOf(m.yaw), 0, SinOf(m.yaw), m.x}, {0, 1, 0, 0}, {-SinOf(m.yaw), 0, CosOf(m.yaw), m.z}}};
        root->SetTeamColorOffset(SideShadingOffset(m.side));
        root->Draw();
        trees.push_back(root);
    }
    const std::vector<uint8_t> frame = Rasterized();
    golden::ExpectPicture("models.bmp", frame);
    EXPECT_EQ(golden::Fnv(frame), kModelsHash);
    for (ModelArt* root : trees) DestroyModelTree(root);
}

TEST_F(SoftwarePictures, AnAnimatedSequenceAtEachOfItsFrames) {
    // The explosion's sequence as the game makes it: four frames over six ticks, depth shaped.
    FreeSequenceCache();
    Sequence explosion("exp2", 4, 1, 6, 150.0f, kSequenceLoop | kSequenceDepthBias | kSequenceDepthShape);
    ASSERT_NE(explosion.m_frames, nullptr);
    // Four explosions side by side, each started k x 1.5 ticks before the frame, shaded as side 1's.
    gCurrentTick = 100;
    SequenceArt arts[4];
    for (int32_t k = 0; k < 4; ++k) {
        arts[k].SetSequence(&explosion);
        arts[k].SetTeamColorOffset(SideShadingOffset(1));
        arts[k].m_startTick = gCurrentTick - 1 - (3 * k + 1) / 2;
        const float at[3] = {3300.0f + 450.0f * static_cast<float>(k), 200.0f, 4800.0f};
        MakePlacedMatrix(&arts[k].m_modelMatrix, at);
        arts[k].Draw();
    }
    const std::vector<uint8_t> frame = Rasterized();
    golden::ExpectPicture("sequence.bmp", frame);
    EXPECT_EQ(golden::Fnv(frame), kSequenceHash);
    gCurrentTick = 0;
    FreeSequenceCache();
}

TEST_F(SoftwarePictures, AParticleSpraysPoints) {
    RefillRandomTable();
    gParticleTableIndex = 0;
    ParticleSet set(kSprayPoints);
    const SprayParams params{kSprayDrag, 0.03f, 0.08f,        0.0f, 0.3f, 0.0f, 360.0f,
                             -80.0f,     30.0f, kSprayPoints, 40,   0xC0, 0xCF, 20};
    set.Init(params);
    for (int32_t tick = 0; tick < 6; ++tick) set.Update(params.flags, true);
    const float scale = 400.0f;
    set.m_modelMatrix = Matrix34{{{scale, 0, 0, 4000.0f}, {0, scale, 0, 400.0f}, {0, 0, scale, 5000.0f}}};
    set.Draw();
    ASSERT_EQ(gObjectPolygonList, &set.m_record);
    const std::vector<uint8_t> frame = Rasterized();
    golden::ExpectPicture("particles.bmp", frame);
    EXPECT_EQ(golden::Fnv(frame), kParticlesHash);
}

// A glow over a square through the software frame drawer: the view drawn, then the glows brighten it
// where the square's depths lie inside the glow's sphere. The picture is the quarter round the glow.
TEST(SoftwareGlowPicture, AGlowBrightensTheDrawnViewThroughTheFrameDrawer) {
    auto display = plat::Display2D::Create();
    ASSERT_TRUE(display);
    ASSERT_TRUE(display->SetMode(kWidth, kHeight, 8));
    ASSERT_TRUE(display->CreateFlipChain(1));
    plat::Display2D* savedDisplay = gDirectDraw;
    gDirectDraw = display.get();
    PublishSurfaces(display->Primary(), display->Back(), 1);
    ASSERT_EQ(InitRenderPools(), 1);
    ResetRenderPools();
    ASSERT_EQ(InitDLights(), 1);
    CreateTranslucencyTable(); // the glows step up the ramps through its rows
    gDynamicLights = 1;
    gViewMatrix = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    gHalfFieldOfView = 45.0f;
    SetViewProjection(&gViewWindow, 320, 240, kWidth, kHeight, 0, kHeight, 0, kWidth);
    ASSERT_TRUE(OpenMissionDisplay(false));

    // A square on a ramp colour at depth 1100, two glows in front of it.
    ScreenVertex corners[4] = {
        {240, 160, 1100, 0}, {240, 320, 1100, 0}, {400, 320, 1100, 0}, {400, 160, 1100, 0}};
    ScreenVertex* cornerList[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    PolygonRecord square{};
    square.vertexCount = 4;
    square.vertices = cornerList;
    square.flags = kPolyDepthWrite | kPolyDepthTest;
    square.texture = reinterpret_cast<const TextureImage*>(uintptr_t{0x30});
    gObjectPolygonList = nullptr;
    FileObjectPolygons(&square, &square, nullptr, 0.0f);
    const float near[3] = {0.0f, 0.0f, 1050.0f}, aside[3] = {60.0f, -40.0f, 1080.0f};
    ASSERT_EQ(AddDLight(near, 100.0f, 8.0f), 1);
    ASSERT_EQ(AddDLight(aside, 60.0f, 4.0f), 1);
    BuildFrameGround(0);
    DrawView3D();
    DrawFrame2DList();
    DrawViewDecals();
    ASSERT_TRUE(gBackSurface->IsLocked());
    constexpr int32_t kLeft = 240, kTop = 180, kSide = 160, kRows = 120;
    std::vector<uint8_t> quarter(kSide * kRows);
    for (int32_t y = 0; y < kRows; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            quarter[y * kSide + x] = gSurfaceDesc.m_surface[(kTop + y) * gSurfaceDesc.m_pitch + kLeft + x];
    SwapFrame();
    golden::ExpectPicture("glow.bmp", quarter, kSide, kRows);
    EXPECT_EQ(golden::Fnv(quarter), kGlowHash);

    CloseMissionDisplay();
    FreeFrameBuffer();
    gDynamicLights = 0;
    gHalfFieldOfView = 30.0f;
    FreeDLights();
    FreeRenderPools();
    PublishSurfaces(nullptr, nullptr, 1);
    gDirectDraw = savedDisplay;
    gObjectPolygonList = gFramePolygonList = nullptr;
}

} // namespace
