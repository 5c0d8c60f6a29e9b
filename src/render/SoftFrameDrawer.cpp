#include "render/FrameDrawer.h"

#include <algorithm>
#include <cstdio>

#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/Palettes.h"
#include "platform/window/Window.h"
#include "render/DLights.h"
#include "render/FrameRender.h"
#include "render/GlideOverlays.h"
#include "render/LandscapeMesh.h"
#include "render/LandscapeWalk.h"
#include "render/PockMarks.h"
#include "render/PolyList2D.h"
#include "render/PolySky.h"
#include "render/PolygonFillers.h"
#include "render/Rasterizer.h"
#include "render/Shadow.h"
#include "render/SideShading.h"
#include "render/SoftFrameBuffer.h"
#include "render/TerrainRenderBuffers.h"
#include "render/TerrainTiles.h"
#include "render/TextureManager.h"
#include "render/TexturePalette.h"
#include "render/TileRegistry.h"
#include "render/ViewMatrix.h"

// The software form: the rasterizer draws the mission into the locked 8-bit back buffer over the
// 640 x 480 depth buffer, and the flip shows it. The 3D card is never opened.

namespace {

constexpr size_t kSkyNameBytes = 64;
constexpr uint8_t kCursorColour = 169;
constexpr int32_t kCursorArm = 5;

constexpr const char* kMissionPalette = "data\\bg.bmp";
constexpr int32_t kDefaultFogColour = -1; // the fog table's own default colour

// The rasterizer reads the translucency block and the fog rows from now on.
void UseColourTables() {
    RasterTables tables = CurrentRasterTables();
    tables.translucency = &gTranslucencyBlock[0][0];
    tables.fogRows = gFogDepthLookup;
    SetRasterTables(tables);
}

// The mission palette as the image blits read it (the card's texture palette layout): its magenta
// is the colour they leave out.
void UseDisplayPaletteForImages() {
    if (!gDisplayPalette) return;
    const PaletteEntry* entries = gDisplayPalette->Entries();
    for (int32_t i = 0; i < 256; ++i)
        gTexturePalette[i] = static_cast<uint32_t>(entries[i].blue) |
                             static_cast<uint32_t>(entries[i].green) << 8 |
                             static_cast<uint32_t>(entries[i].red) << 16;
}

bool gDisplayUp = false;

// The back buffer stays locked from the view's start until the flip: the HUD and the texts draw into
// it meanwhile (gSurfaceDesc).
bool gFrameLocked = false;

// The level's sky, named before the display opens, and the tick of the frame being drawn.
char gSkyName[kSkyNameBytes] = {};
float gSkySpeed = 1.0f;
int32_t gSkyTick = 0;

bool LockFrame() {
    if (gFrameLocked) return true;
    if (!gBackSurface || gBackSurface->IsLocked()) return false;
    LockBackBuffer(gBackSurface);
    gFrameLocked = gBackSurface->IsLocked();
    return gFrameLocked;
}

void UnlockFrame() {
    if (!gFrameLocked) return;
    UnlockBackBuffer(gBackSurface);
    gFrameLocked = false;
}

// The locked frame as the rasterizer's target, cut to the depth buffer's size.
RasterTarget FrameTarget() {
    RasterTarget target;
    if (!gFrameLocked) return target;
    target.frame = gSurfaceDesc.m_surface;
    target.pitch = gSurfaceDesc.m_pitch;
    target.width = std::min(gSurfaceDesc.m_width, kFrameBufferWidth);
    target.height = std::min(gSurfaceDesc.m_height, kFrameBufferHeight);
    target.depth = FrameDepthBuffer();
    target.depthEntries = kFrameBufferWidth;
    return target;
}

// The pixels x0..x1, y0..y1 (inclusive) of the locked frame that lie inside it.
void FillFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
    const RasterTarget t = FrameTarget();
    if (!t.frame) return;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, t.width - 1), y1 = std::min(y1, t.height - 1);
    if (x0 > x1) return;
    for (int32_t y = y0; y <= y1; ++y) {
        uint8_t* row = t.frame + static_cast<int64_t>(y) * t.pitch;
        std::fill(row + x0, row + x1 + 1, colour);
    }
}

} // namespace

bool MissionDrawsOnCard() {
    return false;
}

bool MissionDisplayUp() {
    return gDisplayUp;
}

void InitDrawingTables() {
    CreateTranslucencyTable();
    if (!CreateFogTable(kDefaultFogColour)) FatalError(kExitNoFogTable, "No room for the fog table\n");
    UseColourTables();
    if (!TerrainTriGeneratorInit())
        FatalError(kExitNoTerrainMeshBuffers, "TerrainTriGeneratorInit() failed\n");
}

void LoadMissionTexturePalette(const char*) {}

void MakeMissionColourTables(const char* levelPalette, int32_t fogColour, const uint8_t (*sideColours)[4],
                             int32_t sides) {
    const bool loaded = levelPalette && levelPalette[0] ? LoadPalette(kMissionPalette, levelPalette)
                                                        : LoadPalette(kMissionPalette);
    if (!loaded)
        FatalError(kExitNoSoftwarePalette, "The mission palette %s with \"%s\" does not load\n",
                   kMissionPalette, levelPalette ? levelPalette : "");
    UseDisplayPaletteForImages();
    if (!CreateFogTable(fogColour)) FatalError(kExitNoFogTable, "No room for the fog table\n");
    // The frame is cleared to the colour the distance fades to.
    SetBackgroundColour(static_cast<uint8_t>(FogColourIndex(fogColour)));
    if (!InitBlinkTables()) FatalError(kExitNoFlashTables, "No room for the flash palettes\n");
    if (!CreateTranslucencyTable())
        FatalError(kExitNoTranslucencyTable, "The translucency table was not made\n");
    UseColourTables();
    BuildSideShading(sideColours, sides);
    if (!InitTerrainRenderBuffers())
        FatalError(kExitNoTerrainStorage, "No room for the ground's tile cache\n");
}

