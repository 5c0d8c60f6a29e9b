#pragma once
#include <cstdint>

#include "platform/display2d/Display2D.h"

// What the 8-bit drawing routines know of the locked frame buffer.
struct SurfaceDesc {
    uint32_t m_size = 108;
    int32_t m_width = 0, m_height = 0, m_pitch = 0, m_bitsPerPixel = 0;
    uint8_t* m_surface = nullptr;
};

struct CursorPoint {
    int32_t x, y;
};

// The process-wide display state.
extern int32_t gScreenWidth, gScreenHeight;
extern int32_t gViewportX, gViewportY;
extern int32_t gClipLeft, gClipTop, gClipRight, gClipBottom; // right and bottom exclusive
extern int32_t gModeWidth, gModeHeight;
extern int32_t gHighResolution;
extern int32_t gCursorShown;
// 1 while a mission runs on the 3D card: the screen font, the message boxes and the HUD then draw
// through the card instead of the 8-bit back buffer.
extern int32_t gGlideDrawing;
extern float gHudHeight;
extern int32_t gBackBufferCount;
extern plat::Display2D* gDirectDraw;
extern plat::Surface8* gPrimarySurface;
extern plat::Surface8* gBackSurface;
extern plat::Surface8* gBackSurface2;
extern SurfaceDesc gSurfaceDesc;
extern plat::Surface8* gScreenSurfaces[2]; // off-screen, screen size (the picture slots)
extern plat::Surface8* gSmallSurface;      // 160 x 120
extern plat::Surface8* gExtraSurface;

// The game options, each stored where its user reads it. The options screen and the settings file
// set them by number.
enum GameOption : int32_t {
    kOptionScreenLayout = 0,  // handed to ResetScreenLayout at mission start
    kOptionScreenSize = 1,    // the view's share of the screen in per cent ("SCREEN SIZE")
    kOptionTerrainDetail = 2, // the terrain texturing detail switch
    kOptionFieldOfView = 3,   // degrees
    kOptionViewDistance = 4,  // world units ("HORIZON DISTANCE")
    kOptionDynamicLights = 5,
    kOptionSkyLayer = 6,   // the scrolling sky layer ("BACKGROUND BITMAP")
    kOptionSpotLights = 7, // first switch of the spot-light and light-map passes
    kOptionShadows = 8,    // second switch of the same passes ("SHADOWS")
    kOptionSmokePuffs = 9, // "SMOKE LEVEL"
    kOptionDebris = 10,    // "DEBRIS ON"
    kOptionSprites = 11,   // read by the sprite sequence loader
};
extern int32_t gScreenLayoutOption;
extern float gViewScale;
extern int32_t gTerrainDetail;
extern float gFieldOfView, gHalfFieldOfView;
extern int32_t gViewDistance;
// The half angle the view set-up takes, whatever field of view the option holds (degrees).
constexpr float kNarrowestHalfView = 0.5f, kWidestHalfView = 89.5f;
// The view distance the renderer takes, either way (world units: 128 worlds across).
constexpr int32_t kFarthestView = 1 << 24;
// The view distance a process starts with, before any settings are read. The simulation takes its
// heights from this, never from the option, so every machine plays the same game.
constexpr int32_t kStartViewDistance = 17000;
extern int32_t gDynamicLights;
extern int32_t gSkyLayerOption;
// The colour the earlier build clears each mission frame to before its sky; 0 until set.
extern uint8_t gBackgroundColour;
void SetBackgroundColour(uint8_t colour);
extern int32_t gSpotLightsOption;
extern int32_t gShadowsOption;
extern int32_t gSmokePuffs;
extern int32_t gDebrisOn;
extern int32_t gSpriteOption;

// The display object lives here; the window makes it and hands it over.
void SetDisplayObject(plat::Display2D* display);
void PublishSurfaces(plat::Surface8* primary, plat::Surface8* back, int32_t backCount);

int32_t RecreateDirectDraw();
// Lets go of the palette, the flip chain and the off-screen surfaces, and frees the 3D card's
// overlays through the hook the card installs when it starts.
void ReleaseDisplaySurfaces();
using CardOverlayRelease = void (*)();
void SetCardOverlayRelease(CardOverlayRelease release);
// The off-screen surfaces, made on first use: slot 0 and 1 of screen size, 2 the 160 x 120 one,
// 3 the extra one (screen size). Null without a display.
plat::Surface8* GetOffscreenSurface(int32_t which);
void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PushFullScreenClip();
void PopClipRect();
// The brackets of a frame's drawing; they do nothing.
void BeginScene();
void EndScene();
void LockBackBuffer(plat::Surface8* surface);
void UnlockBackBuffer(plat::Surface8* surface);
void GetSurfaceDesc(SurfaceDesc* destination);
void GetScreenSize(int32_t* width, int32_t* height);
void GetViewportOrigin(int32_t* x, int32_t* y);
plat::Display2D* GetDirectDraw();
plat::Surface8* GetPrimarySurface();
plat::Surface8* GetBackSurface();
void ShowArrowCursor();
int32_t HideCursor();
void GetCursorPosInView(CursorPoint* out);
void NoOpDisplayHook();
void SetHudHeight(float height);
void ResetGameOptions();
void SetGameOption(int32_t option, int32_t value);
int32_t GetGameOption(int32_t option);
int32_t CreateScratchBuffer(int32_t width, int32_t height);
void* GetScratchBuffer();
void FreeScratchBuffer();
