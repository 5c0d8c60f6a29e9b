// The earlier build's sprites and sequences: frames stay 8-bit texels in the sequence's own block,
// depth-biased sequences give each frame a depth shape (from the z-map width file or the formula),
// and sprites are filed like every object's polygons, undivided, with their view depth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "EndedProcess.h"
#include "TestPack.h"
#include "display/TestSupport.h"
#include "frame/Display.h"
#include "frame/LittleEndian.h"
#include "frame/Palettes.h"
#include "platform/process/Process.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/RenderPools.h"
#include "render/Sequence.h"
#include "render/Sprite3D.h"
#include "render/ViewMatrix.h"

namespace {

// Builds a three-frame sequence file in memory, plays it through Sequence, and checks which texels
// and which depth shape reach the sprite. SoftwareSequences serves the file from a pack and
// empties the sequence cache before and after each test, so frame counts start from nothing.
// SoftwareSprites draws a bare sprite under an identity view instead, and reads back the polygon
// record filed at the head of gObjectPolygonList. The tests without a fixture cover one generated
// shape and the exit code of a failed bitmap load.
constexpr int32_t kSide = 16, kFrames = 3;

// A sequence file of one direction; frame k's texel i is k x 16 + i mod 16.
std::vector<uint8_t> FireFile() {
    // The header is four 32-bit values, the last being the 256 texels of one frame. The whole file
    // is 16 + 3 x 256 = 784 bytes, and frame k's texels start at 16 + 256k, the offset the tests
    // compare against.
    std::vector<uint8_t> bytes(16 + kSide * kSide * kFrames);
    const int32_t header[4] = {kSide, kSide, kFrames, kSide * kSide};
    for (int32_t i = 0; i < 4; ++i) Put32(bytes.data() + 4 * i, static_cast<uint32_t>(header[i]));
    for (int32_t k = 0; k < kFrames; ++k)
        for (int32_t i = 0; i < kSide * kSide; ++i)
            bytes[16 + k * kSide * kSide + i] = static_cast<uint8_t>(k * 16 + i % 16);
    return bytes;
}

class SoftwareSequences : public InTempFolder {
protected:
    // The pack is opened in the current folder, so the base SetUp has to come first. The sprite's
    // parts are linked and initialised here because SetFrame writes into its image and polygon.
    void SetUp() override {
        InTempFolder::SetUp();
        gSpriteOption = 1;
        FreeSequenceCache();
        PackWriter pack;
        pack.Add("media\\sprites\\fire.sqc", FireFile());
        OpenPackIn(std::filesystem::current_path(), pack);
        LinkSprite3DParts(&m_sprite);
        InitSprite3D(&m_sprite);
    }
    void TearDown() override {
        FreeSequenceCache();
        InTempFolder::TearDown();
    }
    Sprite3D m_sprite{};
};

// Shapes are compared by pixel address, not content: the look-up with the expected numbers must
// return the very block SetFrame attached. A formula that is off by one texel of width therefore
// fails even if the two shapes look alike.
TEST_F(SoftwareSequences, FramesAreTheFilesTexelsAndShapesFollowTheWidthFile) {
    // A width file one value short does not read: every frame takes the growing formula.
    WriteFile("sprites/fire.zmw", {'8', ' ', '4', '0', '\n'});
    const uint32_t flags = kSequenceLoop | kSequenceDepthBias | kSequenceDepthShape;
    Sequence fire("fire", kFrames, 1, 30, 100.0f, flags);
    ASSERT_NE(fire.m_frames, nullptr);
    const std::vector<uint8_t> file = FireFile();
    for (int32_t k = 0; k < kFrames; ++k) {
        SCOPED_TRACE(k);
        const auto* texels = reinterpret_cast<const uint8_t*>(fire.Frame(0, k));
        ASSERT_NE(texels, nullptr);
        EXPECT_EQ(std::memcmp(texels, file.data() + 16 + k * kSide * kSide, kSide * kSide), 0);
        // The sequence is given 30 for its three frames, so times 0, 10 and 20 must land on frames
        // 0, 1 and 2.
        ASSERT_EQ(fire.SetFrame(&m_sprite, 0, static_cast<uint32_t>(k * 10)), 1);
        EXPECT_EQ(m_sprite.image.pixels, texels);
        ASSERT_TRUE(m_sprite.polygon.flags & kPolyLayerDepth);
        ASSERT_NE(m_sprite.polygon.texture2, nullptr);
        // The formula grows from just over half size to full size: f is 0.533, 0.767 and 1.0 for
        // the three frames. Truncation then gives shape widths of 8, 12 and 16 texels, with world
        // widths of about 53.3, 76.7 and 100.
        const float f = static_cast<float>(k + 1) * 0.7f / static_cast<float>(kFrames) + 0.3f;
        const SequenceShape* shape =
            FindSequenceShape(kSide, kSide, static_cast<int32_t>(kSide * f), 100.0f * f);
        EXPECT_EQ(m_sprite.polygon.texture2->pixels, shape->pixels);
        EXPECT_EQ(m_sprite.polygon.texture2->width, kSide);
    }
    // The cache counts frames, not sequences: one sequence of three frames makes three entries.
    EXPECT_EQ(SequenceCacheCount(), kFrames);
}

// Of the widths 8, 40 and 16, only 40 exceeds the 16-texel frame, so frame 1 alone falls back to
// the formula (12 texels, about 76.7 units). The others scale the world width by their share of
// the frame: 8 gives 8 x 100 / 16 = 50, and 16 gives the full 100.
TEST_F(SoftwareSequences, AWidthOutsideTheFrameTakesTheFormulaTheOthersTheirOwn) {
    WriteFile("sprites/fire.zmw", {'8', ' ', '4', '0', ' ', '1', '6', '\n'});
    Sequence fire("fire", kFrames, 1, 30, 100.0f, kSequenceLoop | kSequenceDepthBias | kSequenceDepthShape);
    struct Case {
        int32_t frame, c;
        float d;
    } cases[] = {
        {0, 8, 8 * 100.0f / kSide},
        {1, static_cast<int32_t>(kSide * (2 * 0.7f / kFrames + 0.3f)), 100.0f * (2 * 0.7f / kFrames + 0.3f)},
        {2, 16, 100.0f}};
    for (const Case& c : cases) {
        ASSERT_EQ(fire.SetFrame(&m_sprite, 0, static_cast<uint32_t>(c.frame * 10)), 1);
        EXPECT_EQ(m_sprite.polygon.texture2->pixels, FindSequenceShape(kSide, kSide, c.c, c.d)->pixels)
            << c.frame;
    }
    // Without 0x08 every frame's shape is the frame's width and the world width.
    Sequence plain("fire", kFrames, 1, 30, 100.0f, kSequenceLoop | kSequenceDepthBias);
    ASSERT_EQ(plain.SetFrame(&m_sprite, 0, 10), 1);
    EXPECT_EQ(m_sprite.polygon.texture2->pixels, FindSequenceShape(kSide, kSide, kSide, 100.0f)->pixels);
    // Without 0x04 no shape.
    Sequence flat("fire", kFrames, 1, 30, 100.0f, kSequenceLoop);
    ASSERT_EQ(flat.SetFrame(&m_sprite, 0, 10), 1);
    EXPECT_FALSE(m_sprite.polygon.flags & kPolyLayerDepth);
}

TEST(SoftwareShapes, HemisphereDepths) {
    // The caller owns the returned block and has to give it back with GameFree.
    uint8_t* pixels = BuildSequenceShapePixels(8, 8, 8, 100.0f);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[4 * 8 + 4], 24);
    EXPECT_EQ(pixels[0], 0); // the rim and outside it
    GameFree(pixels);
}

