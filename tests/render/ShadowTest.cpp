#include <gtest/gtest.h>

#include <vector>

#include "frame/Display.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/GlideStart.h"
#include "render/RenderPools.h"
#include "render/Shadow.h"
#include "render/Terrain.h"
#include "render/TextureLoad.h"
#include "render/TextureManager.h"
#include "render/ViewMatrix.h"

namespace {

constexpr Matrix34 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

// Decals under a camera at the origin looking along +z (view = world) over a sloping ground.
class ShadowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAngleTables();
        ASSERT_EQ(InitShadow(), 1);
        ASSERT_TRUE(NewTerrainGrid());
        for (int32_t z = 0; z < kTerrainSize; ++z)
            for (int32_t x = 0; x < kTerrainSize; ++x)
                TerrainCellAt(x, z).height = static_cast<int16_t>(-300 + 7 * x + 3 * z);
        gViewMatrix = kIdentity;
        gHalfFieldOfView = 30.0f;
        gViewDistance = 16000;
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        gShadowsOption = 1;
        ResetShadowLists();
    }
    void TearDown() override {
        gShadowsOption = 0;
        FreeTerrainGrid();
        FreeShadow();
    }
    // The world point of a projected corner of the pool, with the view at the origin.
    static void World(int32_t index, float* out) {
        const ScreenVertex& v = gShadowPools.pipeline.vertices.start[index];
        const float z = 1.0f / v.z;
        out[0] = (gViewWindow.centreX - v.x) * z / gViewWindow.focal;
        out[1] = (gViewWindow.centreY - v.y) * z / (gViewWindow.aspect * gViewWindow.focal);
        out[2] = z;
    }
    static int32_t Count(const PolygonRecord* list) {
        int32_t n = 0;
        for (; list; list = list->next) ++n;
        return n;
    }
};

TEST_F(ShadowTest, ASpotsCornersSitOnTheGroundUnderEachCorner) {
    const float p[3] = {1000.0f, 12345.0f, 1000.0f};
    AddGroundShadow(p, 100.0f);
    EXPECT_EQ(gShadowPools.records.Used(), 2);
    const float corners[4][2] = {{950, 950}, {1050, 950}, {1050, 1050}, {950, 1050}};
    for (int32_t i = 0; i < 4; ++i) {
        float w[3];
        World(i, w);
        EXPECT_NEAR(w[0], corners[i][0], 0.05f) << i;
        EXPECT_NEAR(w[2], corners[i][1], 0.05f) << i;
        EXPECT_NEAR(w[1], GetTerrainHeight(corners[i][0], corners[i][1]), 0.05f) << i;
    }
    const PolygonRecord& first = gShadowPools.records.start[0];
    EXPECT_EQ(first.flags, 0x811u);
    EXPECT_EQ(first.coords[2], 256.0f);
    EXPECT_EQ(first.coords[3], 256.0f);
}

TEST_F(ShadowTest, TheHundredAndFifthRequestOfAFrameIsDropped) {
    const float behind[3] = {0.0f, 0.0f, -5000.0f}; // nothing is clipped, nothing survives
    for (int32_t i = 0; i < 104; ++i) AddGroundShadow(behind, 100.0f);
    EXPECT_EQ(gShadowPools.records.Used(), 208);
    AddGroundShadow(behind, 100.0f);
    EXPECT_EQ(gShadowPools.records.Used(), 208);
    EXPECT_EQ(gSpotList, nullptr);
    ResetShadowLists();
    EXPECT_EQ(gShadowPools.records.Used(), 0);
    EXPECT_EQ(gShadowPools.pipeline.vertices.Used(), 0);
}

TEST_F(ShadowTest, ABoxCastsTheFacesTurnedTowardsTheLight) {
    struct Case {
        const char* what;
        float flip;            // 1 upright, -1 upside down
        float firstFace[4][2]; // x, z of the first face's corners about the box's centre
    };
    const float a = 0.9f * 100, c = 0.9f * 50;
    const Case cases[] = {
        {"upright: the top", 1.0f, {{a, c}, {a, -c}, {-a, -c}, {-a, c}}},
        {"upside down: the bottom, now above", -1.0f, {{a, -c}, {-a, -c}, {-a, c}, {a, c}}},
    };
    const float half[3] = {100.0f, 40.0f, 50.0f};
    for (const Case& k : cases) {
        ResetShadowLists();
        const Matrix34 model{{{1, 0, 0, 0}, {0, k.flip, 0, 500.0f}, {0, 0, k.flip, 3000.0f}}};
        AddBoxShadow(&model, nullptr, 0.0f, gLightDirection, half);
        ASSERT_EQ(gShadowPools.records.Used(), 6) << k.what;
        for (int32_t i = 0; i < 4; ++i) {
            float w[3];
            World(i, w);
            EXPECT_NEAR(w[0], k.firstFace[i][0], 0.05f) << k.what << i;
            EXPECT_NEAR(w[2], 3000.0f + k.firstFace[i][1], 0.05f) << k.what << i;
            EXPECT_NEAR(w[1], GetTerrainHeight(w[0], w[2]), 0.05f) << k.what << i;
        }
        // The vertical sides: back and left, whose first faces are edge-on to the light.
        float back[3], left[3];
        World(4, back);
        World(8, left);
        EXPECT_NEAR(back[2], 3000.0f - k.flip * c, 0.05f) << k.what;
        EXPECT_NEAR(left[0], -a, 0.05f) << k.what;
    }
}

