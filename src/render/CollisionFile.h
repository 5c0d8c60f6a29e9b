#pragma once
#include <cstddef>
#include <cstdint>

// One flat face of a building's collision shape.
struct CollisionPolygon {
    int16_t vertexCount; // at least 3
    float normal[3];     // unit normal
    float* vertices;     // vertexCount x (x, y, z), outline order, relative to the building's centre
    float* edgeNormals;  // one per edge k (vertex k to k + 1): at right angles to it, pointing inwards
    int32_t runtime[6];  // the buildings' collision code's own; the fourth and sixth start at 0
};

enum class CollisionStatus : int32_t {
    kMissing = 0, // the file could not be opened: no polygons
    kRead = 1,
    kOpenOutline = 2, // an outline cannot be walked round: the game ends (with kExitOpenOutline)
};

constexpr int32_t kExitOpenOutline = 25;
constexpr int32_t kCollisionVertexLimit = 300;
constexpr int32_t kCollisionPolygonLimit = 100;
constexpr int32_t kCollisionOutlineLimit = 20;

struct CollisionFileShape {
    float radius = 0.0f;
    float halfExtents[3] = {0, 0, 0};
    int32_t count = 0;
    CollisionPolygon* polygons = nullptr; // from the game heap, with each polygon's two arrays
};

// Reads the triangle mesh of a building's collision text file ("models2\\%scll.asc") and merges the
// triangles of each flat face into one polygon. The arrays belong to the caller (FreeCollisionPolygons).
CollisionPolygon* ParseCollisionFile(const char* fileName, float* radius, float* halfExtents, int32_t* count);
// The same over text in memory; an outline that cannot be followed comes back as kOpenOutline.
CollisionStatus ParseCollisionText(const char* text, size_t size, CollisionFileShape* out);
void FreeCollisionPolygons(CollisionPolygon* polygons, int32_t count);
