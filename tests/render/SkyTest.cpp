/*
 * Follows the cloud layer from the picture file through texels and mesh to the quads on the
 * screen, and checks the screenshot written from the card. Loading a picture fills gSkyTexture and
 * gSkyMesh, and FreeGlideOverlays empties them again, so each test loads what it needs and
 * TearDown frees it. The cloud offset is a global that moves the texture over the mesh. Files are
 * written to a temporary folder that is removed after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "TerrainScene.h"
#include "frame/SineTable.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/SkyLayer.h"
#include "render/SkyTexture.h"

namespace {

namespace fs = std::filesystem;

class SkyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tilt and the sines it is compared with are read from this table, so it has to be
        // filled first.
        InitSineTable();
        m_folder = fs::temp_directory_path() / ("halvoren-sky-" + std::to_string(getpid()));
        // The mission start looks for its picture under this relative path, so the folders exist
        // even where the picture is left out.
        fs::create_directories(m_folder / "grids" / "skies");
    }
    void TearDown() override {
        FreeGlideOverlays();
        fs::remove_all(m_folder);
    }
    std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
        const fs::path path = m_folder / name;
        FILE* f = std::fopen(path.c_str(), "wb");
        // An empty vector may have a null data pointer, so it only creates an empty file.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path.string();
    }
    static std::vector<uint8_t> ReadBack(const std::string& path) {
        std::vector<uint8_t> bytes;
        FILE* f = std::fopen(path.c_str(), "rb");
        // The int keeps a 0xFF byte apart from EOF. A file that can't be opened gives an empty
        // vector, which the caller's size check then catches.
        for (int c; f && (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        if (f) std::fclose(f);
        return bytes;
    }
    fs::path m_folder;
};

TEST_F(SkyTest, PictureSkipsItsHeaderAndAShortFileEndsWhite) {
    std::vector<uint8_t> bytes(18, 0xEE); // header bytes are never read
    const uint8_t pixels[][3] = {
        {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0x17, 0x2B, 0x4F}};
    for (const auto& p : pixels) bytes.insert(bytes.end(), p, p + 3);
    bytes.push_back(0x08); // a pixel cut after its blue byte
    // The string returned by Write lives until the end of the full expression, so its c_str()
    // stays valid during the load.
    ASSERT_EQ(LoadSkyTexture(Write("short.tga", bytes).c_str()), 1);
    ASSERT_NE(gSkyTexture, nullptr);
    EXPECT_EQ(gSkyTexture->size, 131072u);
    const auto* texels = static_cast<const uint16_t*>(gSkyTexture->info.data);
    EXPECT_EQ(texels[0], 0x001F); // blue
    EXPECT_EQ(texels[1], 0x07E0); // green
    EXPECT_EQ(texels[2], 0xF800); // red
    // Texels hold 5 bits of red, 6 of green and 5 of blue, with the low bits cut off. Red 0x4F
    // becomes 0x48, green 0x2B becomes 0x28 and blue 0x17 becomes 2, together 0x4942.
    EXPECT_EQ(texels[3], (0x48 << 8) | (0x28 << 3) | (0x17 >> 3));
    // The cut pixel keeps the blue byte it has, and the missing green and red count as 0xFF.
    EXPECT_EQ(texels[4], SkyTexel(0x08, 0xFF, 0xFF));
    EXPECT_EQ(texels[5], 0xFFFF);
    EXPECT_EQ(texels[65535], 0xFFFF);
    // Quad 5r + c takes the corners 6r + c, 6r + c + 1, 6(r + 1) + c + 1, 6(r + 1) + c.
    ASSERT_NE(gSkyMesh.corners, nullptr);
    // Quad 7 is row 1, column 2, as 5 * 1 + 2 = 7, so its corners are 8, 9, 15 and 14.
    EXPECT_EQ(gSkyMesh.corners[4 * 7 + 0], &gSkyMesh.work[8]);
    EXPECT_EQ(gSkyMesh.corners[4 * 7 + 2], &gSkyMesh.work[15]);
    EXPECT_EQ(gSkyMesh.corners[4 * 7 + 3], &gSkyMesh.work[14]);
    FreeGlideOverlays();
    EXPECT_EQ(gSkyTexture, nullptr);
    EXPECT_EQ(gSkyMesh.polygons, nullptr);
}

TEST_F(SkyTest, MissingPictureStopsTheMissionStart) {
    EXPECT_EQ(LoadSkyTexture((m_folder / "none.tga").c_str()), 0);
    EXPECT_EQ(gSkyMesh.polygons, nullptr); // no mesh: nothing is drawn
    // The working folder is restored before TearDown deletes m_folder. The checks in between are
    // EXPECTs, since a failed ASSERT would return with the process still inside that folder.
    const fs::path keep = fs::current_path();
    fs::current_path(m_folder);
    EXPECT_EQ(OpenMissionGlide(), 0);
    Write("grids/skies/tempsky.tga", std::vector<uint8_t>(18 + 3 * 65536, 0x40));
    EXPECT_EQ(OpenMissionGlide(), 1);
    EXPECT_EQ(static_cast<const uint16_t*>(gSkyTexture->info.data)[65535], SkyTexel(0x40, 0x40, 0x40));
    fs::current_path(keep);
    CloseGlideWindow();
}

TEST_F(SkyTest, TextureFollowsTheEyeAndDriftsAWholeTurnAtATime) {
    const float eye[3] = {100000.0f, 0.0f, -50000.0f};
    gCloudOffset = 10.0f;
    float s0, t0;
    SkyTextureOrigin(eye, &s0, &t0);
    // 100000 * 0.00128 is 128, plus the offset of 10.
    EXPECT_FLOAT_EQ(s0, 138.0f);
    // The eye wraps every 200000 units, which is 256 texels or one whole texture. So -50000
    // becomes 150000, and t0 is 192 + 10 = 202.
    EXPECT_FLOAT_EQ(t0, 150000.0f * 0.00128f + 10.0f); // floor division for a negative eye
    // Each step adds 0.1 and takes off 256 only once the sum is above it: 255.95 wraps to 0.05,
    // but 255.9 stops at 256 and wraps on the next step.
    const struct { float before, after; } steps[] = {{255.95f, 0.05f}, {255.9f, 256.0f}, {256.0f, 0.1f}};
    for (const auto& s : steps) {
        gCloudOffset = s.before;
        AdvanceSkyScroll();
        EXPECT_NEAR(gCloudOffset, s.after, 1e-3f) << s.before;
    }
    // Without roll the tilt is a plain turn of 100 about x.
    Matrix34 tilt;
    MakeSkyTilt(0, &tilt);
    EXPECT_FLOAT_EQ(tilt.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(tilt.m[1][1], CosOf(100));
    EXPECT_FLOAT_EQ(tilt.m[1][2], -SinOf(100));
    EXPECT_FLOAT_EQ(tilt.m[2][1], SinOf(100));
    gCloudOffset = 0.0f;
}

// A quad cut by the near plane keeps its texture coordinates: where two quads meet on the screen they
// show the same texel, so the clouds run on across the quads' edges.
TEST_F(SkyTest, CloudsRunOnAcrossTheQuadsEdges) {
    InitAngleTables();
    InitRenderPools();
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    gViewDistance = 16000;
    ASSERT_EQ(LoadSkyTexture(Write("sky.tga", std::vector<uint8_t>(18 + 3 * 65536, 0x80)).c_str()), 1);
    const terrain_scene::Pose poses[] = {
        {65536, 900, 65536, 0, 256},    {30000, 4000, 90000, 200, 512}, {100000, 1800, 20000, 90, 1300},
        {70000, 1200, 50000, 20, 1024}, {90000, 600, 90000, -30, 2048},
    };
    struct Corner {
        float x, y, s, t;
        const PolygonRecord* polygon;
    };
    for (const terrain_scene::Pose& pose : poses) {
        ResetRenderPools();
        terrain_scene::Scene::Look(pose);
        std::vector<Corner> corners;
        for (const PolygonRecord* p = BuildSkyLayer(); p; p = p->next)
            for (int32_t i = 0; i < p->vertexCount; ++i) {
                const ScreenVertex& v = *p->vertices[i];
                // The coordinates are stored multiplied by one over the depth, which is v.z, so
                // the division gives texels again.
                corners.push_back({v.x, v.y, p->coords[2 * i] / v.z, p->coords[2 * i + 1] / v.z, p});
            }
        int32_t shared = 0;
        for (const Corner& a : corners)
            for (const Corner& b : corners) {
                // Comparing addresses takes each pair of quads once and skips corners of the same
                // quad.
                if (a.polygon >= b.polygon || std::fabs(a.x - b.x) > 1e-3f || std::fabs(a.y - b.y) > 1e-3f)
                    continue;
                ++shared;
                // The texture repeats every 256 texels: every quad shows it whole.
                for (const float d : {a.s - b.s, a.t - b.t}) {
                    // Distance to the nearest whole repeat: a difference of 255.8 gives 0.2, not
                    // 255.8.
                    const float off = std::fabs(d - 256.0f * std::round(d / 256.0f));
                    EXPECT_LT(off, 0.5f) << "at " << a.x << ", " << a.y << " yaw " << pose.yaw;
                }
            }
        EXPECT_GT(shared, 0) << "yaw " << pose.yaw;
    }
    FreeRenderPools();
}

TEST_F(SkyTest, ScreenshotIsTheFrontBufferBottomRowFirst) {
    plat::Voodoo3D& card = GameCard();
    ASSERT_TRUE(card.Open());
    card.Clear(0xFFFFFF, 0, 0xFFFF); // white, with a red pixel at the top left
    {
        auto view = card.LockFrame(plat::FrameBuffer::Back, plat::FrameAccess::WriteOnly);
        ASSERT_TRUE(view.has_value());
        view->px[0] = 0xF800;
        card.UnlockFrame(plat::FrameBuffer::Back, plat::FrameAccess::WriteOnly);
    }
    // The pixels were written to the back buffer, and the swap brings them to the front buffer
    // that the screenshot reads.
    card.Swap(false);
    const std::string path = (m_folder / "shot.tga").string();
    ASSERT_EQ(SaveGlideScreenshot(path.c_str()), 1);
    const std::vector<uint8_t> bytes = ReadBack(path);
    ASSERT_EQ(bytes.size(), 921618u);
    // An uncompressed true-colour TGA: the width is 2 * 256 + 128 = 640, the height 1 * 256 + 224
    // = 480, with 24 bits per pixel.
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 2, 224, 1, 24, 0};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(bytes[i], header[i]) << i;
    // White comes back as 31 << 3 = 248 for blue and red and 63 << 2 = 252 for green, as the lost
    // low bits stay zero.
    EXPECT_EQ(bytes[18], 248);
    EXPECT_EQ(bytes[19], 252);
    EXPECT_EQ(bytes[20], 248);
    // The 479 rows below come first in the file, so the top row is the last one.
    const size_t topRow = 18 + 479 * 640 * 3;
    EXPECT_EQ(bytes[topRow], 0);
    EXPECT_EQ(bytes[topRow + 2], 248);
    // A folder that does not exist: nothing is written.
    EXPECT_EQ(SaveGlideScreenshot((m_folder / "no" / "shot.tga").c_str()), 0);
    card.Close();
    EXPECT_EQ(SaveGlideScreenshot(path.c_str()), 0); // the screen is not open
}

} // namespace
