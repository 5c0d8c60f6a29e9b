// Frames of a terrain view compared with hashes of reviewed pictures. Set HALVOREN_RENDER_DUMP to a
// folder to get the frames there as pictures (.ppm) for a person to look at.

#include <gtest/gtest.h>

#include <cstring>

#include "TerrainScene.h"
#include "platform/process/DebugOutput.h"
#include "render/Transform.h"

namespace {

using terrain_scene::Pose;
using terrain_scene::Scene;

class TerrainView : public ::testing::Test {
protected:
    void SetUp() override { gViewDistance = 16000; }
    void TearDown() override { gViewDistance = 16000; }
};

TEST_F(TerrainView, FramesMatchTheReviewedPictures) {
    Scene scene;
    const struct {
        const char* name;
        Pose pose;
        uint64_t hash;
    } frames[] = {
        {"terrain_low_north", {65536, 900, 65536, 40, 0}, 1877399313538140799ull},
        {"terrain_high_east", {30000, 4000, 90000, 200, 512}, 14051670406357910982ull},
        {"terrain_ridge_southwest", {100000, 1800, 20000, 90, 1300}, 769091179092944862ull},
        {"terrain_edge_of_grid", {300, 1500, 300, 120, 1800}, 4151354904880862499ull},
    };
    for (const auto& f : frames) {
        scene.Frame(f.pose, 12);
        Scene::DumpBackBuffer(f.name);
        EXPECT_GT(Scene::PolygonsInFrame(), 100) << f.name;
        EXPECT_EQ(gRenderPoolRefusals, 0) << f.name;
        EXPECT_EQ(Scene::BackBufferHash(), f.hash) << f.name;
    }
}

TEST_F(TerrainView, GroundRowsRunFromTheEyeOutAndNeedAFootprint) {
    Scene scene;
    ResetRenderPools();
    // A footprint within one cell row makes no edges and no ground: the frame's list is the
    // object list.
    ViewPyramid flat{};
    const float points[5][3] = {
        {1000, 0, 1030}, {3000, 0, 1100}, {500, 0, 1200}, {-800, 0, 1300}, {4000, 0, 1400}};
    std::memcpy(&flat, points, sizeof points);
    PolygonRecord object{};
    gObjectPolygonList = &object;
    BuildGroundPolygons(&flat, &gViewMatrix, terrain_scene::kSceneTick);
    EXPECT_EQ(gFramePolygonList, &object);
    // Level along +z: every ground triangle is lit, textured and perspective, and the objects follow
    // the ground at the end of the list.
    Scene::Look({65536 + 100, 900, 65536 + 100, 0, 0});
    BuildGroundPolygons(&gViewPyramid, &gViewMatrix, terrain_scene::kSceneTick);
    int32_t ground = 0;
    const PolygonRecord* last = nullptr;
    for (const PolygonRecord* p = gFramePolygonList; p; p = p->next) {
        last = p;
        if (p == &object) continue;
        ++ground;
        EXPECT_EQ(p->flags & ~kPolyFar, 0x4000000du);
    }
    EXPECT_GT(ground, 200);
    EXPECT_EQ(last, &object);
    gObjectPolygonList = nullptr;
}

// The ground drawn under a point is the ground the simulation stands things on: every drawn polygon
// lies in the plane of the height query's triangle. The corners of the cells alternate between two
// heights like a chequerboard, so the two ways of cutting a cell give planes 100 units apart.
TEST_F(TerrainView, TheDrawnGroundCutsEachCellAlongTheHeightQuerysDiagonal) {
    Scene scene;
    for (int32_t z = 0; z < kTerrainSize; ++z)
        for (int32_t x = 0; x < kTerrainSize; ++x) {
            TerrainCellAt(x, z).height = static_cast<int16_t>((x + z) & 1 ? 0 : 300);
            TerrainCellAt(x, z).flags = 0;
        }
    ResetRenderPools();
    gObjectPolygonList = nullptr;
    Scene::Look({65536 + 100, 2500, 65536 + 300, 300, 200});
    BuildGroundPolygons(&gViewPyramid, &gViewMatrix, terrain_scene::kSceneTick);
    const Matrix34& m = gViewMatrix;
    const ViewWindow& w = gViewWindow;
    int32_t polygons = 0;
    for (const PolygonRecord* p = gFramePolygonList; p; p = p->next) {
        // The mean of the corners, back in the world: inside the polygon and on its plane.
        float mean[3] = {0, 0, 0};
        for (int32_t i = 0; i < p->vertexCount; ++i) {
            const ScreenVertex& s = *p->vertices[i];
            const float depth = 1.0f / s.z;
            const float view[3] = {(w.centreX - s.x) * depth / w.focal,
                                   (w.centreY - s.y) * depth / (w.aspect * w.focal), depth};
            for (int32_t j = 0; j < 3; ++j)
                for (int32_t k = 0; k < 3; ++k) mean[j] += m.m[k][j] * (view[k] - m.m[k][3]) / p->vertexCount;
        }
        EXPECT_NEAR(mean[1], GetTerrainHeight(mean[0], mean[2]), 1.0f) << mean[0] << "," << mean[2];
        ++polygons;
    }
    EXPECT_GT(polygons, 100);
}

TEST_F(TerrainView, TileTurnsMoveTheTexturesCorners) {
    ScreenVertex v[4] = {};
    ScreenVertex* corners[4] = {&v[0], &v[1], &v[2], &v[3]};
    ASSERT_EQ(InitGroundPools(), 1);
    PolygonRecord* upright = AddGroundCellTriangles(corners, nullptr, 1, 0);
    PolygonRecord* turned = AddGroundCellTriangles(corners, nullptr, 1, 2);
    ASSERT_TRUE(upright && turned);
    // Half a turn: every corner's (u, v) is the mirror of the upright one through the tile's middle.
    for (int32_t t = 0; t < 2; ++t) {
        const PolygonRecord* a = t ? upright->next : upright;
        const PolygonRecord* b = t ? turned->next : turned;
        for (int32_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(a->coords[i] + b->coords[i], 32.0f);
        EXPECT_EQ(a->vertices[0], &v[0]);
    }
    FreeGroundPools();
}

std::string gHeard;
void Hear(const char* text) {
    gHeard += text;
}

TEST_F(TerrainView, AFramePastEveryPoolDropsTheRestAndSaysSoOnce) {
    Scene scene;
    plat::SetDebugOutputSink(Hear);
    gHeard.clear();
    // The farthest view the settings allow and many more models than the pools take, many of them
    // across the near plane and the window's edges.
    gViewDistance = 120000;
    const Pose pose{65536, 2500, 65536, 60, 300};
    scene.Frame(pose, 3000);
    EXPECT_GT(gRenderPoolRefusals, 0);
    size_t reports = 0;
    for (size_t at = gHeard.find("render pool full"); at != std::string::npos;
         at = gHeard.find("render pool full", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u);
    // Every pool full to its end and not one slot beyond.
    auto full = [](const auto& pool) { return pool.cursor <= pool.end && pool.cursor >= pool.start; };
    EXPECT_TRUE(full(gRenderPools.vertices));
    EXPECT_TRUE(full(gRenderPools.lists));
    EXPECT_TRUE(full(gRenderPools.pairs));
    EXPECT_TRUE(full(gGroundPools.pipe.vertices));
    EXPECT_TRUE(full(gGroundPools.polygons));
    EXPECT_GT(Scene::PolygonsInFrame(), 0);
    // Values are taken only by colour-ramp polygons: fill that pool too, in a frame of its own.
    ResetRenderPools();
    ScreenVertex a{-100, 0, 1000, 0}, b{0, 0, 1000, 0}, c{0, -100, -1000, 0};
    float values[3] = {1, 2, 3};
    for (int32_t i = 0; i < kRenderPoolValues; ++i) {
        ScreenVertex* corners[3] = {&a, &b, &c};
        float own[3] = {values[0], values[1], values[2]};
        PolygonRecord p{};
        p.vertexCount = 3;
        p.vertices = corners;
        p.coords = own;
        p.flags = kPolyColourRamp;
        NearClipPolygonArray(&p, 1, kNearDistance, 16000.0f, gRenderPools);
    }
    EXPECT_EQ(gRenderPools.values.cursor, gRenderPools.values.end);
    // The next frame starts with empty pools and may report again.
    gHeard.clear();
    gViewDistance = 16000;
    scene.Frame(pose, 10);
    EXPECT_EQ(gRenderPoolRefusals, 0);
    EXPECT_TRUE(gHeard.empty());
    plat::SetDebugOutputSink(nullptr);
}

} // namespace

#include "SampleWorld.h"

namespace {

// The sample world that datagen writes: its terrain and tiles through LoadTerrain and the texture
// manager, its binary models with their bitmaps as the card's textures.
TEST_F(TerrainView, SampleWorldFramesMatchTheReviewedPictures) {
    if (!sample_world::Available()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    sample_world::World world;
    ASSERT_TRUE(world.Loaded());
    const struct {
        const char* name;
        Pose pose;
        uint64_t hash;
    } frames[] = {
        {"sample_base_models", {32768, 1100, 28500, 70, 0}, 10911264887844157855ull},
        {"sample_valley", {40000, 4500, 70000, 160, 0}, 16601911285685174903ull},
        {"sample_hills", {90000, 3800, 40000, 80, 1300}, 17957313776791394223ull},
    };
    for (const auto& f : frames) {
        ResetRenderPools();
        Scene::Look(f.pose);
        world.DrawFrame();
        Scene::DumpBackBuffer(f.name);
        EXPECT_GT(Scene::PolygonsInFrame(), 100) << f.name;
        EXPECT_EQ(gRenderPoolRefusals, 0) << f.name;
        EXPECT_EQ(Scene::BackBufferHash(), f.hash) << f.name;
    }
}

} // namespace
