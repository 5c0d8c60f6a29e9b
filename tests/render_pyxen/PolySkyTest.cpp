// The earlier build's sky: a horizon band and a drifting cloud plane as textured polygons put at the
// head of each frame's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestPack.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/SineTable.h"
#include "platform/fs/GameFs.h"
#include "render/FixedReciprocalTable.h"
#include "render/FrameRender.h"
#include "render/PolySky.h"
#include "render/Rasterizer.h"
#include "render/RenderPools.h"
#include "render/SkyLayer.h"
#include "render/ViewPose.h"

namespace {

struct TestView : ViewPose {};

// The pictures "grids\\skies\\<name>.bmp", "<name>2.bmp" and "<name>t.bmp" as asked, in a pack.
class SkyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitSineTable();
        m_savedRoot = plat::Fs().Root();
        plat::Fs().SetRoot(m_folder.Path().string());
        m_savedBackground = gBackgroundColour;
        gCurrentView = &m_view;
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    }
    void TearDown() override {
        SetBackgroundColour(m_savedBackground);
        SetSkyLayerEnabled(0);
        SkyFree();
        OpenResourcePackAt(nullptr);
        plat::Fs().SetRoot(m_savedRoot);
        gCurrentView = nullptr;
    }
    void Pictures(const char* name, bool clouds, bool ring, bool band) {
        PackWriter pack;
        const std::string stem = std::string("grids\\skies\\") + name;
        if (clouds)
            pack.Add(stem + ".bmp", PatternBmp(16, 8, [](int32_t x, int32_t y) { return 10 + x + y; }));
        if (ring) pack.Add(stem + "2.bmp", SolidBmp(8, 8, 30));
        if (band) pack.Add(stem + "t.bmp", PatternBmp(32, 4, [](int32_t x, int32_t) { return 40 + x; }));
        std::error_code ignored; // the loose copies of the last call's pictures go
        std::filesystem::remove_all(m_folder.Path() / "grids", ignored);
        OpenPackIn(m_folder.Path(), pack);
    }
    // The sky-space point of a polygon's corner (its slot and its vertex share an index).
    const float* Corner(int32_t polygon, int32_t corner) const {
        const PolygonRecord* p = SkyPolygons();
        const ScreenVertex* first = SkyPolygons()[m_firstCloud].vertices[0] - m_cloudBase;
        return SkyVertices() + 3 * (p[polygon].vertices[corner] - first);
    }

    // The checked sky of TheRasterizerDrawsThePicturesOfTheSky at the given drift, looking a little up.
    void CheckedSky(float driftSpeed) {
        PackWriter pack;
        pack.Add("grids\\skies\\tempsky.bmp",
                 PatternBmp(64, 64, [](int32_t x, int32_t y) { return (x / 8 + y / 8) % 2 ? 100 : 150; }));
        pack.Add("grids\\skies\\tempsky2.bmp", SolidBmp(64, 64, 60));
        pack.Add("grids\\skies\\tempskyt.bmp",
                 PatternBmp(256, 32, [](int32_t x, int32_t) { return 200 + x / 32; }));
        OpenPackIn(m_folder.Path(), pack);
        ASSERT_TRUE(SkyInit("tempsky", driftSpeed));
        m_view.m_pitch = -60;
        m_view.m_yaw = 100;
        SetBackgroundColour(3);
        SetSkyLayerEnabled(1);
    }
    // One frame of the sky through the rasterizer, as the mission draws it at `tick`.
    std::vector<uint8_t> SkyFrame(int32_t tick) {
        std::vector<uint8_t> frame(640 * 480);
        const SurfaceDesc saved = gSurfaceDesc;
        gSurfaceDesc.m_surface = frame.data(), gSurfaceDesc.m_pitch = 640, gSurfaceDesc.m_width = 640,
        gSurfaceDesc.m_height = 480;
        ResetRenderPools();
        gFramePolygonList = nullptr;
        ClearFrameAndDrawSky(tick);
        uint8_t opaque[256];
        std::fill(std::begin(opaque), std::end(opaque), uint8_t{0xFF});
        const RasterTables before = CurrentRasterTables();
        RasterTables tables = before;
        tables.transparency = opaque;
        SetRasterTables(tables);
        RasterTarget target;
        target.frame = frame.data(), target.pitch = 640, target.width = 640, target.height = 480;
        RasterizePolygonList(target, gFramePolygonList);
        SetRasterTables(before);
        gSurfaceDesc = saved;
        gFramePolygonList = nullptr;
        return frame;
    }

    TempFolder m_folder{"polysky"};
    std::string m_savedRoot;
    TestView m_view;
    int32_t m_firstCloud = 0, m_cloudBase = 0;
    uint8_t m_savedBackground = 0;
};

