// The Wraith's model drawn the direct way (SubmitModelPolygonsDirect, as the front-end screens show
// their models) and rasterized in software, in both programs from this one source: both give the same
// picture, kept as an 8-bit picture (golden/) and a fingerprint. HALVOREN_UPDATE_GOLDEN=1 writes it
// anew, to be looked at before it is kept. The model comes from the generated fixtures (skipped
// without them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "GoldenPicture.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/SineTable.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/Rasterizer.h"
#include "render/RenderPools.h"
#include "render/SdfParser.h"
#include "render/SoftFrameBuffer.h"
#include "render/ViewMatrix.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr uint8_t kBackground = 0x10;
constexpr uint64_t kWraithHash = 1535222402885316067ull;

fs::path Fixtures() {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    return folder ? fs::path(folder) : fs::path();
}

TEST(WraithDirectPicture, TheWraithDrawnDirectlyIsTheKeptPictureInBothPrograms) {
    if (Fixtures().empty() || !fs::exists(Fixtures() / "models2" / "ppt1bmdl.sdf"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    const fs::path keep = fs::current_path();
    fs::current_path(Fixtures());
    OpenResourcePackAt("halvoren.cln");
    InitSineTable();
    InitAngleTables();
    ASSERT_EQ(InitRenderPools(), 1);
    ResetRenderPools();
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
    // Looking down a little at the Wraith 1400 units ahead, turned three-eighths round.
    const float eye[3] = {0.0f, 500.0f, -1400.0f};
    BuildViewMatrix(&gViewMatrix, eye, 0, 60, 0);
    auto* wraith = new ModelArt("wraith");
    for (const char* part : {"models2\\ppt1bmdl.sdf", "models2\\ppt1tmdl.sdf", "models2\\ppt1gmdl.sdf"})
        ASSERT_EQ(ParseSDFFile(part, wraith, 1), 1) << part;
    wraith->m_directDraw = 1;
    const int32_t yaw = 768;
    wraith->m_modelMatrix =
        Matrix34{{{CosOf(yaw), 0, SinOf(yaw), 0}, {0, 1, 0, 0}, {-SinOf(yaw), 0, CosOf(yaw), 0}}};
    gObjectPolygonList = nullptr;
    wraith->Draw();
    ASSERT_NE(gObjectPolygonList, nullptr);
    // Every face drawn the direct way: textured, depth tested and written, no colour tables.
    for (const PolygonRecord* p = gObjectPolygonList; p; p = p->next) {
        EXPECT_EQ(p->flags & ~kPolyFar, 0x119u);
        EXPECT_EQ(p->shadeTable, nullptr);
    }
    std::vector<uint8_t> frame(kWidth * kHeight, kBackground);
    std::vector<uint16_t> depth(kWidth * kHeight, kFarthestDepth);
    const RasterTarget target{frame.data(), kWidth, kWidth, kHeight, depth.data(), kWidth};
    RasterizePolygonList(target, gObjectPolygonList);
    golden::ExpectPicture("wraith.bmp", frame);
    EXPECT_EQ(golden::Fnv(frame), kWraithHash);

    gObjectPolygonList = nullptr;
    DestroyModelTree(wraith);
    FreeModelBitmapCache();
    SetRasterTables(saved);
    FreeRenderPools();
    OpenResourcePackAt(nullptr);
    fs::current_path(keep);
}

} // namespace
