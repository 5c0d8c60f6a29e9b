/*
 * Takes polygons through near clipping, projection, texture division, back-face culling and window
 * clipping, and checks what survives and what the steps take from the pools. A Polygon owns the
 * arrays its record points into; the fixture's Run sends that record through the whole sequence,
 * while other tests call a single step. Steps work on the records and corners in place and link
 * the survivors through next. The pools and the view window are globals, so checks on Used() or on
 * a cursor rely on the reset in SetUp or on one made within the test.
 */
#include "render/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/Display.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/ViewMatrix.h"

namespace {

// One polygon in view space with its own corners and (u, v) pairs, run through the steps in the
// order submission runs them.
struct Polygon {
    // The record points into list and pairs, and list points into corners. Growing corners after
    // construction, or copying a Polygon, would leave pointers to the wrong storage, so tests that
    // need a fresh polygon construct one from a corner vector.
    std::vector<ScreenVertex> corners;
    std::vector<ScreenVertex*> list;
    std::vector<float> pairs;
    PolygonRecord record{};

    explicit Polygon(std::vector<ScreenVertex> c) : corners(std::move(c)) {
        // Each pair repeats its corner's view-space x and y, so a pair interpolated by the clipper
        // can be checked against the new corner itself.
        for (auto& v : corners) list.push_back(&v), pairs.push_back(v.x), pairs.push_back(v.y);
        record.vertexCount = static_cast<int32_t>(corners.size());
        record.vertices = list.data();
        record.coords = pairs.data();
        record.flags = kPolyTextured | kPolyPerspective;
    }
};

class Clipping : public ::testing::Test {
protected:
    void SetUp() override {
        InitAngleTables();
        ASSERT_EQ(InitRenderPools(), 1);
        ResetRenderPools();
        gHalfFieldOfView = 30.0f;
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    }
    void TearDown() override { FreeRenderPools(); }

