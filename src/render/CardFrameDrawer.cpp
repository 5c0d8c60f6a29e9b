/*
 * Carries out the mission's drawing steps on the 3D card, mostly by passing each call to the Glide
 * code. OpenMissionDisplay and CloseMissionDisplay bracket the display's life and switch
 * gGlideDrawing, which MissionDisplayUp reports; PrepareMissionDrawing sets gGlideTextures once
 * the texture manager and tile textures are made. Steps the card has no use for, such as colour
 * tables and the sky, are empty, so callers can run the same sequence regardless.
 */
#include "render/FrameDrawer.h"

#include "frame/Display.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "render/CardPictureCopy.h"
#include "render/FrameRender.h"
#include "render/GlideBlits.h"
#include "render/GlideFrame.h"
#include "render/GlideOverlays.h"
#include "render/GlideRenderList.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/GroundPools.h"
#include "render/ModelBitmapCache.h"
#include "render/PockMarks.h"
#include "render/Shadow.h"
#include "render/TerrainLoad.h"
#include "render/TextureImageLoad.h"
#include "render/TextureManager.h"
#include "render/TexturePalette.h"
#include "render/ViewMatrix.h"

// The card's form: the 3D board draws the mission, the 2D pictures live in system memory.

bool MissionDrawsOnCard() {
    return true;
}

bool MissionDisplayUp() {
    return gGlideDrawing != 0;
}

// The card fogs and blends by itself: the software tables stay unmade.
void InitDrawingTables() {}

// The level's palette when it names one and it reads, else the default.
void LoadMissionTexturePalette(const char* levelPalette) {
    uint8_t table[kPaletteTableBytes];
    // An empty level name skips straight to the default file; a named palette that does not read
    // falls back on it too.
    if (!(levelPalette[0] && ReadBitmapPalette(levelPalette, table)) &&
        !ReadBitmapPalette("data\\bg.bmp", table)) {
        FatalError(kExitNoMissionPalette,
                   "No mission palette: neither the level's \"%s\" nor data\\bg.bmp reads\n", levelPalette);
    }
    for (int32_t i = 0; i < 256; ++i) {
        const uint8_t* e = table + 4 * i;
        // Packs the four bytes with the first lowest: 16, 32, 48, 0 becomes 0x00302010.
        gTexturePalette[i] = static_cast<uint32_t>(e[0]) | static_cast<uint32_t>(e[1]) << 8 |
                             static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[3]) << 24;
    }
}

void MakeMissionColourTables(const char*, int32_t, const uint8_t (*)[4], int32_t) {}

int32_t LoadMissionTerrain(FILE* file) {
    return LoadTerrain(file);
}

void FreeMissionTerrain() {
    FreeTerrain();
}

void PrepareMissionDrawing() {
    InitTextureManager();
    LoadScreenTileTextures();
    gGlideTextures = 1;
}

void SetMissionSky(const char*, float) {}

void LoadMissionDisplayPictures() {
    LoadGlideHudBitmaps();
    LoadGlideMapBitmap();
    if (!LoadShadowTexture()) FatalError(kExitNoShadowTexture, "The shadow texture does not load\n");
}

void LoadMissionMarkTextures() {
    InitPockMarkTexture();
}

int32_t LoadMissionPicture(TextureImage* image, const char* path) {
    return LoadTextureImage(image, path, 0);
}

bool OpenMissionDisplay(bool showOverlay) {
    // A failed open returns before either the drawing flag or the picture copy is set.
    if (!OpenMissionGlide()) return false;
    if (showOverlay)
        GlideShowOverlayScreen();
    else
        GlideSwapBuffers();
    gGlideDrawing = 1;
    InstallCardPictureCopy();
    return true;
}

void CloseMissionDisplay() {
    // The picture copy and both flags go before the window closes, so nothing reports a live
    // display during the teardown; the textures are freed last.
    RemoveCardPictureCopy();
    gGlideTextures = 0;
    gGlideDrawing = 0;
    CloseGlideWindow();
    FreeOverlayTileTexture();
    FreeGlideHudBitmaps();
    FreeGlideMapBitmaps();
    FreeTextureManager();
}

void FreeMissionDisplayMemory() {
    FreeGlideOverlays();
}

void BuildFrameGround(int32_t tick) {
    BuildGroundPolygons(&gViewPyramid, &gViewMatrix, tick);
}

void ResetFrameSprites() {
    ClearPendingGlideSprites();
}

// The card sorts nothing: the object lists go in front of each other, the newest first.
void FileObjectPolygons(PolygonRecord* head, PolygonRecord* tail, const float*, float) {
    // head to tail must already be a linked chain: putting A-B in front of C gives A-B-C. The two
    // depth arguments are ignored.
    tail->next = gObjectPolygonList;
    gObjectPolygonList = head;
}

void DrawView3D() {
    DrawGlideView();
}

void DrawViewList() {
    GlideDrawSpriteList();
}

void DrawScreenPolygonsNow(PolygonRecord* list) {
    GlideDrawSpriteList(list);
}

void DrawFrame2DList() {
    GlideDrawPolyList();
}

void DrawViewDecals() {
    // Shadows are drawn before the lights, and the pending sprites after both.
    DrawShadowPolygons();
    DrawLightSpots();
    DrawLightPolygons();
    DrawPendingGlideSprites();
}

void SwapFrame() {
    SwapBuffers();
}

void BeginBareFrame() {
    BeginGlideFrame();
}

void FillScreenRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    GlideFillRect2D(x0, y0, x1, y1, colour);
}

void DrawFrameCursor() {
    DrawCursorCross();
}
