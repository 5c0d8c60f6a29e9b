#include "render/FrameDrawer.h"

#include "frame/Display.h"
#include "render/FrameRender.h"
#include "render/GlideBlits.h"
#include "render/GlideFrame.h"
#include "render/GlideOverlays.h"
#include "render/GlideRenderList.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/GroundPools.h"
#include "render/ModelBitmapCache.h"
#include "render/TerrainLoad.h"
#include "render/TextureManager.h"
#include "render/ViewMatrix.h"

// The card's form: the 3D board draws the mission, the 2D pictures live in system memory.

bool MissionDrawsOnCard() {
    return true;
}

// The card fogs and blends by itself: the software tables stay unmade.
void InitDrawingTables() {}

void MakeMissionColourTables(const char*, int32_t) {}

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

void LoadMissionDisplayPictures() {
    LoadGlideHudBitmaps();
    LoadGlideMapBitmap();
}

bool OpenMissionDisplay(bool showOverlay) {
    if (!OpenMissionGlide()) return false;
    if (showOverlay)
        GlideShowOverlayScreen();
    else
        GlideSwapBuffers();
    gGlideDrawing = 1;
    return true;
}

void CloseMissionDisplay() {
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
    tail->next = gObjectPolygonList;
    gObjectPolygonList = head;
}

void DrawView3D() {
    DrawGlideView();
}

void DrawFrame2DList() {
    GlideDrawPolyList();
}

void DrawViewDecals() {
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
