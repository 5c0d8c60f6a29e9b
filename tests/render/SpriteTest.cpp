/*
 * Checks how camera-facing sprites are sized, projected, flagged and queued, along with flat
 * ground sprites and the flame tables. DrawSprite3D writes the projected corners and texture
 * coordinates into the sprite itself and links the sprite's own polygon into gPendingSprites. The
 * queue therefore points into sprites, and it has to be cleared before one of them is freed. The
 * view, the roll and the view distance are globals, so the fixture sets them again for each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/SineTable.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/GlideRenderList.h"
#include "render/RenderPools.h"
#include "render/Sprite3D.h"
#include "render/SpriteShapes.h"
#include "render/TextureManager.h"
#include "render/ViewMatrix.h"

namespace {

// A camera at the origin looking along +z (view = world), a 640 x 480 window and a sprite with a
// resident texture of the given size.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAngleTables();
        ASSERT_EQ(InitRenderPools(), 1);
        ResetRenderPools();
        ClearPendingGlideSprites();
        gViewMatrix = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
        gHalfFieldOfView = 30.0f;
        gViewDistance = 1000;
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        // One test leaves the roll at a quarter turn, so it is reset here.
        SetSpriteRoll(0);
        m_record.resident = 1;
        m_sprite = NewSprite3D();
        ASSERT_NE(m_sprite, nullptr);
        SetSprite3DTexture(m_sprite, &m_record);
        // The width in the world is 100, and the height follows from the texels: 100 * 16 / 32 =
        // 50.
        SetSprite3DSize(m_sprite, 32, 16, 100.0f);
    }
    void TearDown() override {
        // Clears the queue while the sprite it may point to still exists.
        ClearPendingGlideSprites();
        GameFree(m_sprite);
        FreeRenderPools();
    }
    static int32_t PendingCount() {
        int32_t n = 0;
        for (const PolygonRecord* p = gPendingSprites; p; p = p->next) ++n;
        return n;
    }

    TextureRecord m_record{};
    Sprite3D* m_sprite = nullptr;
};

TEST_F(SpriteTest, DrawnOnlyStrictlyBetweenTheNearLimitAndBeyondTheViewDistance) {
    struct Case {
        float z;
        int32_t queued;
    };
    // Depth 10 itself is too near. The far limit lies between 1511 and 1512, well past the view
    // distance of 1000, so a sprite is not dropped as soon as it crosses that distance.
    const Case cases[] = {{10.0f, 0}, {10.5f, 1}, {1511.0f, 1}, {1512.0f, 0}, {-50.0f, 0}};
    for (const Case& c : cases) {
        ClearPendingGlideSprites();
        ResetRenderPools();
        const float p[3] = {0.0f, 0.0f, c.z};
        DrawSprite3D(p, m_sprite);
        EXPECT_EQ(PendingCount(), c.queued) << "z " << c.z;
    }
}

TEST_F(SpriteTest, CornersAndCoordinatesFaceTheCameraAndMirror) {
    const float z = 500.0f;
    const float p[3] = {0.0f, 0.0f, z};
    // Set beforehand to show that drawing a visible sprite takes the flag off again.
    m_sprite->polygon.flags |= kPolyFar;
    DrawSprite3D(p, m_sprite);
    ASSERT_EQ(PendingCount(), 1);
    EXPECT_EQ(m_sprite->polygon.flags & kPolyFar, 0u);
    const ScreenVertex* c = m_sprite->corners;
    // Upper right, upper left, lower left, lower right around the window's centre.
    const float halfW = 100.0f * gViewWindow.focal / (2 * z);
    const float halfH = 50.0f * gViewWindow.aspect * gViewWindow.focal / (2 * z);
    EXPECT_FLOAT_EQ(c[0].x, 320 + halfW);
    EXPECT_FLOAT_EQ(c[0].y, 240 - halfH);
    EXPECT_FLOAT_EQ(c[2].x, 320 - halfW);
    EXPECT_FLOAT_EQ(c[2].y, 240 + halfH);
    EXPECT_FLOAT_EQ(c[1].z, 1.0f / z);
    // Coordinates run through texel centres, from 0.5 to 31.5 across and to 15.5 up, and are
    // stored divided by the depth: 31.5 / 500 = 0.063. The upper corners take the larger t.
    EXPECT_FLOAT_EQ(m_sprite->coords[0], 31.5f / z);
    EXPECT_FLOAT_EQ(m_sprite->coords[1], 15.5f / z);
    EXPECT_FLOAT_EQ(m_sprite->coords[4], 0.5f / z);
    EXPECT_FLOAT_EQ(m_sprite->coords[5], 0.5f / z);

    ClearPendingGlideSprites();
    m_sprite->polygon.flags |= kSpriteMirrored;
    DrawSprite3D(p, m_sprite);
    // Mirroring swaps s between the left and right corners and leaves t as it was.
    EXPECT_FLOAT_EQ(m_sprite->coords[0], 0.5f / z);
    EXPECT_FLOAT_EQ(m_sprite->coords[1], 15.5f / z);
    EXPECT_FLOAT_EQ(m_sprite->coords[2], 31.5f / z);
    EXPECT_FLOAT_EQ(m_sprite->coords[6], 0.5f / z);
}

TEST_F(SpriteTest, RollTurnsTheQuadAboutItsCentre) {
    SetSpriteRoll(512); // a quarter turn: the width now runs down the screen
    const float p[3] = {0.0f, 0.0f, 500.0f};
    DrawSprite3D(p, m_sprite);
    const ScreenVertex* c = m_sprite->corners;
    // Equals focal / (2 * z) for z = 500.
    const float k = gViewWindow.focal / 1000.0f;
    // The aspect stays with the sprite's height even when that lies across the screen, so it is
    // applied before the turn.
    EXPECT_NEAR(c[0].x, 320 + 50.0f * gViewWindow.aspect * k, 1e-3);
    EXPECT_NEAR(c[0].y, 240 + 100.0f * k, 1e-3);
}

TEST_F(SpriteTest, AWhollyHiddenOrEmptySpriteIsNotQueuedAndKeepsItsFlags) {
    m_sprite->polygon.flags |= kPolyFar;
    const float offScreen[3] = {5000.0f, 0.0f, 500.0f};
    DrawSprite3D(offScreen, m_sprite);
    EXPECT_EQ(PendingCount(), 0);
    // A sprite that gets queued loses this flag, so its presence shows that a hidden one is left
    // untouched.
    EXPECT_TRUE(m_sprite->polygon.flags & kPolyFar);
    // A sprite whose texture could not be made shows nothing rather than the card's last texture.
    SetSprite3DTexture(m_sprite, nullptr);
    const float ahead[3] = {0.0f, 0.0f, 500.0f};
    DrawSprite3D(ahead, m_sprite);
    EXPECT_EQ(PendingCount(), 0);
}

TEST_F(SpriteTest, PendingSpritesRunFarthestFirst) {
    Sprite3D* near = NewSprite3D();
    SetSprite3DTexture(near, &m_record);
    SetSprite3DSize(near, 32, 32, 50.0f);
    const float far[3] = {0.0f, 0.0f, 900.0f}, close[3] = {10.0f, 0.0f, 200.0f};
    // The near sprite is drawn first, so the expected order can only come from sorting by depth.
    DrawSprite3D(close, near);
    DrawSprite3D(far, m_sprite);
    ASSERT_EQ(PendingCount(), 2);
    EXPECT_EQ(gPendingSprites, &m_sprite->polygon);
    EXPECT_EQ(gPendingSprites->next, &near->polygon);
    // TearDown frees only m_sprite, so near is freed here, after the queue has let go of it.
    ClearPendingGlideSprites();
    GameFree(near);
}

TEST_F(SpriteTest, SizesFollowTheTexelShape) {
    SetSprite3DSize(m_sprite, 64, 128, 100.0f);
    EXPECT_FLOAT_EQ(m_sprite->worldHeight, 200.0f);
    // Half the width, 50, counts twice and half the height, 100, once: the root of 2500 + 2500 +
    // 10000 is about 122.5.
    EXPECT_NEAR(m_sprite->radius, std::sqrt(2 * 2500.0f + 10000.0f), 1e-3);
    EXPECT_EQ(m_sprite->image.width, 64);
    EXPECT_EQ(m_sprite->image.height, 128);
}

TEST_F(SpriteTest, FlagsBringTheirTablesAndNeverSetPerspective) {
    ASSERT_EQ(m_sprite->polygon.flags, kSpriteStartFlags);
    SetSprite3DFlags(m_sprite, kPolyPerspective, nullptr, nullptr, nullptr);
    // The perspective bit, 0x4, is already among the start flags, so asking for it changes
    // nothing. Once cleared, the same request does not bring it back, which leaves 0x119.
    EXPECT_EQ(m_sprite->polygon.flags, 0x11du);
    ClearSprite3DFlags(m_sprite, kPolyPerspective);
    SetSprite3DFlags(m_sprite, kPolyPerspective, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_sprite->polygon.flags, 0x119u);
    InitSprite3D(m_sprite);
    SetSprite3DFlags(m_sprite, kPolyTranslucent, nullptr, nullptr, nullptr);
    // From the start value 0x11d, translucency adds 0x800 and takes away 0x8.
    EXPECT_EQ(m_sprite->polygon.flags, 0x915u);
    SetSprite3DFlags(m_sprite, kPolyShaded | kPolyLayerLight, nullptr, nullptr, nullptr);
    // A null table is replaced by a default one, so a shaded or lit sprite has something to look
    // up.
    EXPECT_EQ(m_sprite->polygon.shadeTable, IdentityShadeTable);
    EXPECT_EQ(m_sprite->polygon.remapTable, ZeroRemapTable);
    const uint8_t colours[4] = {1, 2, 3, 4};
    const TextureImage second{};
    SetSprite3DFlags(m_sprite, kPolyShaded | kPolyLayerDepth, &second, colours, nullptr);
    // The sprite keeps the caller's pointer, so the table must live as long as the sprite uses it.
    EXPECT_EQ(m_sprite->polygon.shadeTable, colours);
    EXPECT_EQ(m_sprite->polygon.texture2, &second);
    SetSprite3DFlags(m_sprite, kPolyLayerDepth, nullptr, nullptr, nullptr);
    // The second texture has no default: null replaces the earlier image.
    EXPECT_EQ(m_sprite->polygon.texture2, nullptr);
}

TEST_F(SpriteTest, GroundSpriteLiesFlatAtItsScreenPoint) {
    gScreenWidth = 640;
    gScreenHeight = 480;
    SetSprite3DSize(m_sprite, 32, 32, 40.0f);
    const float at[2] = {100.0f, 200.0f};
    DrawGroundSprite3D(m_sprite, at);
    const ScreenVertex* c = m_sprite->corners;
    // The size of 40 is taken as pixels, 20 to each side of (100, 200). Unlike in DrawSprite3D,
    // the first corner has the larger y.
    EXPECT_FLOAT_EQ(c[0].x, 120.0f);
    EXPECT_FLOAT_EQ(c[0].y, 220.0f);
    EXPECT_FLOAT_EQ(c[2].x, 80.0f);
    EXPECT_FLOAT_EQ(c[2].y, 180.0f);
    EXPECT_FLOAT_EQ(c[3].z, 0.5f);
    // Texel 31.9 times the fixed z of 0.5.
    EXPECT_FLOAT_EQ(m_sprite->coords[0], 15.95f);
    EXPECT_EQ(m_sprite->polygon.flags, kPolyTextured | kPolyTransparent | kPolyPerspective);
}

TEST(SpriteShapeTables, EightDirectionsAndTheTexelGrid) {
    InitSineTable();
    InitSpriteShapeTables();
    // Direction 0 is (0, 1) and direction 2 is (-1, 0), so each index turns by an eighth of a
    // circle.
    EXPECT_FLOAT_EQ(gFlameDirections[0][1], 1.0f);
    EXPECT_NEAR(gFlameDirections[2][0], -1.0f, 1e-5);
    EXPECT_NEAR(gFlameDirections[2][1], 0.0f, 1e-5);
    EXPECT_NEAR(gFlameDirections[1][0], -std::sqrt(0.5f), 1e-5);
    for (const auto& d : gFlameDirections) EXPECT_NEAR(d[0] * d[0] + d[1] * d[1], 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(gFlameGrid[0][0][0], 0.5f);
    EXPECT_FLOAT_EQ(gFlameGrid[7][3][0], 38.0f);
    EXPECT_FLOAT_EQ(gFlameGrid[7][3][1], 55.625f);
}

} // namespace
