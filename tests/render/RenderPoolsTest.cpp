/*
 * Checks the per-frame stores of the renderer: the list of screen rectangles, the flags and tables
 * given to polygon lists, and the vertex pool with its count of refusals. The stores are global,
 * so the fixture creates and resets them before each test and frees them after. Rectangles have to
 * be added before polygons are marked, since marking compares each polygon with those already
 * stored.
 */
#include "render/RenderPools.h"

#include <gtest/gtest.h>

#include "frame/Display.h"
// The screen's rectangles of the controls and of the glows, each its own type: one file takes both.
#include "frame/EventDispatcher.h"

namespace {

class RenderPools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitRenderPools(), 1);
        ResetRenderPools();
        // Rectangles are dropped or clamped against this size, so the expected 480 and 640 below
        // depend on it.
        gScreenWidth = 640;
        gScreenHeight = 480;
    }
    void TearDown() override { FreeRenderPools(); }
};

TEST_F(RenderPools, RectanglesOffTheScreenAreDroppedAndStraddlersClamped) {
    // The order is top, left, bottom, right. A bottom or right of -1 is just off the screen, and
    // so is a top of 480 or a left of 640.
    AddScreenRect(nullptr, {-30, -40, -1, 100}); // above
    AddScreenRect(nullptr, {10, -90, 40, -1});   // left
    AddScreenRect(nullptr, {480, 10, 500, 20});  // below
    AddScreenRect(nullptr, {10, 640, 20, 700});  // right
    EXPECT_EQ(ScreenRectCount(), 0);
    AddScreenRect(nullptr, {-5, -6, 500, 700});
    ASSERT_EQ(ScreenRectCount(), 1);
    const ScreenRect r = ScreenRects()[0];
    // Boxes come in with 32-bit sides and are stored with 16-bit ones.
    static_assert(sizeof r == 4 * sizeof(int16_t) && sizeof(ScreenBox) == 4 * sizeof(int32_t));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 480);
    EXPECT_EQ(r.right, 640);
    // Together with the one already stored this asks for 61 places. Those beyond the capacity are
    // dropped and the count stays at the limit.
    for (int32_t i = 0; i < 60; ++i) AddScreenRect(nullptr, {1, 1, 2, 2});
    EXPECT_EQ(ScreenRectCount(), kScreenRectCapacity);
    ResetRenderPools();
    EXPECT_EQ(ScreenRectCount(), 0);
}

TEST_F(RenderPools, OnlyLitPolygonsWhoseBoxMeetsARectangleGetDepthWrite) {
    ScreenVertex a{0, 0, 0, 0}, b{100, 0, 0, 0}, c{100, 100, 0, 0};
    ScreenVertex* corners[3] = {&a, &b, &c};
    PolygonRecord lit{}, unlit{}, far{};
    // The lit and the unlit polygon share the same corners, so only the flag can make their
    // results differ.
    for (PolygonRecord* p : {&lit, &unlit, &far}) p->vertexCount = 3, p->vertices = corners;
    lit.flags = kPolyLit;
    unlit.flags = 0;
    lit.next = &unlit;
    MarkPolygonsInScreenRects(&lit); // no rectangles: nothing changes
    EXPECT_EQ(lit.flags, kPolyLit);
    // Corners on both sides of the rectangle and none inside: the bounding box still meets it.
    AddScreenRect(nullptr, {40, 40, 60, 60});
    MarkPolygonsInScreenRects(&lit);
    EXPECT_EQ(lit.flags, kPolyLit | kPolyDepthWrite);
    EXPECT_EQ(unlit.flags, 0u);
    ScreenVertex d{300, 300, 0, 0}, e{310, 300, 0, 0}, f{310, 310, 0, 0};
    ScreenVertex* away[3] = {&d, &e, &f};
    far.vertices = away;
    far.flags = kPolyLit;
    MarkPolygonsInScreenRects(&far);
    EXPECT_EQ(far.flags, kPolyLit);
}

TEST_F(RenderPools, ListFlagsKeepTransparencyAndFarAndFillMissingTables) {
    PolygonRecord p{}, q{};
    p.flags = kPolyTransparent | kPolyPerspective;
    q.flags = kPolyFar;
    p.next = &q;
    // The new set replaces each record's old flags, and only kPolyTransparent and kPolyFar are
    // carried over from them. The depth layer is taken out of the set, which is also returned.
    // Null tables become the identity shade table and the zero remap table.
    const uint32_t result = SetPolygonListFlags(0x21d | kPolyLayerLight, nullptr, nullptr, &p);
    EXPECT_EQ(result, (0x21du | kPolyLayerLight) & ~kPolyLayerDepth);
    EXPECT_EQ(p.flags, result | kPolyTransparent);
    EXPECT_EQ(q.flags, result | kPolyFar);
    EXPECT_EQ(p.shadeTable, IdentityShadeTable);
    EXPECT_EQ(q.remapTable, ZeroRemapTable);
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(IdentityShadeTable[i], i);
}

TEST_F(RenderPools, APoolRefusesWhatDoesNotFitAndReportsOncePerFrame) {
    FramePool<ScreenVertex>& pool = gRenderPools.vertices;
    // The two requests fill the pool to its last vertex, so an exact fit is still granted.
    EXPECT_NE(pool.Take(kRenderPoolVertices - 1), nullptr);
    EXPECT_NE(pool.Take(1), nullptr);
    EXPECT_EQ(pool.Take(1), nullptr);
    // A negative count has to be refused by itself: a check for room alone would let it pass and
    // move the cursor back over vertices already handed out.
    EXPECT_EQ(pool.Take(-1), nullptr);
    EXPECT_EQ(pool.cursor, pool.end);
    EXPECT_EQ(gRenderPoolRefusals, 2);
    ResetRenderPools();
    EXPECT_EQ(gRenderPoolRefusals, 0);
    EXPECT_EQ(pool.Used(), 0);
}

} // namespace
