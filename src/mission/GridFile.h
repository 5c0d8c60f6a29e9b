#pragma once
#include <cstdint>
#include <cstdio>

#include "mission/MissionFileResult.h"
#include "objects/GateLine.h"
#include "sides/StartPoints.h"
#include "world/MovementPath.h"

class SaveStream;
struct Citadel;

// The grid file: terrain, start locations, citadels, the objects standing at mission start, movement
// paths, gates and teleporters of one level. LoadSlkFile reads it once per mission start over the
// tables below; CountSlkSlots reads only the number of human start slots.

constexpr int32_t kGridNameBytes = 64;

// An area or claim rectangle of a citadel, world units; -1 everywhere until set.
struct AreaRect {
    float minX = -1.0f, minZ = -1.0f, maxX = -1.0f, maxZ = -1.0f;
};

// What the grid file says of one citadel: entry 0 of the positions, headings and upgrade types is the
// base, entries 1 to hardPoints its hard-point slots.
struct CitadelLayout {
    int32_t owningSlot;
    int32_t lode; // 5000 when the file gives -1
    AreaRect claim;
    AreaRect* areas;
    int32_t areaCount;
    float* positions; // (hardPoints + 1) x (x, y, z)
    int16_t* headings;
    int32_t hardPoints;
};

extern float gImperiumStart[3];
extern Citadel** gCitadelTable;
extern CitadelLayout* gCitadelLayouts; // indexed like gCitadelTable
extern int16_t gCitadelCount;
// A citadel's lode: the energy its buildings drain, which the script reads and a save keeps. Once the
// citadel stands it is the citadel's own base value; before, the file's number. Null outside the list.
int32_t* CitadelLode(int32_t citadel);
extern MovementPath** gMovementPaths;
extern int32_t gMovementPathCount;
// The gate lines, one for each path whose name begins with "gate" in a level with a mission script.
extern GateLine** gGates;
extern int32_t gGateCount;
// The saved game being loaded over the rebuilt mission, or null: the grid file then places nothing.
extern SaveStream* gSaveFileBeingLoaded;

// Reads the grid file named by the level settings ("grids\\" + gGridFileName). 1 on success, 0 when
// it cannot be opened or a section does not read (the mission start then ends the program); a start
// location that does not read ends the program itself (exit code 0).
int32_t LoadSlkFile();
// The same over an open binary stream: 1 or 0, with a fault that ends the game given in *fatal. The
// path is the file's name as it was opened, for the messages.
int32_t ReadSlkFile(FILE* file, const char* path, MissionFileResult* fatal);
// The number of human start slots (1 to 4) of a grid file; a bad header or more than five slots ends
// the program (exit code 0).
int32_t CountSlkSlots(const char* gridName);
// The same over an open stream named by path: the count, or 0 with the fault in *fatal.
int32_t CountSlkSlotsIn(FILE* file, const char* path, MissionFileResult* fatal);
// Reads the three header lines from byte 0; 1 when all three convert.
int32_t ReadSlkHeader(FILE* file, float* version, int32_t* terrainOffset, int32_t* slotsOffset);

// Frees the citadel table and its layouts, and the paths and gates. The mission end calls it.
void FreeGridTables();
// The level's citadels and their table alone (the mission's end destroys them before the objects).
void FreeGridCitadels();
// Frees the movement paths and gates alone (the script engine's shutdown).
void FreeMovementPaths();
