// The earlier build's frame drawer: the mission is drawn in software into the locked back buffer over
// a 640 x 480 depth buffer cleared at every frame, the card stays shut, and the flip shows the frame.
#include <gtest/gtest.h>

#include <memory>

#include "TestPack.h"
#include "display/TestSupport.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "objects/BeamTextures.h"
#include "platform/display2d/Display2D.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/ModelBitmapCache.h"
#include "render/PolygonRecord.h"
#include "render/Rasterizer.h"
#include "render/SoftFrameBuffer.h"
#include "render/TextureManager.h"

namespace {

constexpr uint8_t kSquareColour = 77;

class SoftFrameDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_display = plat::Display2D::Create();
        ASSERT_TRUE(m_display);
        ASSERT_TRUE(m_display->SetMode(640, 480, 8));
        ASSERT_TRUE(m_display->CreateFlipChain(1));
        m_savedDisplay = gDirectDraw;
        gDirectDraw = m_display.get();
        PublishSurfaces(m_display->Primary(), m_display->Back(), 1);
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        gObjectPolygonList = gFramePolygonList = nullptr;
    }
    void TearDown() override {
        CloseMissionDisplay();
        FreeFrameBuffer();
        PublishSurfaces(nullptr, nullptr, 1);
        gDirectDraw = m_savedDisplay;
        gObjectPolygonList = gFramePolygonList = nullptr;
    }
    // A flat square of the colour at depth, corners counter-clockwise on the screen.
    void FileSquare(float left, float top, float size, float depth) {
        const float xs[4] = {left, left, left + size, left + size},
                    ys[4] = {top, top + size, top + size, top};
        for (int i = 0; i < 4; ++i) {
            m_corners[i] = ScreenVertex{xs[i], ys[i], depth, 0.0f};
            m_cornerList[i] = &m_corners[i];
        }
        m_square = PolygonRecord{};
        m_square.vertexCount = 4;
        m_square.vertices = m_cornerList;
        m_square.flags = kPolyDepthWrite | kPolyDepthTest;
        // A flat polygon keeps its colour where a textured one keeps its image.
        m_square.texture = reinterpret_cast<const TextureImage*>(uintptr_t{kSquareColour});
        FileObjectPolygons(&m_square, &m_square, nullptr, 0.0f);
    }
    std::unique_ptr<plat::Display2D> m_display;
    plat::Display2D* m_savedDisplay = nullptr;
    ScreenVertex m_corners[4];
    ScreenVertex* m_cornerList[4];
    PolygonRecord m_square;
};

TEST_F(SoftFrameDrawerTest, AFrameIsRasterizedIntoTheBackBufferAndFlippedWithoutTheCard) {
    EXPECT_FALSE(MissionDrawsOnCard());
    PrepareMissionDrawing();
    LoadMissionDisplayPictures();
    ASSERT_TRUE(OpenMissionDisplay(true));
    ASSERT_NE(FrameDepthBuffer(), nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        gObjectPolygonList = nullptr;
        FileSquare(100.0f, 50.0f, 20.0f, 1000.0f);
        BuildFrameGround(0);
        EXPECT_EQ(gFramePolygonList, &m_square);
        DrawView3D();
        // The square is drawn where it stands, and its depth written into a buffer that was cleared:
        // the second frame draws it again at the same depth.
        ASSERT_TRUE(gBackSurface->IsLocked());
        EXPECT_EQ(gSurfaceDesc.m_surface[55 * gSurfaceDesc.m_pitch + 105], kSquareColour);
        EXPECT_EQ(gSurfaceDesc.m_surface[10 * gSurfaceDesc.m_pitch + 10], 0);
        EXPECT_EQ(FrameDepthBuffer()[55 * kFrameBufferWidth + 105], 1000);
        EXPECT_EQ(FrameDepthBuffer()[10 * kFrameBufferWidth + 10], kFarthestDepth);
        DrawFrame2DList();
        DrawViewDecals();
        SwapFrame();
        EXPECT_FALSE(gBackSurface->IsLocked());
        EXPECT_EQ(gPrimarySurface->At(105, 55), kSquareColour);
    }
    EXPECT_EQ(gGlideDrawing, 0);
    EXPECT_EQ(gGlideTextures, 0);
}