TEST_F(SkyFixture, EachPictureBringsItsPart) {
    struct Case {
        bool clouds, ring, band;
        int32_t polygons;
    };
    const Case cases[] = {{false, false, true, 8}, {true, false, false, 0}, {true, true, false, 28},
                          {true, true, true, 36},  {false, true, true, 8},  {false, false, false, 0}};
    for (const Case& c : cases) {
        Pictures("tempsky", c.clouds, c.ring, c.band);
        ASSERT_TRUE(SkyInit("", 1.0f)); // no name: "tempsky"
        EXPECT_EQ(SkyPolygonCount(), c.polygons) << c.clouds << c.ring << c.band;
        for (int32_t i = 0; i < SkyPolygonCount(); ++i) {
            const PolygonRecord& p = SkyPolygons()[i];
            const bool band = c.band && i < kSkyBandQuads;
            EXPECT_EQ(p.vertexCount, 4);
            EXPECT_EQ(p.flags, band ? 0x101u : 0x5u) << i;
            const int32_t width = band ? 32 : (c.band ? i - kSkyBandQuads : i) < kSkyRingQuads ? 8 : 16;
            EXPECT_EQ(p.texture->width, width) << i;
        }
        SkyFree();
        EXPECT_EQ(SkyPolygonCount(), 0);
    }
}

