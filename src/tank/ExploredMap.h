#pragma once
#include <cstdint>
#include <vector>

class SaveStream;

// The level's overview picture as the overhead map and the radar show it: the explored copy that
// fills in round the Wraith under the fog of war, the conversions between world points, map points
// (x mirrored: u = 131072 - x, v = z) and map-window pixels, the citadels' points on the map, and
// the five navigation points.

constexpr float kMapSpan = 131072.0f;
constexpr float kRevealRadius = 15000.0f;
// A navigation point within 4096 units of a click is taken away instead of a new one added.
constexpr float kNavPointReachSquared = 16777216.0f;

// The map window on the screen, every edge as the layout gives it (26, 33, 360, 367 at 640 x 480).
struct MapWindowRect {
    int32_t left, top, right, bottom;
};
extern MapWindowRect gMapWindow;

// One per citadel, in citadel-table order: its map-window pixel and whether the side has seen it.
struct CitadelPoint {
    int32_t x, y, revealed;
};
extern std::vector<CitadelPoint> gCitadelPoints;

// The level's fog-of-war setting: with it off the whole map shows from the start.
extern int32_t gFogOfWar;

// Map point of a map-window pixel (edges included); 0 outside.
int32_t MapPixelToMapPoint(int32_t x, int32_t y, float* u, float* v);
// Map-window pixel of a world point and of a map point; 0 when the point lies outside the world.
int32_t WorldToMapPixel(float x, float z, int32_t* px, int32_t* py);
int32_t MapPointToPixel(float u, float v, int32_t* px, int32_t* py);

// Copies the full map into the explored one over a disc round a world point (radius in world units)
// and marks the citadels it covers as seen (these alone when the level has no picture); nothing while
// the fog of war is off.
void RevealExploredMap(float x, float z, float radius);
// Whether the side has seen the ground at a world point; everywhere without a map to explore.
int32_t IsExploredAt(float x, float z);

// The citadel points from the citadels' tower slots; a point is revealed at once with the fog of war
// off, and under it only round an own citadel.
void PlaceCitadelPoints();
// count citadel points, none revealed.
void ResetCitadelPoints(int32_t count);

// The five navigation points (map points; an empty entry is -1, -1).
int32_t SetNavPoint(float u, float v, int32_t index);
void ClearNavPoint(int32_t index);
int32_t RemoveNearestNavPoint(float u, float v);
int32_t ToggleNavPoint(float u, float v);
bool NavPointEmpty(int32_t index);

// What was explored, in a saved game, while the fog of war is on: the explored bytes at the level
// picture's size and the citadel points. A record that does not read at this level's sizes is
// refused (0) without touching the map.
void SaveOverheadMap(SaveStream& stream);
int32_t LoadOverheadMap(SaveStream& stream);
