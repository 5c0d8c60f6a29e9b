// The earlier build's decals and side shading: shadows and ground spots are drawn by the rasterizer
// through two images of translucency rows, tested 100 units nearer than they lie; each side's
// drawables shade through their own tables, chosen by the light at their position.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/Display.h"
#include "frame/Palettes.h"
#include "render/AngleTables.h"
#include "render/Art.h"
#include "render/FrameRender.h"
#include "render/Rasterizer.h"
#include "render/RenderPools.h"
#include "render/Shadow.h"
#include "render/SideShading.h"
#include "render/Terrain.h"
#include "render/ViewMatrix.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr uint8_t kGround = 0x48; // the middle of a colour ramp
constexpr float kEyeHeight = 2000.0f;

TEST(SoftwareDecalImages, ShadowAndLightTexels) {
    ASSERT_EQ(InitShadow(), 1);
    const uint8_t* shadow = static_cast<const uint8_t*>(ShadowDecalImage()->pixels);
    const uint8_t* light = static_cast<const uint8_t*>(LightDecalImage()->pixels);
    EXPECT_EQ(ShadowDecalImage()->width, 32);
    struct Case {
        int32_t row, column;
        uint8_t shadow, light;
    } cases[] = {
        {16, 16, 24, 44}, // the middle: darkest shadow, brightest light
        {16, 20, 24, 43}, // within 0.7 of the radius the shadow is whole
        {16, 28, 25, 32}, // d = 0.75: the shadow fades; the light is gone
        {16, 0, 32, 32},  // radius 16: no change
        {0, 0, 32, 32},   // the corners
        {31, 31, 32, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shadow[c.row * 32 + c.column], c.shadow) << c.row << "," << c.column;
        EXPECT_EQ(light[c.row * 32 + c.column], c.light) << c.row << "," << c.column;
    }
    FreeShadow();
}

// A camera 2000 units over flat ground looking straight down; a frame of one ramp colour.
class SoftwareDecals : public ::testing::Test {
protected:
    void SetUp() override {
        InitAngleTables();
        ASSERT_EQ(InitShadow(), 1);
        ASSERT_TRUE(NewTerrainGrid());
        for (int32_t z = 0; z < kTerrainSize; ++z)
            for (int32_t x = 0; x < kTerrainSize; ++x) TerrainCellAt(x, z).height = 0;
        const float eye[3] = {5000.0f, kEyeHeight, 5000.0f};
        BuildViewMatrix(&gViewMatrix, eye, 0, 512, 0);
        gHalfFieldOfView = 30.0f;
        gViewDistance = 16000;
        SetViewProjection(&gViewWindow, 320, 240, kWidth, kHeight, 0, kHeight, 0, kWidth);
        gShadowsOption = 1;
        ResetShadowLists();
        CreateTranslucencyTable();
        RasterTables tables = CurrentRasterTables();
        m_saved = tables;
        tables.translucency = &gTranslucencyBlock[0][0];
        SetRasterTables(tables);
        m_frame.assign(kWidth * kHeight, kGround);
        m_depth.assign(kWidth * kHeight, 0xFFFF);
        m_target = RasterTarget{m_frame.data(), kWidth, kWidth, kHeight, m_depth.data(), kWidth};
    }
    void TearDown() override {
        SetRasterTables(m_saved);
        gShadowsOption = 0;
        FreeTerrainGrid();
        FreeShadow();
    }
    uint8_t Centre() const { return m_frame[240 * kWidth + 320]; }

    RasterTables m_saved;
    std::vector<uint8_t> m_frame;
    std::vector<uint16_t> m_depth;
    RasterTarget m_target;
};

TEST_F(SoftwareDecals, SpotsUseTheShadowImageInsideItsEdgeAndDarkenTheGround) {
    const float p[3] = {5000.0f, 0.0f, 5000.0f};
    AddGroundShadow(p, 600.0f);
    ASSERT_NE(gSpotList, nullptr);
    for (const PolygonRecord* s = gSpotList; s; s = s->next) {
        EXPECT_EQ(s->flags, 0x811u);
        EXPECT_EQ(s->texture, ShadowDecalImage());
        for (int32_t i = 0; i < 2 * s->vertexCount; ++i) {
            EXPECT_GE(s->coords[i], 0.1f);
            EXPECT_LE(s->coords[i], 31.9f);
        }
        // The view depth, 100 nearer than the ground 2000 below.
        for (int32_t i = 0; i < s->vertexCount; ++i) EXPECT_FLOAT_EQ(s->vertices[i]->z, kEyeHeight - 100.0f);
    }
    // Something 50 nearer than the ground does not hide the spot; something 150 nearer does. The spot
    // writes no depth.
    struct Case {
        uint16_t depth;
        uint8_t centre;
    } cases[] = {{0xFFFF, kGround - 8}, {1950, kGround - 8}, {1850, kGround}};
    for (const Case& c : cases) {
        std::fill(m_frame.begin(), m_frame.end(), kGround);
        std::fill(m_depth.begin(), m_depth.end(), c.depth);
        RasterizePolygonList(m_target, gSpotList);
        EXPECT_EQ(Centre(), c.centre) << c.depth;
        EXPECT_EQ(m_depth[240 * kWidth + 320], c.depth);
        // Outside the spot the ground keeps its colour.
        EXPECT_EQ(m_frame[10 * kWidth + 10], kGround);
    }
}

TEST_F(SoftwareDecals, BoxShadowsDarkenTheirFootprint) {
    const Matrix34 model{{{1, 0, 0, 5000.0f}, {0, 1, 0, 100.0f}, {0, 0, 1, 5000.0f}}};
    const float half[3] = {300.0f, 100.0f, 300.0f};
    AddBoxShadow(&model, nullptr, 0.0f, gLightDirection, half);
    ASSERT_NE(gShadowList, nullptr);
    RasterizePolygonList(m_target, gShadowList);
    EXPECT_EQ(Centre(), kGround - 8);
    EXPECT_EQ(m_frame[10 * kWidth + 10], kGround);
}

class Plain : public Art {
public:
    Art* Clone() const override { return new Plain; }
    void Draw() override {}
};

TEST(SideShading, EachSideAndLightLevelHasItsTable) {
    CreateTranslucencyTable();
    const uint8_t colours[6][4] = {{1, 2, 100, 101}, {3, 4, 200, 201}, {5, 6, 7, 8},
                                   {5, 6, 7, 8},     {5, 6, 7, 8},     {5, 6, 7, 8}};
    BuildSideShading(colours, 6);
    Plain art;
    art.SetTeamColorOffset(SideShadingOffset(1));
    struct Case {
        int32_t level;
        uint8_t in, out;
    } cases[] = {
        {0, kSideColourIndexA, 200},
        {0, kSideColourIndexB, 201},
        {0, 0x48, 0x48},
        {2, 0x48, 0x46},
        {2, kSideColourIndexA, 198},
        {4, 0x42, 0x40},
        {4, 0x90, 0x90},  // outside the ramps
        {9, 0x48, 0x44},  // taken as level 4
        {-3, 0x48, 0x48}, // taken as level 0
    };
    for (const Case& c : cases) {
        art.SetLight(c.level);
        EXPECT_EQ(art.ShadeTable()[c.in], c.out) << c.level << " " << int{c.in};
    }
    // Side 0's tables are its own.
    art.SetTeamColorOffset(SideShadingOffset(0));
    art.SetLight(0);
    EXPECT_EQ(art.ShadeTable()[kSideColourIndexA], 100);
}

} // namespace
