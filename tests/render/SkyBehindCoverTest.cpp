// The cloud layer drawn after the opaque ground and models, on the pixels they leave clear, gives the
// frame that drawing it first under everything gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "TerrainScene.h"
#include "render/GlideFrame.h"
#include "render/GlideServices.h"
#include "render/SkyLayer.h"
#include "render/TextureManager.h"

namespace {

namespace fs = std::filesystem;
using terrain_scene::Pose;
using terrain_scene::Scene;

// Both drawing methods start from the same pose, the same cleared card and the same cloud offset,
// so their hashes can differ only through how the view is drawn. The picture is written once per
// test, and the globals that SetUp and the test change are put back in TearDown where later tests
// could notice them.
class SkyBehindCover : public ::testing::Test {
protected:
    void SetUp() override {
        gViewDistance = 16000;
        // The process id in the name keeps test processes that run side by side from overwriting
        // each other's picture.
        m_file = fs::temp_directory_path() / ("halvoren-cover-" + std::to_string(getpid()) + ".tga");
        // Bands and a grid in the picture, so that a texel taken from the wrong place shows.
        std::vector<uint8_t> bytes(18 + 3 * 65536, 0);
        for (int32_t i = 0; i < 65536; ++i) {
            const int32_t x = i & 255, y = i >> 8;
            bytes[18 + 3 * i] = static_cast<uint8_t>(x * 7 + y);
            bytes[18 + 3 * i + 1] = static_cast<uint8_t>((x ^ y) * 3);
            // The first 18 bytes stay zero as the header, and the 256 x 256 texels follow with
            // three bytes each. This byte makes squares of 16 texels: x = 16, y = 0 gives 1 % 2,
            // so 230, while x = 16, y = 16 gives 2 % 2, so 40.
            bytes[18 + 3 * i + 2] = static_cast<uint8_t>((x / 16 + y / 16) % 2 ? 230 : 40);
        }
        FILE* f = std::fopen(m_file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void TearDown() override {
        FreeGlideOverlays();
        fs::remove(m_file);
        gSkyLayerEnabled = 0;
        gCloudOffset = 0.0f;
    }

    // The frame's lists for the pose: models and ground, as the mission builds them.
    void Build(Scene& scene, const Pose& pose) {
        // Splitting relinks the polygon list, so each drawing and each count starts from a newly
        // built one.
        ResetRenderPools();
        Scene::Look(pose);
        scene.SubmitCubes(pose, 12);
        BuildGroundPolygons(&gViewPyramid, &gViewMatrix, terrain_scene::kSceneTick);
        // Takes the texture from the polygon at index m_untextured, counted from the head of the
        // list. A list too short for that index is left as it is, and -1 skips the step.
        if (m_untextured >= 0) {
            PolygonRecord* p = gFramePolygonList;
            for (int32_t i = 0; p && i < m_untextured; ++i) p = p->next;
            if (p) p->texture = nullptr;
        }
    }
    // The card as the previous frame leaves it: the view's clear quad takes the dither from there.
    static void ClearCard() {
        plat::Voodoo3D& card = GameCard();
        card.SetDither(true);
        // Depth writes go on before the clear, because drawing may have left them off and the
        // clear could then not reset the depths.
        card.SetDepthMask(true);
        card.Clear(0x000000, 0, 0xFFFF);
    }
    // The sky first, then the whole list: the order the layers are given in.
    uint64_t SkyFirst(Scene& scene, const Pose& pose) {
        Build(scene, pose);
        ClearCard();
        // The same offset is set in SkyBehind. If the two differed, the clouds would lie elsewhere
        // and the hashes would not match whatever the drawing order.
        gCloudOffset = 17.3f;
        BeginGlideFrame();
        GlideDrawSpriteList(gFramePolygonList);
        return Scene::BackBufferHash();
    }
    uint64_t SkyBehind(Scene& scene, const Pose& pose) {
        Build(scene, pose);
        ClearCard();
        gCloudOffset = 17.3f;
        DrawGlideView();
        return Scene::BackBufferHash();
    }

    fs::path m_file;
    // Index of the polygon that Build strips of its texture, or -1 for none.
    int32_t m_untextured = -1;
};

TEST_F(SkyBehindCover, GivesTheFrameOfTheSkyDrawnFirst) {
    Scene scene;
    ASSERT_EQ(LoadSkyTexture(m_file.c_str()), 1);
    gSkyLayerEnabled = 1;
    const Pose poses[] = {
        {65536, 900, 65536, 40, 0},     {30000, 4000, 90000, 200, 512}, {100000, 1800, 20000, 90, 1300},
        {300, 1500, 300, 120, 1800},    {70000, 1200, 50000, 20, 1024}, {50000, 2500, 120000, 60, 3072},
        {90000, 600, 90000, -30, 2048}, {20000, 3000, 60000, 10, 700},
    };
    // Counts the runs in which the sky could really go behind the cover. Without it the test would
    // also pass if both ways drew the sky first.
    int32_t behind = 0;
    for (const Pose& pose : poses) {
        // Each pose runs once with the textures as built and once with the polygon at index 300
        // untextured, which limits what the split may move.
        for (int32_t untextured : {-1, 300}) {
            m_untextured = untextured;
            const uint64_t first = SkyFirst(scene, pose);
            // The split must move polygons for the comparison to say anything.
            Build(scene, pose);
            const CoverSplit split = SplitCover(gFramePolygonList);
            JoinCover(split);
            // The split's two heads are still readable after the join, as split itself is const. A
            // run counts only if the sky fits and the split left polygons on both sides.
            behind += SkyFitsBehindCover(BuildSkyLayer()) && split.cover && split.rest;
            EXPECT_EQ(SkyBehind(scene, pose), first)
                << pose.x << " " << pose.z << " yaw " << pose.yaw << " untextured " << untextured;
        }
    }
    // Eight poses with two variants make 16 runs, so up to four may fail to split or to fit before
    // the test complains.
    EXPECT_GE(behind, 12);
}

// Polygons with one or more bounding boxes, as the split sees them.
struct Quad {
    ScreenVertex corners[4];
    ScreenVertex* list[4];
    PolygonRecord polygon{};
    void Set(float x0, float y0, float x1, float y1, uint32_t flags, const TextureImage* image) {
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        for (int32_t i = 0; i < 4; ++i) {
            // The third value is one over the depth, so these corners lie at depth 1000. They run
            // from the top left through the top right to the bottom right and bottom left.
            corners[i] = ScreenVertex{xs[i], ys[i], 0.001f, 0.0f};
            list[i] = &corners[i];
        }
        // Starts from an empty record, so next is null until the caller links the quad into a
        // list.
        polygon = PolygonRecord{};
        polygon.vertexCount = 4;
        polygon.vertices = list;
        polygon.flags = flags;
        polygon.texture = image;
    }
};

TEST(SplitCover, MovesOnlyOpaquePolygonsThatShareNoPixelWithOneKeptBefore) {
    // The format and the flags sit in the texture record, which an image reaches through its
    // pixels pointer. Three records are enough: a plain one, one with alpha in its format and one
    // with the depth bias flag.
    TextureRecord palettised{}, faded{}, biased{};
    palettised.info.format = plat::TexFormat::P8;
    faded.info.format = plat::TexFormat::Ap88;
    biased.info.format = plat::TexFormat::P8;
    biased.flags = kTexDepthBias;
    const TextureImage p8{32, 32, &palettised}, alpha{32, 32, &faded}, bias{32, 32, &biased};
    constexpr uint32_t kFar = kPolyFar;
    // The value 7 is no address, so a split that followed the texture field of a point record
    // would read invalid memory.
    const auto* const kPointColour = reinterpret_cast<const TextureImage*>(uintptr_t{7});
    // In the chain case quad 0 stays for its alpha. Quad 1 starts at x = 9, inside quad 0's 0 to
    // 10, and stays too. Quad 2 starts at 19, clear of quad 0 but inside quad 1's 9 to 20, so it
    // also stays. Quad 3 starts at 40, touches none of them and moves, which gives "3".
    const struct {
        const char* name;
        struct {
            float x0, y0, x1, y1;
            uint32_t flags;
            const TextureImage* image;
        } quads[4];
        const char* cover; // the quads moved, in order, by index
    } cases[] = {
        {"all opaque move in order",
         {{0, 0, 10, 10, 0, &p8}, {20, 0, 30, 10, 0, &p8}, {0, 20, 10, 30, 0, &p8}, {5, 5, 25, 25, 0, &p8}},
         "0123"},
        {"a faded polygon keeps those over it in place",
         {{0, 0, 100, 20, kFar, &p8},
          {50, 10, 60, 40, 0, &p8},
          {200, 100, 210, 110, 0, &p8},
          {0, 200, 10, 210, 0, &p8}},
         "23"},
        {"a kept polygon holds back what touches it, and so on down the chain",
         {{0, 0, 10, 10, 0, &alpha},
          {9, 0, 20, 10, 0, &p8},
          {19, 0, 30, 10, 0, &p8},
          {40, 0, 50, 10, 0, &p8}},
         "3"},
        {"alpha textures, the alpha test and the depth bias stay",
         {{0, 0, 10, 10, 0, &alpha},
          {0, 20, 10, 30, kPolyTransparent, &p8},
          {0, 40, 10, 50, 0, &bias},
          {0, 60, 10, 70, 0, &p8}},
         "3"},
        {"with an untextured polygon only the leading run moves",
         {{0, 0, 10, 10, 0, &p8},
          {0, 20, 10, 30, kFar, &p8},
          {300, 300, 310, 310, 0, nullptr},
          {200, 200, 210, 210, 0, &p8}},
         "0"},
        {"a point record (its texture field holds a colour) is an untextured one",
         {{0, 0, 10, 10, 0, &p8},
          {0, 20, 10, 30, kPolyPointKind, kPointColour},
          {300, 300, 310, 310, 0, &p8},
          {200, 200, 210, 210, 0, &p8}},
         "0"},
    };
    for (const auto& c : cases) {
        Quad quads[4];
        PolygonRecord* list = nullptr;
        // Linking from the last quad to the first puts quad 0 at the head, so the indices in the
        // expected strings are also the drawing order.
        for (int32_t i = 3; i >= 0; --i) {
            const auto& q = c.quads[i];
            quads[i].Set(q.x0, q.y0, q.x1, q.y1, q.flags, q.image);
            quads[i].polygon.next = list;
            list = &quads[i].polygon;
        }
        const CoverSplit split = SplitCover(list);
        // Each list is turned into a string of quad indices by comparing addresses, so both
        // membership and order can be checked.
        std::string moved, kept;
        for (const PolygonRecord* p = split.cover; p; p = p->next)
            for (int32_t i = 0; i < 4; ++i)
                if (p == &quads[i].polygon) moved += static_cast<char>('0' + i);
        for (const PolygonRecord* p = split.rest; p; p = p->next)
            for (int32_t i = 0; i < 4; ++i)
                if (p == &quads[i].polygon) kept += static_cast<char>('0' + i);
        EXPECT_EQ(moved, c.cover) << c.name;
        EXPECT_EQ(moved.size() + kept.size(), 4u) << c.name;
        // Kept polygons may still overlap one another, so their order must survive the split.
        EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << c.name;
        // Joined again, the list holds every polygon, the cover first.
        JoinCover(split);
        // The head is the cover if there is one and otherwise the rest. A lost link between the
        // two parts would make the count fall short of 4.
        int32_t n = 0;
        for (const PolygonRecord* p = split.cover ? split.cover : split.rest; p; p = p->next) ++n;
        EXPECT_EQ(n, 4) << c.name;
    }
}

TEST(SkyDepthShift, PutsTheNearestCornerJustBelowTheFarthestDepthsEdge) {
    const struct {
        float depths[3]; // 1/w of the three corners
        bool fits;
    } cases[] = {
        {{1.0f / 2000, 1.0f / 3000, 1.0f / 20000}, true},
        {{1.0f / 1500, 1.0f / 1500, 1.0f / 1500}, true},
        {{1.0f / 900, 1.0f / 28000, 1.0f / 5000}, false},  // too far apart for the steps' rounding
        {{1.0f / 2000, -1.0f / 3000, 1.0f / 2000}, false}, // behind the eye
        {{1.0f / 2000, NAN, 1.0f / 2000}, false},
        {{2.0f, 1.0f, 1.5f}, false}, // nearer than one unit
    };
    for (const auto& c : cases) {
        ScreenVertex v[3];
        ScreenVertex* list[3];
        for (int32_t i = 0; i < 3; ++i) {
            v[i] = ScreenVertex{0, 0, c.depths[i], 0};
            list[i] = &v[i];
        }
        PolygonRecord p{};
        p.vertexCount = 3;
        p.vertices = list;
        const int32_t shift = SkyDepthShift(&p);
        EXPECT_EQ(shift != kNoSkyDepthShift, c.fits) << c.depths[0] << " " << c.depths[1];
        if (shift == kNoSkyDepthShift) continue;
        // The values are reciprocals of depth, so the nearest corner has the largest one.
        const float nearest = std::max({c.depths[0], c.depths[1], c.depths[2]});
        // For 1/2000 the only whole shift that passes is 7: 2^25 / 2000 is about 16777, while 2^24
        // / 2000 is about 8389 and 2^26 / 2000 about 33554. Scaling a float by a power of two in
        // double is exact, so the bounds are not blurred by rounding.
        const double fixed = std::ldexp(static_cast<double>(nearest), 32 - shift);
        EXPECT_GE(fixed, 16384.0);
        EXPECT_LT(fixed, 32768.0);
    }
}

} // namespace