// The grid file's reader names the failed step.
int32_t LoadMissionTerrain(FILE* file) {
    return TerrainInit(file);
}

void FreeMissionTerrain() {
    FreeTerrainInit();
}

// Every picture the software drawing samples is an 8-bit bitmap: no texture record is made.
void PrepareMissionDrawing() {}

void SetMissionSky(const char* name, float driftSpeed) {
    std::snprintf(gSkyName, sizeof gSkyName, "%s", name ? name : "");
    gSkySpeed = driftSpeed;
}

void LoadMissionDisplayPictures() {
    LoadGlideHudBitmaps();
    LoadGlideMapBitmap();
}

// The crater image the ground's decals paste.
void LoadMissionMarkTextures() {
    InitPockMarkTexture();
}

int32_t LoadMissionPicture(TextureImage* image, const char* path) {
    BitmapInfo info{};
    if (!image || !path || !LoadBitmapFile(&info, path)) return 0;
    PackBitmapRows(&info);
    *image =
        TextureImage{static_cast<int16_t>(info.m_width), static_cast<int16_t>(info.m_height), info.m_pixels};
    return 1;
}

bool OpenMissionDisplay(bool showOverlay) {
    if (!AllocFrameBuffer() || !SkyInit(gSkyName, gSkySpeed)) return false;
    gDisplayUp = true;
    if (showOverlay)
        GlideShowOverlayScreen();
    else
        HideOverlayScreens();
    return true;
}

void CloseMissionDisplay() {
    gDisplayUp = false;
    HideOverlayScreens();
    UnlockFrame();
    SkyFree();
    FreeGlideHudBitmaps();
    FreeGlideMapBitmaps();
}

void FreeMissionDisplayMemory() {}

// The ground walked back to front with each object after its tile's ground, then the objects whose
// tiles the ground did not reach and those that stand nowhere.
void BuildFrameGround(int32_t tick) {
    gSkyTick = tick;
    PolygonRecord* list = BuildLandscape(gViewPyramid, gViewMatrix, tick);
    PolygonRecord *rest = nullptr, *restTail = nullptr;
    TakeRemainingPolygons(&rest, &restTail);
    if (restTail) {
        restTail->next = gObjectPolygonList;
        gObjectPolygonList = rest;
    }
    PolygonRecord* last = list;
    while (last && last->next) last = last->next;
    if (last)
        last->next = gObjectPolygonList;
    else
        list = gObjectPolygonList;
    gFramePolygonList = list;
}

// The objects of the frame file their polygons with the tiles under them from now on.
void ResetFrameSprites() {
    ClearPendingGlideSprites();
    ResetTileRegistry();
}

// An object with a place goes under the tiles it covers; one without (or one the registry has no room
// for) is drawn after the ground.
void FileObjectPolygons(PolygonRecord* head, PolygonRecord* tail, const float* position, float radius) {
    if (position && RegisterPolygonsWithTiles(position, radius, head, tail)) return;
    tail->next = gObjectPolygonList;
    gObjectPolygonList = head;
}

void DrawView3D() {
    if (!LockFrame()) return;
    ClearFrameDepthBuffer();
    ClearFrameAndDrawSky(gSkyTick);
    const RasterTarget target = FrameTarget();
    if (target.depth) RasterizePolygonList(target, gFramePolygonList);
}

void DrawViewList() {
    const RasterTarget target = FrameTarget();
    if (!target.depth) return;
    RasterizePolygonList(target, gFramePolygonList);
}

void DrawScreenPolygonsNow(PolygonRecord* list) {
    const RasterTarget target = FrameTarget();
    if (target.depth) RasterizePolygonList(target, list);
}

void DrawFrame2DList() {
    const RasterTarget t = FrameTarget();
    if (!t.frame || !t.depth) return;
    DrawPolygonListFlat(t.frame, t.pitch, t.depth, t.depthEntries, gPolyList2DHead);
}

// The shadows, the ground spots and the light polygons through the rasterizer (their depths already
// brought nearer), then the glows brighten what it left.
void DrawViewDecals() {
    const RasterTarget t = FrameTarget();
    if (!t.frame || !t.depth) return;
    for (PolygonRecord* list : {gShadowList, gSpotList, gLightList}) RasterizePolygonList(t, list);
    DrawDLights(t.frame, t.pitch, t.depth, t.depthEntries);
    if (gViewDrawnHook) gViewDrawnHook(t.frame, t.pitch);
    DrawShownOverlay(); // what the view leaves to the HUD's picture, before the HUD
}

void SwapFrame() {
    UnlockFrame();
    if (gPrimarySurface && gDirectDraw) gDirectDraw->Flip();
}

void BeginBareFrame() {
    LockFrame();
}

void FillScreenRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
    FillFrame(x0, y0, x1, y1, static_cast<uint8_t>(colour));
}

void DrawFrameCursor() {
    int32_t x, y;
    plat::GameWindow().GetCursorPos(x, y);
    x = std::clamp(x, 0, gScreenWidth - 1);
    y = std::clamp(y, 0, gScreenHeight - 1);
    FillFrame(x - kCursorArm, y, x + kCursorArm - 1, y, kCursorColour);
    FillFrame(x, y - kCursorArm, x, y + kCursorArm - 1, kCursorColour);
}
