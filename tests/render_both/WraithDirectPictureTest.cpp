// The Wraith's model drawn the direct way (SubmitModelPolygonsDirect, as the front-end screens show
// their models) and rasterized in software, in both programs from this one source: both give the same
// picture, kept as an 8-bit picture (golden/) and a fingerprint. HALVOREN_UPDATE_GOLDEN=1 writes it
// anew, to be looked at before it is kept. The model comes from the generated fixtures (skipped
// without them).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "DirectDrawScene.h"
#include "GoldenPicture.h"
#include "render/ModelArt.h"
#include "render/SdfParser.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kWraithHash = 1535222402885316067ull;

TEST(WraithDirectPicture, TheWraithDrawnDirectlyIsTheKeptPictureInBothPrograms) {
    const fs::path fixtures = DirectDrawScene::Fixtures();
    if (fixtures.empty() || !fs::exists(fixtures / "models2" / "ppt1bmdl.sdf"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    // Looking down a little at the Wraith 1400 units ahead, turned three-eighths round.
    const float eye[3] = {0.0f, 500.0f, -1400.0f};
    DirectDrawScene scene(eye, 60);
    ASSERT_TRUE(scene.PoolsReady());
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
    const std::vector<uint8_t> frame = DirectDrawScene::Rasterize();
    golden::ExpectPicture("wraith.bmp", frame);
    EXPECT_EQ(golden::Fnv(frame), kWraithHash);

    gObjectPolygonList = nullptr;
    DestroyModelTree(wraith);
}

} // namespace
