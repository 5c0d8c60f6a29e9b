// The energy building of the generated fixtures drawn as the pump turns: its plunger and arms are
// drawn where the pump's arm angle puts them, so two frames of a working building differ where the
// arms swing, while the same angle draws the same frame again.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "DirectDrawScene.h"
#include "objects/EnergyBuilding.h"
#include "render/ModelArt.h"
#include "render/RenderPools.h"
#include "world/PrototypeModels.h"

namespace {

namespace fs = std::filesystem;

// The building drawn the direct way at an arm angle, rasterized into a frame of its own.
std::vector<uint8_t> FrameAt(PowerBuilding& building, int16_t armAngle) {
    building.m_armAngle = armAngle;
    ResetRenderPools();
    gObjectPolygonList = nullptr;
    building.Draw();
    std::vector<uint8_t> frame = DirectDrawScene::Rasterize();
    gObjectPolygonList = nullptr;
    return frame;
}

TEST(EnergyBuildingPicture, TheArmsSwingOnScreenAsThePumpTurns) {
    const fs::path fixtures = DirectDrawScene::Fixtures();
    if (fixtures.empty() || !fs::exists(fixtures / "models2" / "pen1pmdl.sdf"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    // Looking down at the building 1500 units ahead.
    const float eye[3] = {0.0f, 700.0f, -1500.0f};
    DirectDrawScene scene(eye, 120);
    ASSERT_TRUE(scene.PoolsReady());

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
            drawn += folded[i] != DirectDrawScene::kBackground;
        }
        EXPECT_GT(drawn, 1000) << "the building is in the view";
        EXPECT_GT(differing, 200) << "the arms and the plunger moved on screen";
        EXPECT_EQ(FrameAt(building, 128), folded) << "one angle, one frame";
    }
    FreePlungerModelSet(&set);
}

} // namespace
