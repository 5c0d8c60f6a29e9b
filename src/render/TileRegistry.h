#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"

// Where the software ground meets the objects: while a frame's objects draw, each files its polygon
// list under every tile its bounding square touches and marks the tiles whose highest ground could
// hide it from the eye. The ground's walk takes each tile's lists when it reaches the tile (an object
// leaves all its tiles the first time one of them is taken) and lets the marked tiles write depth.
// Reset at the start of every frame.

void ResetTileRegistry();
// Files the list (head to tail) of an object at position (x, y, z) with the given radius; marks the
// tiles that may hide it. An object that would overrun the registry is not filed (false): it is drawn
// after the ground instead.
bool RegisterPolygonsWithTiles(const float* position, float radius, PolygonRecord* head, PolygonRecord* tail);
// 0..63 each; past the pool's 500 marks, marking stops.
int32_t IsTileMarked(int32_t tileX, int32_t tileZ);
void MarkTile(int32_t tileX, int32_t tileZ);
// The lists filed under the tile (indices taken & 63), the object filed last first; each object is
// withdrawn from all its tiles. Null, null when none.
void TakeTilePolygons(PolygonRecord** head, PolygonRecord** tail, int32_t tileX, int32_t tileZ);
// Every object still filed (its tiles lay outside the ground drawn), taken as one list.
void TakeRemainingPolygons(PolygonRecord** head, PolygonRecord** tail);
// The same join, withdrawing nothing.
void PeekTilePolygons(PolygonRecord** head, PolygonRecord** tail, int32_t tileX, int32_t tileZ);
