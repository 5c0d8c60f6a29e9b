// The energy building of the generated fixtures drawn as the pump turns: its plunger and arms are
// drawn where the pump's arm angle puts them, so two frames of a working building differ where the
// arms swing, while the same angle draws the same frame again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/SineTable.h"
#include "objects/EnergyBuilding.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/Rasterizer.h"
#include "render/RenderPools.h"
#include "render/SoftFrameBuffer.h"
#include "render/ViewMatrix.h"
#include "world/PrototypeModels.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr uint8_t kBackground = 0x10;

fs::path Fixtures() {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    return folder ? fs::path(folder) : fs::path();
}

// The building drawn the direct way at an arm angle, rasterized into a frame of its own.
std::vector<uint8_t> FrameAt(PowerBuilding& building, int16_t armAngle) {
    building.m_armAngle = armAngle;
    ResetRenderPools();
    gObjectPolygonList = nullptr;
    building.Draw();
    std::vector<uint8_t> frame(kWidth * kHeight, kBackground);
    std::vector<uint16_t> depth(kWidth * kHeight, kFarthestDepth);
    const RasterTarget target{frame.data(), kWidth, kWidth, kHeight, depth.data(), kWidth};
    RasterizePolygonList(target, gObjectPolygonList);
    gObjectPolygonList = nullptr;
    return frame;
}

TEST(EnergyBuildingPicture, TheArmsSwingOnScreenAsThePumpTurns) {
    if (Fixtures().empty() || !fs::exists(Fixtures() / "models2" / "pen1pmdl.sdf"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const fs::path keep = fs::current_path();
    fs::current_path(Fixtures());
    OpenResourcePackAt("halvoren.cln");
    InitSineTable();
    InitAngleTables();
    ASSERT_EQ(InitRenderPools(), 1);
    ResetModelBitmapCache();
    gGlideTextures = 0; // the model's bitmaps stay 8-bit texels in both programs
    CreateTranslucencyTable();
    CreateTransparentColorTable();
    const RasterTables saved = CurrentRasterTables();
    RasterTables tables = saved;
    tables.translucency = &gTranslucencyBlock[0][0];
    SetRasterTables(tables);
    gHalfFieldOfView = 30.0f;
    SetViewProjection(&gViewWindow, 320, 240, kWidth, kHeight, 0, kHeight, 0, kWidth);
    // Looking down at the building 1500 units ahead.
    const float eye[3] = {0.0f, 700.0f, -1500.0f};
    BuildViewMatrix(&gViewMatrix, eye, 0, 120, 0);

    const char* const stems[] = {"pen1"};
    PlungerModelSet set;
    ASSERT_EQ(LoadPlungerModels(0, stems, &set, ModelSetWants{}), "");
    set.model->m_directDraw = 1;
    {
        PowerBuilding building(set.extents, set.radius, set.spheres, set, set.model);
        set.model = nullptr; // the building holds the model and the spheres now
        set.spheres = nullptr;
        const std::vector<uint8_t> folded = FrameAt(building, 128);
        const std::vector<uint8_t> spread = FrameAt(building, 384);
        int32_t differing = 0, drawn = 0;
        for (size_t i = 0; i < folded.size(); ++i) {
            differing += folded[i] != spread[i];
            drawn += folded[i] != kBackground;
        }
        EXPECT_GT(drawn, 1000) << "the building is in the view";
        EXPECT_GT(differing, 200) << "the arms and the plunger moved on screen";
        EXPECT_EQ(FrameAt(building, 128), folded) << "one angle, one frame";
    }
    FreePlungerModelSet(&set);
    FreeModelBitmapCache();
    SetRasterTables(saved);
    FreeRenderPools();
    OpenResourcePackAt(nullptr);
    fs::current_path(keep);
}

} // namespace