    // Near clip, project the corners and the new vertices, divide, cull, window clip.
    PolygonRecord* Run(Polygon& p, float farZ = 16000.0f) {
        // Remembers where the vertex pool stood, so that the corners made by the near clip are
        // exactly those from here to the cursor afterwards. They need projecting just as the
        // polygon's own corners do. Corners made later by the window clip are already in screen
        // space and must not be projected again.
        ScreenVertex* made = gRenderPools.vertices.cursor;
        PolygonRecord* list = NearClipPolygonArray(&p.record, 1, kNearDistance, farZ, gRenderPools);
        const ViewWindow& w = gViewWindow;
        ProjectVertices(p.corners.data(), p.corners.data() + p.corners.size(), w.centreX, w.centreY, w.focal,
                        w.aspect);
        ProjectVertices(made, gRenderPools.vertices.cursor, w.centreX, w.centreY, w.focal, w.aspect);
        DivideTexCoordsByDepth(list);
        // Culling judges the turn on the screen, so it has to follow projection.
        list = CullBackFaces(list);
        PolygonRecord* tail = nullptr;
        ClipPolygonsToWindow(&list, &tail, w.left, w.top, w.right, w.bottom, gRenderPools);
        return list;
    }
};

// A triangle facing the eye (its screen turn is the kept one) around a view-space centre.
Polygon Facing(float x, float y, float z, float size) {
    // The given point is the right-angle corner; the other two lie size away towards negative x
    // and negative y, all at one depth.
    return Polygon({{x - size, y, z, 0}, {x, y, z, 0}, {x, y - size, z, 0}});
}

// Each case gives the number of polygons left and, for a survivor, its corner count. The near
// plane case turns 3 corners into 4: the one behind is lost and each of the two cut edges gains
// one. Positive view x lands left on the screen and positive y lands up, so -5000 in x is off to
// the right.
TEST_F(Clipping, EdgeCasesOfTheWholePipeline) {
    struct Case {
        const char* what;
        std::vector<ScreenVertex> corners;
        int32_t survivors, corners_after;
    } cases[] = {
        {"in front, inside the window", Facing(0, 0, 1000, 100).corners, 1, 3},
        {"reversed turn: a back face", {{0, 0, 1000, 0}, {-100, 0, 1000, 0}, {0, -100, 1000, 0}}, 0, 0},
        {"collinear corners", {{0, 0, 1000, 0}, {-100, 0, 1000, 0}, {-200, 0, 1000, 0}}, 0, 0},
        {"all corners at one point", {{5, 5, 1000, 0}, {5, 5, 1000, 0}, {5, 5, 1000, 0}}, 0, 0},
        {"wholly behind the eye", Facing(0, 0, -500, 100).corners, 0, 0},
        {"wholly between eye and near plane", Facing(0, 0, 9, 1).corners, 0, 0},
        {"off the screen to the right", Facing(-5000, 0, 1000, 100).corners, 0, 0},
        {"off the screen below", Facing(0, -5000, 1000, 100).corners, 0, 0},
        {"across the left and top edges", Facing(800, 600, 1000, 1000).corners, 1, 3},
        {"crossing the near plane", {{-100, 0, 1000, 0}, {0, 0, 1000, 0}, {0, -100, -50, 0}}, 1, 4},
    };
    for (Case& k : cases) {
        ResetRenderPools();
        Polygon p(k.corners);
        PolygonRecord* list = Run(p);
        int32_t n = 0;
        for (PolygonRecord* q = list; q; q = q->next) ++n;
        EXPECT_EQ(n, k.survivors) << k.what;
        // A dropped polygon leaves a null list, which has no corners to look at.
        if (!list) continue;
        EXPECT_EQ(list->vertexCount, k.corners_after) << k.what;
        for (int32_t i = 0; i < list->vertexCount; ++i) {
            const ScreenVertex& v = *list->vertices[i];
            EXPECT_GE(v.x, 0.0f) << k.what;
            EXPECT_LE(v.x, 640.0f) << k.what;
            EXPECT_GE(v.y, 0.0f) << k.what;
            EXPECT_LE(v.y, 480.0f) << k.what;
            EXPECT_GT(v.z, 0.0f) << k.what; // 1/z
        }
    }
}

TEST_F(Clipping, NearPlaneMakesCornersAtTheNearDistanceAndKeepsUntouchedLists) {
    // A polygon wholly beyond the near plane must come back as the same record with its own corner
    // array, taking nothing from the list pool.
    Polygon whole = Facing(0, 0, 1000, 100);
    ScreenVertex** own = whole.record.vertices;
    PolygonRecord* list = NearClipPolygonArray(&whole.record, 1, kNearDistance, 16000.0f, gRenderPools);
    ASSERT_EQ(list, &whole.record);
    EXPECT_EQ(list->vertices, own);
    EXPECT_EQ(gRenderPools.lists.Used(), 0);

    Polygon cut({{-100, 0, 1000, 8}, {0, 0, 1000, 8}, {0, -100, -1000, 0}});
    list = NearClipPolygonArray(&cut.record, 1, kNearDistance, 16000.0f, gRenderPools);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->vertexCount, 4);
    int32_t atNear = 0;
    // The comparison is exact, so a new corner must carry the near distance itself and not a value
    // that interpolation left slightly off.
    for (int32_t i = 0; i < 4; ++i) atNear += list->vertices[i]->z == kNearDistance;
    EXPECT_EQ(atNear, 2);
    EXPECT_EQ(gRenderPools.vertices.Used(), 2);
    // The pairs follow the corners: a new corner halfway down the edge has the halfway pair.
    const ScreenVertex& made = *list->vertices[2];
    EXPECT_FLOAT_EQ(list->coords[4], made.x);
    EXPECT_FLOAT_EQ(list->coords[5], made.y);
    // Both cut edges run from z 1000 with w 8 to z -1000 with w 0. The near distance of 10 is
    // reached after 990 of 2000 units, a fraction of 0.495, so w is 8 - 3.96 = 4.04.
    EXPECT_FLOAT_EQ(made.w, 8 - 8 * (990.0f / 2000.0f));
}