TEST_F(SkyFixture, TheCloudQuadsTileTheTwoGrids) {
    Pictures("dusk", true, true, true);
    ASSERT_TRUE(SkyInit("dusk", 1.0f));
    m_firstCloud = kSkyBandQuads;
    m_cloudBase = kSkyBandVertices;
    m_view.m_eye[0] = 1234.0f, m_view.m_eye[2] = 777.0f;
    SkyUpdateVertices();
    // Each cloud quad is a square of the plane, corners in order round it: the outer ring's side is
    // 10000, the inner grid's 5000, and the inner grid fills the ring's hole exactly.
    float innerArea = 0.0f, ringArea = 0.0f;
    for (int32_t q = kSkyBandQuads; q < kSkyQuadCount; ++q) {
        const float side = q < kSkyBandQuads + kSkyRingQuads ? 10000.0f : 5000.0f;
        const float* a = Corner(q, 0);
        const float expected[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
        for (int32_t k = 0; k < 4; ++k) {
            const float* v = Corner(q, k);
            EXPECT_FLOAT_EQ(v[0] - a[0], expected[k][0]) << q << " " << k;
            EXPECT_FLOAT_EQ(v[2] - a[2], expected[k][1]) << q << " " << k;
            EXPECT_FLOAT_EQ(v[1], 2000.0f);
        }
        (side == 5000.0f ? innerArea : ringArea) += side * side;
    }
    EXPECT_FLOAT_EQ(ringArea + innerArea, 40000.0f * 40000.0f);
    // The inner grid's corner quads start at the ring's inner corner.
    EXPECT_EQ(SkyPolygons()[kSkyBandQuads + kSkyRingQuads].vertices[0],
              SkyPolygons()[kSkyBandQuads].vertices[2]);
}

TEST_F(SkyFixture, BandFollowsTheHeadingWithinAStripOnly) {
    Pictures("dusk", false, false, true);
    ASSERT_TRUE(SkyInit("dusk", 1.0f));
    auto band = [this](int16_t heading) {
        m_view.m_yaw = heading;
        SkyUpdateVertices();
        return std::vector<float>(SkyVertices(), SkyVertices() + 3 * kSkyBandVertices);
    };
    const std::vector<float> at0 = band(0);
    EXPECT_EQ(band(256), at0);
    EXPECT_EQ(band(1792), at0);
    EXPECT_EQ(band(-256), at0);
    EXPECT_NE(band(128), at0);
    EXPECT_FLOAT_EQ(at0[3], -42373.766f); // the first strip's left edge
    EXPECT_FLOAT_EQ(band(128)[3] - at0[3], -10593.441f / 2);
}

TEST_F(SkyFixture, WithoutDriftTheCloudsRepeatEvery200000Units) {
    Pictures("dusk", true, true, false);
    ASSERT_TRUE(SkyInit("dusk", 0.0f));
    auto clouds = [this](float x, float z) {
        m_view.m_eye[0] = x, m_view.m_eye[2] = z;
        SkyUpdateVertices();
        return std::vector<float>(SkyVertices(), SkyVertices() + 3 * (kSkyOuterVertices + kSkyInnerVertices));
    };
    const std::vector<float> home = clouds(30000.0f, 50000.0f);
    EXPECT_EQ(clouds(30000.0f, 50000.0f), home); // no drift with the time
    EXPECT_NE(clouds(130000.0f, 50000.0f), home);
    EXPECT_NE(clouds(30000.0f, 150000.0f), home);
    const std::vector<float> far = clouds(230000.0f, 250000.0f);
    for (size_t i = 0; i < home.size(); ++i) EXPECT_NEAR(far[i], home[i], 0.05f) << i;
}

TEST_F(SkyFixture, TheDriftWrapsAt5000) {
    Pictures("dusk", true, true, false);
    ASSERT_TRUE(SkyInit("dusk", 40.0f));
    SetSkyLayerEnabled(0);
    std::vector<uint8_t> frame(64 * 48);
    const SurfaceDesc saved = gSurfaceDesc;
    gSurfaceDesc.m_surface = frame.data(), gSurfaceDesc.m_pitch = 64, gSurfaceDesc.m_width = 64,
    gSurfaceDesc.m_height = 48;
    float last = 0.0f;
    bool wrapped = false;
    for (int32_t frameNo = 0; frameNo < 400; ++frameNo) {
        ClearFrameAndDrawSky(frameNo * 37);
        SkyUpdateVertices();
        EXPECT_LE(SkyScrollOffset(), kSkyCloudRepeat);
        EXPECT_GE(SkyScrollOffset(), 0.0f);
        wrapped = wrapped || SkyScrollOffset() < last;
        last = SkyScrollOffset();
    }
    EXPECT_TRUE(wrapped);
    gSurfaceDesc = saved;
}

// The sky is set up when the mission's display opens, before its clock is set (a restored game
// resumes at its saved tick): its first frame drifts the clouds by one tick, whatever tick it is.
TEST_F(SkyFixture, TheFirstFrameDriftsOneTickWhateverTheClockReads) {
    Pictures("dusk", true, true, false);
    SetSkyLayerEnabled(0);
    std::vector<uint8_t> frame(64 * 48);
    const SurfaceDesc saved = gSurfaceDesc;
    gSurfaceDesc.m_surface = frame.data(), gSurfaceDesc.m_pitch = 64, gSurfaceDesc.m_width = 64,
    gSurfaceDesc.m_height = 48;
    std::vector<float> offsets;
    for (int32_t firstTick : {5, 48000}) {
        ASSERT_TRUE(SkyInit("dusk", 1.0f));
        ClearFrameAndDrawSky(firstTick);
        SkyUpdateVertices();
        offsets.push_back(SkyScrollOffset());
    }
    EXPECT_GT(offsets[0], 0.0f);
    EXPECT_FLOAT_EQ(offsets[1], offsets[0]);
    gSurfaceDesc = saved;
}

// The frame clears to the background colour first; with the sky on its polygons go in front of the
// frame's own list.
TEST_F(SkyFixture, TheSkyGoesAheadOfTheFramesList) {
    Pictures("tempsky", true, true, true);
    ASSERT_EQ(InitRenderPools(), 1);
    ASSERT_TRUE(SkyInit("tempsky", 1.0f));
    std::vector<uint8_t> frame(640 * 480, 99);
    const SurfaceDesc saved = gSurfaceDesc;
    gSurfaceDesc.m_surface = frame.data(), gSurfaceDesc.m_pitch = 640, gSurfaceDesc.m_width = 640,
    gSurfaceDesc.m_height = 480;
    SetBackgroundColour(12);
    PolygonRecord world{};
    for (int32_t on = 0; on < 2; ++on) {
        ResetRenderPools();
        gFramePolygonList = &world;
        SetSkyLayerEnabled(on);
        ClearFrameAndDrawSky(100 + on);
        for (uint8_t p : frame) ASSERT_EQ(p, 12);
        if (!on) {
            EXPECT_EQ(gFramePolygonList, &world);
            continue;
        }
        ASSERT_NE(gFramePolygonList, &world);
        int32_t sky = 0;
        const PolygonRecord* p = gFramePolygonList;
        for (; p && p != &world; p = p->next) {
            ++sky;
            EXPECT_TRUE(p->flags & 0x1);
        }
        EXPECT_EQ(p, &world);
        EXPECT_GT(sky, 0);
    }
    gSurfaceDesc = saved;
    gFramePolygonList = nullptr;
    FreeRenderPools();
}

// Looking a little up: the cloud plane's checked picture fills the top of the view in perspective, the
// band's colours run along the horizon below it, and the background colour is left underneath.
TEST_F(SkyFixture, TheRasterizerDrawsThePicturesOfTheSky) {
    ASSERT_EQ(InitFixedReciprocalTable(), 1);
    ASSERT_EQ(InitRenderPools(), 1);
    CheckedSky(1.0f);
    const std::vector<uint8_t> frame = SkyFrame(1);

    int32_t counts[256] = {};
    int32_t lowestCloudRow = -1, highestBandRow = 480;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const uint8_t c = frame[y * 640 + x];
            ++counts[c];
            if (c == 100 || c == 150) lowestCloudRow = std::max(lowestCloudRow, y);
            if (c >= 200 && c < 208) highestBandRow = std::min(highestBandRow, y);
        }
    EXPECT_GT(counts[100], 20000);
    EXPECT_GT(counts[150], 20000);
    for (int32_t c = 200; c < 208; ++c) EXPECT_GT(counts[c], 500) << c;
    EXPECT_GT(counts[3], 20000);
    EXPECT_LE(lowestCloudRow, highestBandRow + 2);
    FreeRenderPools();
    FreeFixedReciprocalTable();
}

