#pragma once
#include <cstdint>

// The full-screen pictures that frame the 3D view in a mission: the HUD's, the citadel tower's and
// the overhead map's. Each goes into both colour buffers once when its screen comes up, at 1/w 1.0,
// its magenta pixels left for the view; later frames copy back only the square under the cursor.

constexpr int32_t kOverlayWidth = 640;
constexpr int32_t kOverlayHeight = 480;

// 640 x 480 palette indices each, rows top first; null when not loaded. The HUD and citadel pictures
// are in gOverlayPalette, the map picture in the game palette.
extern uint8_t* gHudOverlayPixels;
extern uint8_t* gCitadelOverlayPixels;
extern uint8_t* gMapOverlayPixels;
// The HUD picture's colours, in the texture palette's layout.
extern uint32_t gOverlayPalette[256];

// A map picture of the overhead-map screen, rows top first.
struct OverlayMapTexture {
    int16_t width, height;
    uint8_t* texBits;
};
// The map as shown, and with fog of war the whole map kept to be revealed.
extern OverlayMapTexture gGohScreenTexture;
extern OverlayMapTexture gOHMMapDataTexture;
// The size of the last map image AllocGlideOverlayTextures read.
extern int32_t gOverheadMapSourceWidth, gOverheadMapSourceHeight;

// "data\\hud3dfx.bmp" and "data\\cith3dfx.bmp" with the overlay palette; 0 when either picture or the
// palette cannot be read or a picture is not 640 x 480 (the HUD picture may then stay loaded).
int32_t LoadGlideHudBitmaps();
void FreeGlideHudBitmaps();
// "data\\ohm3dfx.bmp"; 1 or 0 as above.
int32_t LoadGlideMapBitmap();
void FreeGlideMapBitmaps();

// Builds the two map textures for the overhead map's window (left, top, right, bottom) from an 8-bit
// TGA, scaled to the window; with fog of war the shown map starts all hidden. Nothing changes when
// the image cannot be read or the window is empty. The caller names the window and the level's fog
// setting: the engine knows neither screen nor level.
void AllocGlideOverlayTextures(const char* name, const int32_t* window, int32_t fogOfWar);

// Both colour buffers cleared, then the picture drawn into each; a missing picture leaves them cleared.
void GlideShowOverlayScreen();
void GlideShowCitadelScreen();
// The same with the map picture, and the cursor squares start at (100, 100).
void GlideShowMapScreen();
// The show calls name the screen that is up; leaving the overlay screens (GlideSwapBuffers) says none
// is. The earlier build keeps no picture in its buffers: each frame puts the picture of the screen that
// is up over the finished 3D view (magenta pixels left), before the HUD.
void HideOverlayScreens();
// The screen that is up shown again, both buffers cleared first; with none up, both only cleared. What
// a screen drawn over the picture left in either buffer goes.
void ShowOverlayScreenAgain();
void DrawShownOverlay();
// Whether the screen picture that is up has its own pixel (not magenta) at (x, y). The card keeps the
// picture's depth, nearer than the HUD's screen drawing, which it hides there; the earlier build's
// software drawing asks this instead. Halvoren's card answers with its depth buffer: false here.
bool ShownPictureCovers(int32_t x, int32_t y);
// The map picture into the back buffer only.
void GlideBlitMapPicture();

void ResetOverlayDirtyPoints();
// The cursor point drawn in this frame, kept for the buffer it was drawn into.
void SetOverlayDirtyRect(int32_t x, int32_t y);
// Copies back from the 640 x 480 picture the square round the point kept for the buffer this frame
// draws into (the cursor of two frames before), colour and depth.
void RestoreOverlayRect(const uint8_t* pixels);