TEST_F(Clipping, FarBitOnlyBeyondTheFarDistance) {
    Polygon beyond = Facing(0, 0, 16000.5f, 100), touching = Facing(0, 0, 16000.0f, 100);
    NearClipPolygonArray(&beyond.record, 1, kNearDistance, 16000.0f, gRenderPools);
    NearClipPolygonArray(&touching.record, 1, kNearDistance, 16000.0f, gRenderPools);
    // The bit is set in the record passed in. A depth of exactly 16000 does not count as beyond.
    // Each triangle lies at one depth, so this covers no polygon that straddles the distance.
    EXPECT_TRUE(beyond.record.flags & kPolyFar);
    EXPECT_FALSE(touching.record.flags & kPolyFar);
}

TEST_F(Clipping, TwoEdgesTakeTwoSetsOfArraysAndListsComeBackReversed) {
    Polygon corner = Facing(800, 600, 1000, 1000);
    ASSERT_TRUE(Run(corner));
    // Two corners lie left of the window and two above it, with the right-angle corner in both
    // pairs. Each edge's pass therefore keeps one corner and makes two, and takes a new array of 3
    // pointers.
    EXPECT_EQ(gRenderPools.lists.Used(), 3 + 3);

    ResetRenderPools();
    Polygon a = Facing(0, 0, 1000, 10), b = Facing(50, 0, 1000, 10);
    // These record copies still point into the arrays of a and b, which must stay alive while the
    // list is used.
    PolygonRecord array[2] = {a.record, b.record};
    PolygonRecord* list = NearClipPolygonArray(array, 2, kNearDistance, 16000.0f, gRenderPools);
    // The last record comes first, so the list order is the reverse of the array order.
    ASSERT_EQ(list, &array[1]);
    EXPECT_EQ(list->next, &array[0]);
    EXPECT_EQ(CullBackFaces(nullptr), nullptr);
}

TEST_F(Clipping, FullPoolsDropPolygonsWithoutWritingPastThem) {
    gRenderPools.vertices.cursor = gRenderPools.vertices.end - 1; // room for one new corner only
    Polygon cut({{-100, 0, 1000, 0}, {0, 0, 1000, 0}, {0, -100, -1000, 0}});
    EXPECT_EQ(NearClipPolygonArray(&cut.record, 1, kNearDistance, 16000.0f, gRenderPools), nullptr);
    // The cut needs two new corners. The first takes the last slot and is not given back when the
    // second is refused, so the cursor rests exactly at the end.
    EXPECT_EQ(gRenderPools.vertices.cursor, gRenderPools.vertices.end);
    EXPECT_GT(gRenderPoolRefusals, 0);
    // A polygon whose clipped form needs more corners than the working arrays hold is dropped too.
    ResetRenderPools();
    std::vector<ScreenVertex> zigzag;
    // Odd corners lie in front and even ones behind, so all 24 edges cross the near plane,
    // including the closing one. The clipped form would need 12 kept corners and 24 new ones, 36
    // in all.
    for (int32_t i = 0; i < 24; ++i) zigzag.push_back({float(i * 10), 0, (i & 1) ? 1000.0f : -1000.0f, 0});
    Polygon many(zigzag);
    EXPECT_EQ(NearClipPolygonArray(&many.record, 1, kNearDistance, 16000.0f, gRenderPools), nullptr);
}

TEST_F(Clipping, SinglePointsProjectWithTheirDepth) {
    const float eye[3] = {0, 0, 0};
    BuildViewMatrix(&gViewMatrix, eye, 0, 0, 0);
    float out[3];
    const float behind[3] = {0, 0, -5};
    // A point behind the eye gets -1000 in all three outputs and is not divided by its depth.
    ProjectToScreen(behind, out);
    EXPECT_EQ(out[0], -1000.0f);
    EXPECT_EQ(out[1], -1000.0f);
    EXPECT_EQ(out[2], -1000.0f);
    const float ahead[3] = {100, 50, 2000};
    ProjectToScreen(ahead, out);
    // The third output is the plain depth, unlike the corners from ProjectVertices, whose z
    // becomes 1/z.
    EXPECT_EQ(out[2], 2000.0f);
    EXPECT_LT(out[0], 320.0f); // positive view x lands left of the centre
    EXPECT_LT(out[1], 240.0f); // up is up
}

