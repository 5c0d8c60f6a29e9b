#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"

// The software path's drawing target: an 8-bit frame and, for polygons that test or write depth, a
// 16-bit depth buffer of the same size (smaller is nearer). Rows are at most kRasterMaxWidth pixels;
// a wider frame is drawn over its first kRasterMaxWidth columns only.
struct RasterTarget {
    uint8_t* frame = nullptr;
    int32_t pitch = 0; // bytes per frame row
    int32_t width = 0, height = 0;
    uint16_t* depth = nullptr;
    int32_t depthEntries = 0; // depth values per depth row
};

constexpr int32_t kRasterMaxWidth = 640;

// The colour tables the span passes read. Without a translucency block a translucent span writes
// colour 0; a missing fog row leaves the colour as it is.
struct RasterTables {
    const uint8_t* transparency = nullptr;   // 256 bytes: 0 for the see-through colour, else 0xFF
    const uint8_t* translucency = nullptr;   // 256 rows of 256: [span colour][frame colour]
    const uint8_t* const* fogRows = nullptr; // 256 row pointers, by a depth's high byte
};
// The tables in use; by default the palette module's transparency table and fog rows, no block.
void SetRasterTables(const RasterTables& tables);
const RasterTables& CurrentRasterTables();

// Draws the linked list of polygons (and point records) into the target, in list order. Polygons
// come projected and counter-clockwise on the screen; anything outside the frame is cut away,
// corners that are not finite, polygons of too many edges, and textured polygons whose texture is
// missing are skipped. The floating-point rounding is toward minus infinity during the call and
// the caller's mode afterwards.
void RasterizePolygonList(const RasterTarget& target, PolygonRecord* list);