// The clipping of a frame cuts the sky's quads in the frame's pools: the next frame starts from whole
// quads again, and without drift or a turn draws the same sky.
TEST_F(SkyFixture, EveryFrameDrawsTheWholeSky) {
    ASSERT_EQ(InitFixedReciprocalTable(), 1);
    ASSERT_EQ(InitRenderPools(), 1);
    CheckedSky(0.0f);
    const std::vector<uint8_t> first = SkyFrame(1);
    for (int32_t tick = 2; tick < 5; ++tick) EXPECT_EQ(SkyFrame(tick), first) << tick;
    FreeRenderPools();
    FreeFixedReciprocalTable();
}

// The pictures' pixels go back with the sky: a hundred rounds leave the heap as it was.
TEST_F(SkyFixture, FreeingGivesEverythingBack) {
    const uint32_t bytes = 4u << 20;
    char* block = static_cast<char*>(std::aligned_alloc(16, bytes));
    InitGameHeapOnBlock(block, bytes);
    Pictures("tempsky", true, true, true);
    auto inUse = [] {
        const GameHeapSnapshot s = InspectGameHeap();
        uint64_t used = s.cHeapBytes;
        for (const GameHeapBlock& b : s.blocks)
            if (!b.free) used += b.size;
        return used;
    };
    ASSERT_TRUE(SkyInit("tempsky", 1.0f));
    ASSERT_EQ(SkyPolygonCount(), kSkyQuadCount);
    // The locked area's blocks are only 4-aligned; the records and corner lists hold pointers.
    auto aligned = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % alignof(void*) == 0; };
    EXPECT_TRUE(aligned(SkyPolygons()));
    for (int32_t i = 0; i < SkyPolygonCount(); ++i) EXPECT_TRUE(aligned(SkyPolygons()[i].vertices)) << i;
    SkyFree();
    const uint64_t level = inUse();
    for (int32_t round = 0; round < 100; ++round) {
        ASSERT_TRUE(SkyInit("tempsky", 1.0f));
        SkyFree();
    }
    EXPECT_EQ(inUse(), level);
    OpenResourcePackAt(nullptr);
    ShutdownGameHeap();
    std::free(block);
}

} // namespace