TEST_F(Clipping, FansSplitPolygonsIntoTriangles) {
    Polygon quad({{0, 0, 5, 0}, {10, 0, 5, 0}, {10, 10, 5, 0}, {0, 10, 5, 0}});
    PolygonRecord storage[4];
    FramePool<PolygonRecord> records{storage, storage, storage + 4, "records"};
    // A fan from corner 0 makes two fewer triangles than there are corners: here (0, 1, 2) and (0,
    // 2, 3).
    ASSERT_EQ(SplitPolygonToTriangles(&quad.record, records, gRenderPools), 2);
    EXPECT_EQ(storage[0].next, &storage[1]);
    EXPECT_EQ(storage[1].next, nullptr);
    EXPECT_EQ(storage[1].vertices[0], &quad.corners[0]);
    EXPECT_EQ(storage[1].vertices[2], &quad.corners[3]);
    // Index 5 is the v of the triangle's third corner, which is corner 3 at (0, 10).
    EXPECT_EQ(storage[1].coords[5], 10.0f);
}

} // namespace

namespace {

// A polygon on the screen already, corners as given.
PolygonRecord* ClipOnScreen(std::vector<ScreenVertex>& corners, std::vector<ScreenVertex*>& list,
                            PolygonRecord& record) {
    // The caller owns the pointer list because the record still refers to it after the return. It
    // is emptied first so that one list can serve several calls.
    list.clear();
    for (auto& v : corners) list.push_back(&v);
    record = PolygonRecord{};
    record.vertexCount = static_cast<int32_t>(corners.size());
    record.vertices = list.data();
    PolygonRecord* head = &record;
    PolygonRecord* tail = nullptr;
    ClipPolygonsToWindow(&head, &tail, 0, 0, 640, 480, gRenderPools);
    return head;
}

} // namespace

TEST_F(Clipping, WindowKeepsAPolygonInsideAsItIsAndDropsOneWithMoreCornersThanAPassHolds) {
    std::vector<ScreenVertex*> list;
    PolygonRecord record;
    // On the window's edges: inside, its own corner list kept, nothing taken from the pools.
    std::vector<ScreenVertex> edges{
        {0, 0, 0.5f, 0}, {640, 0, 0.5f, 0}, {640, 480, 0.5f, 0}, {0, 480, 0.5f, 0}};
    ScreenVertex* const cursor = gRenderPools.vertices.cursor;
    ScreenVertex** const lists = gRenderPools.lists.cursor;
    // Corners at exactly 0, 640 and 480 count as inside, so no edge cuts the polygon.
    ASSERT_EQ(ClipOnScreen(edges, list, record), &record);
    EXPECT_EQ(record.vertexCount, 4);
    EXPECT_EQ(record.vertices, list.data());
    EXPECT_EQ(gRenderPools.vertices.cursor, cursor);
    EXPECT_EQ(gRenderPools.lists.cursor, lists);
    // More corners than a pass builds: dropped, inside the window or across it.
    for (float shift : {0.0f, 500.0f}) {
        std::vector<ScreenVertex> many;
        // The loop includes kMaxClipCorners itself and so makes one corner more than the limit.
        // With no shift, the circle spans x 220 to 420 and y 140 to 340, so the count alone gets
        // the polygon dropped.
        for (int32_t i = 0; i <= kMaxClipCorners; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / (kMaxClipCorners + 1);
            many.push_back({320 + shift + 100 * std::cos(a), 240 + 100 * std::sin(a), 0.5f, 0});
        }
        EXPECT_EQ(ClipOnScreen(many, list, record), nullptr) << shift;
    }
}
