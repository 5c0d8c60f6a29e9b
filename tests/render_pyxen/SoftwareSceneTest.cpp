// A scene through the earlier build's whole software path: a textured, side-coloured model clipped
// by the view's edge, a camera-facing sprite, a box shadow and a ground spot, rasterized over a ramp
// coloured ground. The frame is kept as an 8-bit picture (golden/); HALVOREN_UPDATE_GOLDEN=1 writes
// it anew, to be looked at before it is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GoldenPicture.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/ModelSubmit.h"
#include "render/Rasterizer.h"
#include "render/RenderPools.h"
#include "render/Shadow.h"
#include "render/SideShading.h"
#include "render/Sprite3D.h"
#include "render/Terrain.h"
#include "render/ViewMatrix.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr uint8_t kGround = 0x58;
constexpr uint8_t kSeeThrough = 254;
constexpr uint64_t kSceneHash = 10606976473107527024ull;

// A box of the given half size around the origin: eight corners, twelve triangles turning the kept
// way seen from outside, each side's pairs spanning the texture.
struct Box {
    std::vector<float> points;
    std::vector<ScreenVertex> work;
    std::vector<ScreenVertex*> corners;
    std::vector<float> pairs;
    std::vector<PolygonRecord> faces;

    Box(float half, const TextureImage* texture) {
        for (int i = 0; i < 8; ++i)
            for (int a = 0; a < 3; ++a) points.push_back((i >> a) & 1 ? half : -half);
        work.resize(8);
        static const int kTriangles[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                              {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                              {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
        static const float kUv[2][6] = {{0.5f, 0.5f, 29.5f, 31.5f, 29.5f, 0.5f},
                                        {0.5f, 0.5f, 0.5f, 31.5f, 29.5f, 31.5f}};
        corners.resize(36);
        faces.resize(12);
        for (int f = 0; f < 12; ++f) {
            for (int k = 0; k < 3; ++k) corners[3 * f + k] = &work[kTriangles[f][k]];
            for (int k = 0; k < 6; ++k) pairs.push_back(kUv[f & 1][k]);
        }
        for (int f = 0; f < 12; ++f) {
            faces[f] = PolygonRecord{};
            faces[f].vertexCount = 3;
            faces[f].vertices = &corners[3 * f];
            faces[f].coords = &pairs[6 * f];
            faces[f].texture = texture;
        }
    }
};

TEST(SoftwareScene, ModelSpriteShadowAndSpotMatchTheKeptPicture) {
    InitAngleTables();
    ASSERT_EQ(InitRenderPools(), 1);
    ResetRenderPools();
    ASSERT_EQ(InitShadow(), 1);
    ASSERT_TRUE(NewTerrainGrid());
    for (int32_t z = 0; z < kTerrainSize; ++z)
        for (int32_t x = 0; x < kTerrainSize; ++x) TerrainCellAt(x, z).height = 0;
    CreateTranslucencyTable();
    CreateTransparentColorTable();
    const uint8_t sides[6][4] = {{0, 0, 0x24, 0x28}, {0, 0, 0x64, 0x68}, {}, {}, {}, {}};
    BuildSideShading(sides, 6);
    RasterTables tables = CurrentRasterTables();
    const RasterTables saved = tables;
    tables.translucency = &gTranslucencyBlock[0][0];
    SetRasterTables(tables);
    gHalfFieldOfView = 30.0f;
    gViewDistance = 16000;
    gShadowsOption = 1;
    gFogStart = 100000;
    SetViewProjection(&gViewWindow, 320, 240, kWidth, kHeight, 0, kHeight, 0, kWidth);
    const float eye[3] = {4000.0f, 900.0f, 3000.0f};
    BuildViewMatrix(&gViewMatrix, eye, 0, 120, 0);
    ResetShadowLists();

    // The model's texture: 30 texels wide, stripes of the two side colours and a ramp.
    std::vector<uint8_t> texels(30 * 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 30; ++x)
            texels[y * 30 + x] = static_cast<uint8_t>(x < 6    ? kSideColourIndexA
                                                      : x < 10 ? kSideColourIndexB
                                                               : 0x30 + (x + y) % 12);
    const TextureImage texture{30, 32, texels.data()};
    // Two boxes over the ground: one whole, one turned a little and cut by the view's right edge.
    Box left(200.0f, &texture), right(150.0f, &texture);
    const float leftAt[3] = {2900.0f, 450.0f, 5200.0f}, rightAt[3] = {4500.0f, 300.0f, 4600.0f};
    const float turn = 0.4f, c = std::cos(turn), s = std::sin(turn);
    const Matrix34 leftModel{{{1, 0, 0, leftAt[0]}, {0, 1, 0, leftAt[1]}, {0, 0, 1, leftAt[2]}}};
    const Matrix34 rightModel{{{c, 0, s, rightAt[0]}, {0, 1, 0, rightAt[1]}, {-s, 0, c, rightAt[2]}}};
    const float halfLeft[3] = {200, 200, 200}, halfRight[3] = {150, 150, 150};
    AddBoxShadow(&leftModel, nullptr, 0.0f, gLightDirection, halfLeft);
    AddBoxShadow(&rightModel, nullptr, 0.0f, gLightDirection, halfRight);
    Matrix34 composite;
    MultiplyMatrix34(&composite, &gViewMatrix, &leftModel);
    SubmitModelPolygons(&composite, 0x21d, 15000.0f, leftAt, 350.0f, left.points.data(), left.work.data(), 8,
                        left.faces.data(), 12, SideShadingBlock() + SideShadingOffset(0) + 256, nullptr);
    MultiplyMatrix34(&composite, &gViewMatrix, &rightModel);
    SubmitModelPolygons(&composite, 0x21d, 15000.0f, rightAt, 260.0f, right.points.data(), right.work.data(),
                        8, right.faces.data(), 12, SideShadingBlock() + SideShadingOffset(1), nullptr);
    // A sprite: a disc on the see-through colour, and a ground spot under it.
    std::vector<uint8_t> disc(16 * 16, kSeeThrough);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            if ((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f) < 56.0f)
                disc[y * 16 + x] = static_cast<uint8_t>(0xC0 + (x + y) / 3);
    Sprite3D sprite{};
    LinkSprite3DParts(&sprite);
    InitSprite3D(&sprite);
    sprite.image.pixels = disc.data();
    SetSprite3DSize(&sprite, 16, 16, 240.0f);
    const float spriteAt[3] = {3900.0f, 160.0f, 4200.0f};
    DrawSprite3D(spriteAt, &sprite);
    AddGroundShadow(spriteAt, 300.0f);

    std::vector<uint8_t> frame(kWidth * kHeight, kGround);
    std::vector<uint16_t> depth(kWidth * kHeight, 0xFFFF);
    const RasterTarget target{frame.data(), kWidth, kWidth, kHeight, depth.data(), kWidth};
    RasterizePolygonList(target, gObjectPolygonList);
    for (PolygonRecord* list : {gShadowList, gSpotList}) RasterizePolygonList(target, list);
    golden::ExpectPicture("scene.bmp", frame);
    EXPECT_EQ(golden::Fnv(frame), kSceneHash);
    SetRasterTables(saved);
    gShadowsOption = 0;
    FreeTerrainGrid();
    FreeShadow();
    FreeRenderPools();
}

} // namespace
