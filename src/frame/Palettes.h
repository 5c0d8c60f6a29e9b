#pragma once
#include <cstdint>

#include "platform/display2d/Display2D.h"

using plat::PaletteEntry;

constexpr int32_t kPaletteBlack = 0;
constexpr int32_t kTransparentIndex = 254;

extern plat::Palette8* gDisplayPalette; // the current palette, attached to the primary surface
// The software renderer's 64 KB translucency block, row (span colour) x 256 + frame colour: rows 0 to
// 15 are the shade table, rows 16 to 47 the ramp-shift table, the rest stay zero. All zero until
// CreateTranslucencyTable fills it (only the software renderer's program does).
constexpr int32_t kTranslucencyRows = 256;
extern uint8_t gTranslucencyBlock[kTranslucencyRows][256];
extern uint8_t (&gShadeTable)[16][256];
extern uint8_t (&gRampShiftTable)[32][256]; // row d + 16 for d = -16 .. 15
extern uint8_t gTransparentColorTable[256];
extern uint8_t* gFogTable;            // 8 rows of 256, null until made
extern uint8_t* gFogDepthLookup[256]; // one row pointer per 256 units of depth
extern int32_t gFogStart;

void MakeDefaultPalette(PaletteEntry* out);
plat::Palette8* MakePaletteFromBitmap(plat::Display2D* directDraw, const char* name);
plat::Palette8* MakePaletteWithOverrides(plat::Display2D* directDraw, const char* base,
                                         const char* overrideName);
void ReleasePalette(plat::Palette8* palette);
int32_t LoadPalette(const char* name);
// What makes a palette bitmap of the pack unusable ("is missing", "does not start with a bitmap's
// headers", ...), or null when its colour table can be taken.
const char* PaletteBitmapFault(const char* name);
int32_t LoadPalette(const char* base, const char* overrideName);
int32_t SetPrimaryPalette(plat::Palette8* palette);
// Replaces the current palette (released) by this one and sets it on the screen; 0 for null.
int32_t InstallDisplayPalette(plat::Palette8* palette);
// Releases the current palette; no surface and no fade keeps pointing at it.
void ReleaseDisplayPalette();
int32_t MatchSurfaceColor(plat::Surface8* surface, int32_t rgb);
int32_t SetSurfaceColorKey(plat::Surface8* surface, int32_t rgb);
int32_t CreateTranslucencyTable();
uint8_t RampShift(int32_t d, uint8_t index);
void BuildRemapShadeTable(uint8_t* out, int32_t count, const uint8_t* newIndices, const uint8_t* oldIndices);
int32_t CreateTransparentColorTable();

int32_t InitBlinkTables();
void FreeBlinkTables();
// The screen's flash: red for a hit, white for a pick-up or a teleport, back to the plain palette in
// steps of a tick; the mission's frame steps it once a frame (nothing shows without the tables).
void StartPaletteFlash();
void StartWhitePaletteFlash();
void StepPaletteFlash();
// The tick the flash counts in (the mission's 32 ms ticks); the game installs the mission's clock.
void SetPaletteFlashTickSource(int32_t (*tick)());

int32_t CreateFogTable(int32_t fogIndex);
// The colour the fog tables fade to for a level's fog index: the index itself, or 10 when it is
// outside 0 to 255.
int32_t FogColourIndex(int32_t fogIndex);
void SetFogDistance(int32_t distance);
void FreeFogTable();

void StartPaletteFade(plat::Palette8* palette, int32_t durationMs, int32_t direction,
                      const PaletteEntry* target);
int32_t StepPaletteFade();
// The millisecond clock the fades read; tests and the platform install theirs.
void SetPaletteClock(uint32_t (*nowMs)());
