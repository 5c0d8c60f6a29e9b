// The software frame's ground step: the objects filed while the frame's objects draw come back
// merged into the walked ground, each once, and what has no place follows the ground.
#include <gtest/gtest.h>

#include <vector>

#include "SoftGround.h"
#include "render/AngleTables.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/LandscapeMesh.h"
#include "render/Rasterizer.h"
#include "render/TerrainTiles.h"
#include "render/Transform.h"
#include "render/ViewMatrix.h"

namespace {

// Checks how filed objects and the walked ground join into one polygon list, and what that list
// paints. The fixture supplies single-colour tiles, a view and empty lists; each test files its
// records, calls BuildFrameGround and then reads gFramePolygonList or rasterizes it into its own
// frame and depth arrays. Filing has to come between emptying the lists and building the ground.
// One test follows the records by address through the merged list, the other counts the pixels a
// model keeps with and without a hill before it.
constexpr uint8_t kGroundColour = 60;
constexpr uint8_t kBackground = 7;

// Adds tiles, a view and the triangle generator to the base's ground storage, so the base is set
// up first and torn down last.
class SoftGroundFrameTest : public SoftGroundTest {
protected:
    void SetUp() override {
        SoftGroundTest::SetUp();
        InitAngleTables();
        ASSERT_EQ(TerrainTriGeneratorInit(), 1);
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        for (int32_t i = 0; i < kTerrainBlocks * kTerrainBlocks; ++i) gTerrainBlockMax[i] = 0;
        for (int32_t level = 0; level < kTileLevels; ++level) {
            // The table entry below keeps a bare pointer into this vector, so the texels must not
            // be resized once the entry is made.
            m_texels[level].assign(static_cast<size_t>(kTileSides[level]) * kTileSides[level], kGroundColour);
            m_tables[level] = TextureImage{static_cast<int16_t>(kTileSides[level]),
                                           static_cast<int16_t>(kTileSides[level]), m_texels[level].data()};
        }
        gTerrainTiles = &m_tables[0];
        gTerrainTiles2 = &m_tables[1];
        gTerrainTiles3 = &m_tables[2];
        // With one tile in each table, index 0 is the only valid one, hence the loop that gives it
        // to every cell.
        gTerrainTileCount = 1;
        for (int32_t i = 0; i < kTerrainSize * kTerrainSize; ++i) gTerrainCells[i].tile = 0;
        const float eye[3] = {32 * 2048 + 1024, 2500, 32 * 2048 + 1024};
        // The far distance is the 16000 the base fixture has just set. Pyramid and matrix must get
        // the same eye and angles.
        BuildViewPyramid(&gViewPyramid, eye, 0, 300, 0, static_cast<float>(gViewDistance));
        BuildViewMatrix(&gViewMatrix, eye, 0, 300, 0);
        SetViewAxisFlag(0);
        gObjectPolygonList = gFramePolygonList = nullptr;
    }
    void TearDown() override {
        gObjectPolygonList = gFramePolygonList = nullptr;
        // These point into the fixture's own arrays, which are gone once the test object is
        // destroyed.
        gTerrainTiles = gTerrainTiles2 = gTerrainTiles3 = nullptr;
        gTerrainTileCount = 0;
        FreeTerrainTriGenerator();
        SoftGroundTest::TearDown();
    }
    std::vector<uint8_t> m_texels[kTileLevels];
    TextureImage m_tables[kTileLevels];
};

TEST_F(SoftGroundFrameTest, ObjectsComeBackOnceWithTheGroundThatIsDrawnTextured) {
    ResetFrameSprites(); // the frame's start: the registry empties
    PolygonRecord placed{}, nowhere{}, far{};
    const float onGround[3] = {32 * 2048 + 1024, 0, 33 * 2048 + 1024};
    // 20480 against the eye's 66560 is 46080 away on each axis, well past the view distance of
    // 16000.
    const float beyondView[3] = {10 * 2048, 0, 10 * 2048};
    FileObjectPolygons(&placed, &placed, onGround, 100);
    FileObjectPolygons(&nowhere, &nowhere, nullptr, 0);
    FileObjectPolygons(&far, &far, beyondView, 100);
    BuildFrameGround(0);
    ASSERT_NE(gFramePolygonList, nullptr);
    EXPECT_NE(TriangleNode(gFramePolygonList), nullptr) << "the ground comes first";
    int32_t seenPlaced = 0, seenNowhere = 0, seenFar = 0, ground = 0;
    const PolygonRecord* last = nullptr;
    for (PolygonRecord* p = gFramePolygonList; p; p = p->next) {
        seenPlaced += p == &placed;
        seenNowhere += p == &nowhere;
        seenFar += p == &far;
        ground += p != &placed && p != &nowhere && p != &far;
        last = p;
    }
    EXPECT_EQ(seenPlaced, 1);
    EXPECT_EQ(seenNowhere, 1);
    EXPECT_EQ(seenFar, 1) << "an object whose tiles the ground did not reach still draws";
    // The record without a position ends the list even though the far one was filed after it.
    EXPECT_EQ(last, &nowhere);
    EXPECT_GT(ground, 4);

    // The ground list through the rasterizer: the view's ground shows its tiles' texels.
    PolygonRecord* groundOnly = gFramePolygonList;
    // Unlinks whatever is not a ground triangle. After a removal the link stays put, so
    // neighbouring objects are all caught; the records' own next pointers change, so the merged
    // list is no longer whole afterwards.
    for (PolygonRecord** link = &groundOnly; *link;)
        if (!TriangleNode(*link))
            *link = (*link)->next;
        else
            link = &(*link)->next;
    std::vector<uint8_t> frame(640 * 480, kBackground);
    std::vector<uint16_t> depth(640 * 480, 0xffff);
    RasterTarget target;
    target.frame = frame.data();
    target.pitch = target.width = 640;
    target.height = 480;
    target.depth = depth.data();
    target.depthEntries = 640;
    RasterizePolygonList(target, groundOnly);
    int32_t textured = 0;
    for (uint8_t c : frame) textured += c != kBackground;
    // A quarter of the frame is 76800 pixels.
    EXPECT_GT(textured, 640 * 480 / 4);
    EXPECT_EQ(frame[400 * 640 + 320], gShadeRampsClamped[1][kGroundColour]);
}

// A model standing behind a hill on the same tile: the tile is marked, its ground writes depth, and
// the model drawn after it fails the depth test where the hill stands in front.
TEST_F(SoftGroundFrameTest, AModelBehindAHillIsHiddenByTheMarkedTilesDepth) {
    const float eye[3] = {32 * 2048 + 1024, 300, 32 * 2048 + 1024};
    BuildViewPyramid(&gViewPyramid, eye, 0, 0, 0, static_cast<float>(gViewDistance));
    BuildViewMatrix(&gViewMatrix, eye, 0, 0, 0);
    SetViewAxisFlag(0);
    constexpr uint8_t kModelColour = 200;
    // ASSERT_EQ returns from the lambda without a value, so the count goes out through a pointer.
    const auto modelPixels = [&](bool hill, int32_t* shown) {
        FlatGround(0);
        // The line of sight climbs from the eye at 300 to the model's top at 400, so a ridge of
        // 1500 in between covers all of it.
        if (hill)
            for (int32_t row = 141; row <= 142; ++row)
                for (int32_t column = 124; column <= 136; ++column) TerrainCellAt(column, row).height = 1500;
        // The block maxima must follow the heights just changed.
        ComputeTerrainBlockMax();
        ASSERT_EQ(InitTerrainRenderBuffers(), 1); // a new mission on this ground: no tile cached yet
        ResetFrameSprites();
        // The model lives on the lambda's stack, so a record of the previous run must not stay
        // listed.
        gObjectPolygonList = nullptr;
        // A square facing the eye on the tile's far side, flat coloured, depth tested.
        const float xs[4] = {eye[0] - 200, eye[0] - 200, eye[0] + 200, eye[0] + 200};
        const float ys[4] = {0, 400, 400, 0};
        ScreenVertex corners[4];
        ScreenVertex* list[4];
        for (int32_t i = 0; i < 4; ++i) {
            const float world[3] = {xs[i], ys[i], 73500};
            float screen[3];
            ProjectToScreen(world, screen);
            corners[i] = ScreenVertex{screen[0], screen[1], screen[2], 1.0f / screen[2]};
            list[i] = &corners[i];
        }
        PolygonRecord model{};
        model.vertexCount = 4;
        model.vertices = list;
        // Tests depth without writing it, so only depth left by the ground can hide the model.
        model.flags = kPolyDepthTest;
        model.texture = reinterpret_cast<const TextureImage*>(uintptr_t{kModelColour});
        const float position[3] = {eye[0], 200, 73500};
        FileObjectPolygons(&model, &model, position, 200);
        BuildFrameGround(0);
        std::vector<uint8_t> frame(640 * 480, kBackground);
        // Starting at the largest value lets the first surface at a pixel pass.
        std::vector<uint16_t> depth(640 * 480, 0xffff);
        RasterTarget target;
        target.frame = frame.data();
        target.pitch = target.width = 640;
        target.height = 480;
        target.depth = depth.data();
        target.depthEntries = 640;
        RasterizePolygonList(target, gFramePolygonList);
        *shown = 0;
        for (uint8_t c : frame) *shown += c == kModelColour;
    };
    // The open run proves the model is in view; without it, a count of 0 behind the hill could
    // simply mean a model off the screen.
    int32_t open = 0, behindHill = 0;
    modelPixels(false, &open);
    modelPixels(true, &behindHill);
    EXPECT_GT(open, 50) << "on open ground the model shows";
    EXPECT_EQ(behindHill, 0);
}

} // namespace