TEST_F(SoftFrameDrawerTest, TheBareFrameFillsScreenRectanglesCutToTheFrame) {
    BeginBareFrame();
    FillScreenRect(-10, -10, 3, 2, 9);
    FillScreenRect(630, 470, 700, 900, 11);
    FillScreenRect(50, 50, 40, 60, 12); // empty
    SwapFrame();
    EXPECT_EQ(gPrimarySurface->At(0, 0), 9);
    EXPECT_EQ(gPrimarySurface->At(3, 2), 9);
    EXPECT_EQ(gPrimarySurface->At(4, 2), 0);
    EXPECT_EQ(gPrimarySurface->At(639, 479), 11);
    EXPECT_EQ(gPrimarySurface->At(45, 55), 0);
}

// The beams' pictures are 8-bit bitmaps with their width as their row pitch: the mission makes no
// texture record (the card's manager is never set up).
class SoftMissionPictures : public InTempFolder {};

TEST_F(SoftMissionPictures, ABeamPictureIsAnEightBitBitmapAndNoTextureRecordIsMade) {
    PackWriter pack;
    // 6 texels wide: the file pads its rows to 8.
    pack.Add("bitmaps\\beam6.bmp", PatternBmp(6, 3, [](int32_t x, int32_t y) { return 10 * y + x + 1; }));
    OpenPackIn(std::filesystem::current_path(), pack);
    FreeTextureManager();
    PrepareMissionDrawing();
    const TextureImage* beam = LoadBeamTexture("beam6.bmp");
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->width, 6);
    EXPECT_EQ(beam->height, 3);
    EXPECT_FALSE(IsTextureRecord(beam->pixels));
    EXPECT_EQ(NewTextureRecord(), nullptr);
    // Rows as the file keeps them (bottom first), packed together.
    const auto* texels = static_cast<const uint8_t*>(beam->pixels);
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(texels[row * 6 + x], 10 * (2 - row) + x + 1) << row << " " << x;
    FreeBeamTextures();
}

// The start-up's tables: the shade and ramp-shift rows in one 64 KB block whose other rows stay zero,
// the fog rows by depth, and the rasterizer reading both.
TEST(SoftColourTables, StartUpFillsTheTranslucencyBlockAndTheFogRows) {
    InitDrawingTables();
    const RasterTables& tables = CurrentRasterTables();
    EXPECT_EQ(tables.translucency, &gTranslucencyBlock[0][0]);
    EXPECT_EQ(tables.fogRows, gFogDepthLookup);
    EXPECT_EQ(&gShadeTable[0][0], &gTranslucencyBlock[0][0]);
    EXPECT_EQ(&gRampShiftTable[0][0], &gTranslucencyBlock[16][0]);
    EXPECT_EQ(gRampShiftTable[16][0x25], 0x25);             // no shift
    EXPECT_EQ(gTranslucencyBlock[16 + 16 + 3][0x25], 0x28); // three steps up its ramp
    bool restZero = true;
    for (int32_t row = 48; row < kTranslucencyRows; ++row)
        for (int32_t c = 0; c < 256; ++c) restZero = restZero && gTranslucencyBlock[row][c] == 0;
    EXPECT_TRUE(restZero);
    ASSERT_NE(gFogTable, nullptr);
    EXPECT_EQ(gFogDepthLookup[0], gFogTable);
    EXPECT_EQ(gFogDepthLookup[255], gFogTable + 7 * 256);
}

// Without a back buffer nothing is drawn and nothing breaks.
TEST_F(SoftFrameDrawerTest, WithoutABackBufferTheFrameDrawsNothing) {
    PublishSurfaces(nullptr, nullptr, 1);
    ASSERT_TRUE(OpenMissionDisplay(false));
    FileSquare(0.0f, 0.0f, 10.0f, 5.0f);
    BuildFrameGround(0);
    DrawView3D();
    DrawFrame2DList();
    DrawViewDecals();
    FillScreenRect(0, 0, 5, 5, 3);
    SwapFrame();
    EXPECT_EQ(FrameDepthBuffer()[0], kFarthestDepth);
}

} // namespace