class SoftwareSprites : public ::testing::Test {
protected:
    // With an identity view matrix a world position is also its view position, so a test can
    // choose a sprite's view depth directly through z. The fog start is saved because a test
    // changes that global, and TearDown puts it back.
    void SetUp() override {
        InitAngleTables();
        ASSERT_EQ(InitRenderPools(), 1);
        ResetRenderPools();
        gViewMatrix = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
        gHalfFieldOfView = 30.0f;
        gViewDistance = 16000;
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        LinkSprite3DParts(&m_sprite);
        InitSprite3D(&m_sprite);
        m_sprite.image.pixels = m_texels;
        SetSprite3DSize(&m_sprite, 8, 4, 80.0f);
        m_keptFog = gFogStart;
    }
    void TearDown() override {
        gFogStart = m_keptFog;
        FreeRenderPools();
    }
    Sprite3D m_sprite{};
    uint8_t m_texels[32] = {};
    int32_t m_keptFog = 0;
};

// The depths 2000.4 and 2000.6 straddle the half: a plain comparison with 2000 would fog both. The
// expected results fit a depth rounded to a whole number first, 2000 against 2001, and fogged only
// when greater than the start.
TEST_F(SoftwareSprites, FiledUndividedWithTheirViewDepthAndFoggedPastTheFogStart) {
    EXPECT_EQ(m_sprite.polygon.flags, 0x119u);
    gFogStart = 2000;
    struct Case {
        float z;
        bool fogged;
    } cases[] = {{1500.0f, false}, {2000.4f, false}, {2000.6f, true}, {9000.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        // The same polygon record is filed again on each pass, so the pools are emptied first and
        // the list head can only come from this draw.
        ResetRenderPools();
        const float at[3] = {0.0f, 0.0f, c.z};
        DrawSprite3D(at, &m_sprite);
        ASSERT_EQ(gObjectPolygonList, &m_sprite.polygon);
        EXPECT_EQ((m_sprite.polygon.flags & kPolyFar) != 0, c.fogged);
        EXPECT_FALSE(m_sprite.polygon.flags & kPolyPerspective);
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(m_sprite.corners[i].z, c.z);
        // Corner 1 (upper right) takes the far texel corner, undivided.
        EXPECT_EQ(m_sprite.coords[0], 7.5f);
        // The pairs stop half a texel inside the image: 8 x 4 texels give 8 - 0.5 = 7.5 and 4 -
        // 0.5 = 3.5.
        EXPECT_EQ(m_sprite.coords[1], 3.5f);
    }
}

TEST_F(SoftwareSprites, ASecondLayerGetsTheSamePairs) {
    // The shape needs no pixels, because drawing only files the polygon here and nothing is
    // rasterized.
    static const TextureImage kShape{8, 4, nullptr};
    SetSprite3DFlags(&m_sprite, kPolyLayerDepth, &kShape, nullptr, nullptr);
    const float at[3] = {0.0f, 0.0f, 1000.0f};
    DrawSprite3D(at, &m_sprite);
    ASSERT_EQ(gObjectPolygonList, &m_sprite.polygon);
    EXPECT_EQ(m_sprite.polygon.coords2, m_sprite.coords2);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(m_sprite.coords2[i], m_sprite.coords[i]);
}

// Termination is turned into an exception so the exit code can be read. The code starts at 0, so a
// load that simply returned would fail the last check, and the switch is turned back before that
// check so later tests see normal termination.
TEST(SoftwareSpriteLoad, AMissingBitmapEndsTheProcess) {
    Sprite3D sprite{};
    plat::SetTerminateThrows(true);
    int32_t code = 0;
    try {
        ProcessEndScope ending;
        LoadNewSprite3DData(&sprite, 100.0f, "bitmaps\\nothing.bmp");
    } catch (const plat::ProcessExit& e) {
        code = e.code;
    }
    plat::SetTerminateThrows(false);
    EXPECT_EQ(code, 151617);
}

} // namespace
