#pragma once
#include <cstdint>
#include <cstdio>

#include "render/PolygonRecord.h"

// The mission's drawing, as the mission frame drives it. Each program links one form: the card's
// (the 3D board draws the lists, the 2D pictures live in system memory) or the software one (the
// rasterizer draws the lists into the locked 8-bit back buffer over a 16-bit depth buffer).

// True when the mission draws through the 3D card.
bool MissionDrawsOnCard();
// True while the mission's display is open: the HUD's screen changes then show their pictures.
bool MissionDisplayUp();

// The colour tables the drawing needs for the whole run, made at start-up (a failure ends the program).
void InitDrawingTables();

// Mission set-up, in this order: the drawing's textures once the level is read, the pictures the
// display needs once the mission palette is known, then the display itself (showOverlay: the HUD's
// overlay screen goes up at once). False when the display does not open: no mission then.
void PrepareMissionDrawing();
// The card's texture palette from the mission palette (the level's palette file, else "data\\bg.bmp");
// the software drawing has none. A failure ends the program.
void LoadMissionTexturePalette(const char* levelPalette);
// The mission's colour tables from its palette (the level's palette file over the default one, empty:
// none) and its fog colour index, and the sides' shading from their four-colour records; a failure
// ends the program.
void MakeMissionColourTables(const char* levelPalette, int32_t fogColour,
                             const uint8_t (*sideColours)[4] = nullptr, int32_t sides = 0);
// The HUD's and the map's pictures (and the card's shadow texture: a failure ends the program).
void LoadMissionDisplayPictures();
// Once the bitmap manager is reset: the crater image ("data\\pockmark.bmp"; a failure ends the
// program).
void LoadMissionMarkTextures();
// A picture an object draws in the 3D view (a beam's), by its path: the card's form makes it a
// texture record, the software one keeps the 8-bit bitmap (the bitmap manager owns it) with its width
// as its row pitch. 0 when it does not load.
int32_t LoadMissionPicture(TextureImage* image, const char* path);
// The level's sky for the display to open with (its name, empty for the default, and its drift
// speed): the software form draws it; the card's form has a sky of its own and ignores both.
void SetMissionSky(const char* name, float driftSpeed);
bool OpenMissionDisplay(bool showOverlay);
// Mission end: the display and the textures go, then, with the HUD's pictures, the display's
// memory.
void CloseMissionDisplay();
void FreeMissionDisplayMemory();

// The terrain section of the mission's grid file, read by this drawing's own loader: 1 when the grid
// and its tiles stand, else 0. The free goes at mission end.
int32_t LoadMissionTerrain(FILE* file);
void FreeMissionTerrain();

// The ground of the view behind the frame's object polygons: after the ground step the frame's whole
// list (gFramePolygonList) holds everything the 3D view draws.
void BuildFrameGround(int32_t tick);

// The frame's camera-facing sprites let go, at the start of the lists' filling.
void ResetFrameSprites();

// Files an object's projected polygons (head to tail, linked) for this frame. Every producer files
// through here. The object's world position and radius say where it stands (null: nowhere).
void FileObjectPolygons(PolygonRecord* head, PolygonRecord* tail, const float* position, float radius);

// The frame, in this order: the 3D view (the view cleared and the frame's list drawn), the frame's 2D
// polygon list, what goes over both (shadows, ground spots, lights, camera-facing sprites, glows; in
// software last the picture of the overlay screen that is up), and the finished frame shown.
void DrawView3D();
// The frame's list alone, over what the frame holds (the overhead map's small view).
void DrawViewList();
// Polygons already on the screen drawn at once over what the frame holds (the overhead map's tank).
void DrawScreenPolygonsNow(PolygonRecord* list);
void DrawFrame2DList();
void DrawViewDecals();
void SwapFrame();

// The palette test: a bare frame, then filled screen rectangles in palette colours (inclusive).
void BeginBareFrame();
void FillScreenRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);
// The mouse position as a small cross over the finished picture.
void DrawFrameCursor();
