// The earlier build's clipping and model submission: the far plane cuts like the near one, the second
// pairs ride through every pass, polygons without perspective leave clipping as triangle fans, and
// models are filed without perspective with their view depth kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/Display.h"
#include "render/AngleTables.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/ModelSubmit.h"
#include "render/RenderPools.h"
#include "render/Transform.h"
#include "render/ViewMatrix.h"

namespace {

constexpr float kFar = 5000.0f;

// One view-space polygon; its pairs are its corners' (x, z), the second pairs (z, y), so a clipped
// corner's pairs can be checked against where it lies.
struct Polygon {
    std::vector<ScreenVertex> corners;
    std::vector<ScreenVertex*> list;
    std::vector<float> pairs, pairs2;
    PolygonRecord record{};

    Polygon(std::vector<ScreenVertex> c, uint32_t flags) : corners(std::move(c)) {
        for (auto& v : corners) {
            list.push_back(&v);
            pairs.push_back(v.x), pairs.push_back(v.z);
            pairs2.push_back(v.z), pairs2.push_back(v.y);
        }
        record.vertexCount = static_cast<int32_t>(corners.size());
        record.vertices = list.data();
        record.coords = pairs.data();
        record.coords2 = pairs2.data();
        record.flags = flags;
    }
};

class SoftwareClipping : public ::testing::Test {
protected:
    void SetUp() override {
        InitAngleTables();
        ASSERT_EQ(InitRenderPools(), 1);
        ResetRenderPools();
        gFramePolygonList = nullptr;
        gHalfFieldOfView = 30.0f;
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    }
    void TearDown() override {
        ResetRenderPools();
        FreeRenderPools();
        gFramePolygonList = nullptr;
    }
};

int32_t Count(const PolygonRecord* p) {
    int32_t n = 0;
    for (; p; p = p->next) ++n;
    return n;
}

// Every corner's first pairs still say (x, z) and its second (z, y) of where it lies.
void ExpectPairsFollowCorners(const PolygonRecord* p) {
    for (int32_t i = 0; i < p->vertexCount; ++i) {
        const ScreenVertex& v = *p->vertices[i];
        EXPECT_NEAR(p->coords[2 * i], v.x, 0.01f);
        EXPECT_NEAR(p->coords[2 * i + 1], v.z, 0.01f);
        EXPECT_NEAR(p->coords2[2 * i], v.z, 0.01f);
        EXPECT_NEAR(p->coords2[2 * i + 1], v.y, 0.01f);
    }
}

TEST_F(SoftwareClipping, FarPlaneCutsWithoutMarkingAndSecondPairsFollow) {
    const uint32_t layered = kPolyTextured | kPolyPerspective | kPolyLayerLight;
    struct Case {
        const char* what;
        std::vector<ScreenVertex> corners;
        int32_t cornersAfter; // 0: dropped
        bool touchesFar;
    } cases[] = {
        {"wholly between near and far", {{0, 0, 100, 0}, {50, 0, 4000, 0}, {0, 50, 2000, 0}}, 3, false},
        {"touching the far plane exactly", {{0, 0, 100, 0}, {50, 0, kFar, 0}, {0, 50, 2000, 0}}, 3, true},
        {"one corner past the far plane", {{0, 0, 100, 0}, {50, 0, 9000, 0}, {0, 50, 2000, 0}}, 4, true},
        {"past both planes", {{0, 0, 0, 0}, {50, 0, 9000, 0}, {0, 50, 2000, 0}}, 5, true},
        {"wholly past the far plane", {{0, 0, 6000, 0}, {50, 0, 9000, 0}, {0, 50, 7000, 0}}, 0, false},
        {"unordered depth counts as outside", {{0, 0, NAN, 0}, {50, 0, 400, 0}, {0, 50, 200, 0}}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetRenderPools();
        Polygon p(c.corners, layered);
        PolygonRecord* list =
            NearClipPolygonArray(&p.record, 1, kNearDistance, kFar, gRenderPools, &gSplitRecords);
        if (!c.cornersAfter) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_EQ(list, &p.record);
        EXPECT_EQ(list->vertexCount, c.cornersAfter);
        EXPECT_FALSE(list->flags & kPolyFar);
        float deepest = 0.0f;
        for (int32_t i = 0; i < list->vertexCount; ++i) {
            const float z = list->vertices[i]->z;
            EXPECT_TRUE(z >= kNearDistance && z <= kFar) << z;
            deepest = std::fmax(deepest, z);
        }
        EXPECT_EQ(deepest == kFar, c.touchesFar);
        // An unordered depth's crossings are unordered too; the rasterizer refuses them.
        if (std::isfinite(c.corners[0].z)) ExpectPairsFollowCorners(list);
    }
}

TEST_F(SoftwareClipping, ClippedPolygonsWithoutPerspectiveBecomeFans) {
    // A triangle cut by the far plane makes a quadrilateral: without 0x4 it leaves as two triangles of
    // the split pool, corner 0 shared, the second pairs copied; with 0x4 it stays whole.
    const std::vector<ScreenVertex> corners = {{0, 0, 100, 0}, {50, 0, 9000, 0}, {0, 50, 2000, 0}};
    Polygon flat(corners, kPolyTextured | kPolyLayerDepth);
    PolygonRecord* list =
        NearClipPolygonArray(&flat.record, 1, kNearDistance, kFar, gRenderPools, &gSplitRecords);
    ASSERT_EQ(Count(list), 2);
    EXPECT_EQ(gSplitRecords.Used(), 2);
    for (const PolygonRecord* t = list; t; t = t->next) {
        EXPECT_EQ(t->vertexCount, 3);
        EXPECT_EQ(t->flags, flat.record.flags);
        EXPECT_EQ(t->vertices[0], flat.record.vertices[0]);
        ExpectPairsFollowCorners(t);
    }
    Polygon perspective(corners, kPolyTextured | kPolyPerspective);
    perspective.record.coords2 = nullptr;
    EXPECT_EQ(NearClipPolygonArray(&perspective.record, 1, kNearDistance, kFar, gRenderPools, &gSplitRecords),
              &perspective.record);
    EXPECT_EQ(perspective.record.vertexCount, 4);
    // The split pool full: the polygon that needed it is dropped, the next one whole still kept.
    gSplitRecords.cursor = gSplitRecords.end - 1;
    Polygon again(corners, kPolyTextured);
    Polygon whole({{0, 0, 100, 0}, {50, 0, 400, 0}, {0, 50, 200, 0}}, kPolyTextured);
    EXPECT_EQ(NearClipPolygonArray(&again.record, 1, kNearDistance, kFar, gRenderPools, &gSplitRecords),
              nullptr);
    EXPECT_EQ(NearClipPolygonArray(&whole.record, 1, kNearDistance, kFar, gRenderPools, &gSplitRecords),
              &whole.record);
}

TEST_F(SoftwareClipping, WindowClippingCarriesTheSecondPairs) {
    // Screen-space corners straddling the left and top edges; the pairs interpolate with the corners.
    Polygon p({{-100, 100, 1, 0}, {200, 100, 2, 0}, {100, -50, 3, 0}}, kPolyTextured | kPolyLayerLight);
    for (size_t i = 0; i < p.corners.size(); ++i) {
        p.pairs[2 * i] = p.corners[i].x, p.pairs[2 * i + 1] = p.corners[i].z;
        p.pairs2[2 * i] = p.corners[i].z, p.pairs2[2 * i + 1] = p.corners[i].y;
    }
    PolygonRecord* list = &p.record;
    PolygonRecord* tail = nullptr;
    ClipPolygonsToWindow(&list, &tail, 0, 0, 640, 480, gRenderPools);
    ASSERT_EQ(list, &p.record);
    EXPECT_GT(p.record.vertexCount, 3);
    EXPECT_NE(p.record.coords2, p.pairs2.data());
    ExpectPairsFollowCorners(&p.record);
}

// A cube of 100 units at depth 1000 through both forms of submission.
struct Cube {
    std::vector<float> points;
    std::vector<ScreenVertex> work;
    std::vector<ScreenVertex*> corners;
    std::vector<float> pairs;
    std::vector<PolygonRecord> faces;

    Cube() {
        for (int i = 0; i < 8; ++i) {
            points.push_back(i & 1 ? 50.0f : -50.0f);
            points.push_back(i & 2 ? 50.0f : -50.0f);
            points.push_back(i & 4 ? 50.0f : -50.0f);
        }
        work.resize(8);
        static const int kTriangles[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                              {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                              {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
        corners.resize(36);
        pairs.assign(72, 8.0f);
        faces.resize(12);
        for (int f = 0; f < 12; ++f) {
            for (int k = 0; k < 3; ++k) corners[3 * f + k] = &work[kTriangles[f][k]];
            faces[f] = PolygonRecord{};
            faces[f].vertexCount = 3;
            faces[f].vertices = &corners[3 * f];
            faces[f].coords = &pairs[6 * f];
        }
    }
};

TEST_F(SoftwareClipping, ModelsAreFiledWithoutPerspectiveAndWithTheirViewDepth) {
    const Matrix34 at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1000.0f}}};
    const float position[3] = {0, 0, 1000.0f};
    for (const uint32_t flags : {0x21du, 0x1du}) {
        SCOPED_TRACE(flags);
        ResetRenderPools();
        Cube cube;
        SubmitModelPolygons(&at, flags, kFar, position, 90.0f, cube.points.data(), cube.work.data(), 8,
                            cube.faces.data(), 12, nullptr, nullptr);
        ASSERT_NE(gObjectPolygonList, nullptr);
        for (const PolygonRecord* p = gObjectPolygonList; p; p = p->next) {
            EXPECT_EQ(p->flags, flags & ~kPolyPerspective); // 0x219 or 0x19
            EXPECT_EQ(p->shadeTable, flags & kPolyShaded ? IdentityShadeTable : nullptr);
            EXPECT_EQ(p->coords[0], 8.0f); // pairs undivided
            for (int32_t i = 0; i < p->vertexCount; ++i) {
                EXPECT_GE(p->vertices[i]->z, 950.0f); // the view depth, 1/z beside it
                EXPECT_FLOAT_EQ(p->vertices[i]->w, 1.0f / p->vertices[i]->z);
            }
        }
    }
}

TEST_F(SoftwareClipping, DirectModelsGoThroughTheOneFilingRoutineInsideTheMovedWindow) {
    // A cube filling more than the view: its faces are cut at the moved edges.
    const Matrix34 at{{{20, 0, 0, 0}, {0, 20, 0, 0}, {0, 0, 1, 1000.0f}}};
    const float position[3] = {0, 0, 1000.0f};
    Cube cube;
    SubmitModelPolygonsDirect(&at, position, 600.0f, cube.points.data(), cube.work.data(), 8,
                              cube.faces.data(), 12);
    EXPECT_EQ(gFramePolygonList, nullptr);
    ASSERT_NE(gObjectPolygonList, nullptr);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const PolygonRecord* p = gObjectPolygonList; p; p = p->next) {
        EXPECT_EQ(p->flags, 0x119u);
        for (int32_t i = 0; i < p->vertexCount; ++i) {
            left = std::fmin(left, p->vertices[i]->x), right = std::fmax(right, p->vertices[i]->x);
            top = std::fmin(top, p->vertices[i]->y), bottom = std::fmax(bottom, p->vertices[i]->y);
        }
    }
    EXPECT_EQ(left, -0.5f);
    EXPECT_EQ(top, -0.5f);
    EXPECT_EQ(right, 639.0f);
    EXPECT_EQ(bottom, 479.0f);
}

} // namespace