// Leaves a marked pattern on the stack where the next call's locals will lie.
[[gnu::noinline]] void MarkStack() {
    volatile float marks[512];
    for (volatile float& m : marks) m = 12345.0f;
}

TEST_F(ShadowTest, ABoxAcrossTheNearPlaneCarriesOnlyZeroedFourthValues) {
    // The box reaches from behind the eye to in front of it, so the near clip makes corners between
    // its own: every value they carry comes from the box's corners, which must all be set.
    const Matrix34 model{{{1, 0, 0, 0}, {0, 1, 0, 500.0f}, {0, 0, 1, 30.0f}}};
    const float half[3] = {100.0f, 40.0f, 100.0f};
    MarkStack();
    AddBoxShadow(&model, nullptr, 0.0f, gLightDirection, half);
    ASSERT_EQ(gShadowPools.records.Used(), 6);
    const PipelinePools& pools = gShadowPools.pipeline;
    ASSERT_GT(pools.vertices.cursor - pools.vertices.start, 12); // corners made by the clip
    for (const ScreenVertex* v = pools.vertices.start; v < pools.vertices.cursor; ++v)
        EXPECT_EQ(v->w, 0.0f) << v - pools.vertices.start;
}

TEST_F(ShadowTest, BoxShadowsOnlyWithTheOptionButSpotsAlways) {
    gShadowsOption = 0;
    const Matrix34 model{{{1, 0, 0, 0}, {0, 1, 0, 500.0f}, {0, 0, 1, 3000.0f}}};
    const float half[3] = {100.0f, 40.0f, 50.0f};
    AddBoxShadow(&model, nullptr, 0.0f, gLightDirection, half);
    EXPECT_EQ(gShadowPools.records.Used(), 0);
    const float p[3] = {0.0f, 0.0f, 3000.0f};
    AddGroundShadow(p, 100.0f);
    EXPECT_EQ(gShadowPools.records.Used(), 2);
}

// Seen from above, a shadow darkens the ground by half and a spot lays its texture on it; neither
// writes depth.
TEST_F(ShadowTest, DecalsDarkenTheGroundUnderThem) {
    plat::Voodoo3D& card = GameCard();
    if (!card.IsOpen()) card.Open();
    const float eye[3] = {0.0f, 2000.0f, 0.0f};
    BuildViewMatrix(&gViewMatrix, eye, 0, 300, 0);
    for (int32_t z = 0; z < kTerrainSize; ++z)
        for (int32_t x = 0; x < kTerrainSize; ++x) TerrainCellAt(x, z).height = 0;
    const Matrix34 model{{{1, 0, 0, 0}, {0, 1, 0, 100.0f}, {0, 0, 1, 2000.0f}}};
    const float half[3] = {300.0f, 100.0f, 300.0f};
    AddBoxShadow(&model, nullptr, 0.0f, gLightDirection, half);
    ASSERT_GT(Count(gShadowList), 0);

    auto changed = [&]() {
        int32_t n = 0;
        const uint16_t* px = card.Pixels(plat::FrameBuffer::Back);
        for (int32_t y = 0; y < plat::Voodoo3D::kHeight; ++y)
            for (int32_t x = 0; x < plat::Voodoo3D::kWidth; ++x)
                n += px[y * plat::Voodoo3D::kStridePixels + x] != 0xffff;
        return n;
    };
    // White and the farthest depth, with depth writes on as the frame's own clear turns them on: the
    // decals leave them off, and so may whatever drew on the card before this test.
    auto clear = [&] {
        card.SetDepthMask(true);
        card.Clear(0xffffff, 0, 0xffff);
    };
    clear();
    DrawShadowPolygons();
    const int32_t shadowed = changed();
    EXPECT_GT(shadowed, 1000);
    EXPECT_EQ(card.DepthAt(320, 240), 0xffff);
    // The spot needs its texture: without one it draws nothing rather than whatever was bound.
    ResetShadowLists();
    const float p[3] = {0.0f, 0.0f, 2000.0f};
    AddGroundShadow(p, 600.0f);
    ASSERT_GT(Count(gSpotList), 0);
    clear();
    DrawLightSpots();
    EXPECT_EQ(changed(), 0);
    ASSERT_EQ(InitTextureManager(), 1);
    std::vector<uint8_t> texels(32 * 32, 0);
    TextureImage image{};
    ASSERT_EQ(MakeTexture(&image, texels.data(), 32, 32, kTexCallerPixels), 1);
    gSpotTexture = static_cast<TextureRecord*>(const_cast<void*>(image.pixels));
    DrawLightSpots();
    EXPECT_GT(changed(), 1000);
    gSpotTexture = nullptr;
    FreeTextureManager();
}

} // namespace
