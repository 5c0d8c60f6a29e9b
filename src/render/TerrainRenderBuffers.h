#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"

// The storage of the software-drawn ground, rebuilt at every mission start in the software build and
// never built in the card build: the two shade tables, the dither noise, the four levels of the tile
// texture cache, the decal ring and the tile registry's pools.
//
// A tile is a block of 4 x 4 terrain cells, 2048 units a side; 64 x 64 tiles cover the world. A tile's
// key is (tile x << 16) + tile z.

constexpr int32_t kShadeRows = 18;          // row 0 the identity, rows 1..16 shade levels 0..15, 17 = 16
constexpr int32_t kDitherNoiseBytes = 8192; // bytes of dither noise, each a multiple of 16
constexpr int32_t kTileCacheLevels = 4;
constexpr int32_t kTileBuckets = 64; // (tile x & 7) + 8 x (tile z & 7)
constexpr int32_t kDecalRingSize = 40;
constexpr int32_t kDecalLists = 16; // (tile x & 3) + 4 x (tile z & 3)
constexpr int32_t kTileRegistryEntries = 1000;
constexpr int32_t kMarkedTileEntries = 500;
constexpr int32_t kTileShift = 11; // world units to tiles
constexpr int32_t kTilesPerSide = 64;
constexpr uint32_t kAllCellsDirty = 0xffffffffu;
constexpr int32_t kUnusedTileKey = -1;

inline int32_t TileKey(int32_t tileX, int32_t tileZ) {
    return (tileX << 16) + tileZ;
}
inline int32_t TileBucket(int32_t tileX, int32_t tileZ) {
    return (tileX & 7) + 8 * (tileZ & 7);
}

// One cached tile texture at one level. Bucket heads are records of this type too (only chainNext is
// used), so a node always unlinks through its chainPrev.
struct TileCacheNode {
    int32_t key;         // the tile it holds; kUnusedTileKey while never used
    uint32_t splitFlags; // where the tile's mesh departs from flat (TileCache.h)
    uint32_t dirtyCells; // bit 4r + c: the texels of cell row r, column c still to be composed
    TextureImage image;  // width, height and the texels the ground's triangles sample
    uint8_t* texels;     // image.pixels, writable: width x height bytes, rows along z
    TileCacheNode* chainPrev;
    TileCacheNode* chainNext;
    TileCacheNode* lruPrev; // toward the least recently used end
    TileCacheNode* lruNext; // toward the most recently used end
};

struct TileCacheLevel {
    TileCacheNode* nodes = nullptr;
    int32_t capacity = 0;
    TileCacheNode* buckets = nullptr; // kTileBuckets heads
    TileCacheNode* lruHead = nullptr; // the least recently used node
    TileCacheNode* lruTail = nullptr; // the most recently used node
    int32_t size = 0;                 // texels a side of a texture
    int32_t cellTexels = 0;           // texels a side of one cell's square (size / 4)
    float texExtent = 0;              // size - 0.5: a tile's far edge in texture coordinates
    int32_t splitThreshold = 0;
};

// One piece of a crater decal: the part of the decal image that lies on one tile.
struct TerrainDecal {
    int32_t key;
    float vEnd, uEnd, vStart, uStart; // image rows and columns at the piece's edges
    float zEnd, xEnd, zStart, xStart; // the piece's edges as fractions of the tile, 0..1
    const TextureImage* image;        // not owned
    TerrainDecal* listPrev;           // the piece's tile-group list (circular through its head)
    TerrainDecal* listNext;
    TerrainDecal* ringNext;
};

// An object's polygon list filed under one tile it covers.
struct TileRegistryEntry {
    int32_t key;
    int32_t firstTileX, endTileX, firstTileZ, endTileZ; // the object's tile rectangle, ends wrapping at 64
    PolygonRecord* head;
    PolygonRecord* tail;
    TileRegistryEntry* prev; // the bucket's circular list
    TileRegistryEntry* next;
};

struct MarkedTile {
    int32_t key;
    MarkedTile* prev;
    MarkedTile* next;
};

extern uint8_t (*gShadeRampsClamped)[256];     // kShadeRows rows
extern uint8_t (*gShadeRampsAlternating)[256]; // kShadeRows rows
extern uint8_t* gDitherNoise;
extern int32_t gDitherNoiseIndex;
extern uint8_t* gTileTexelBlock;
extern uint32_t gTileTexelBytes;
extern TileCacheLevel gTileCache[kTileCacheLevels];
extern TerrainDecal* gDecalRing;
extern TerrainDecal* gDecalRingCursor;
extern TerrainDecal* gDecalLists; // kDecalLists heads
extern TileRegistryEntry* gTileRegistryPool;
extern TileRegistryEntry* gTileRegistryBuckets;
extern int32_t gTileRegistryUsed;
extern MarkedTile* gMarkedTilePool;
extern MarkedTile* gMarkedTileBuckets;
extern int32_t gMarkedTilesUsed;

// Where the storage and the ground's mesh buffers take their memory: the game heap, unless a test has
// put in an allocator that fails (null puts the heap back).
using TerrainAllocator = void* (*)(uint32_t bytes);
void SetTerrainAllocator(TerrainAllocator allocate);
void* AllocTerrainMemory(uint32_t bytes);

// The texture-detail option (game option 2) read when the storage is built: 1 high, 0 low.
int32_t TerrainHighDetail();

// Builds everything above from the view options in force (gTerrainDetail, gViewDistance,
// gHalfFieldOfView); 1 when all of it stands, 0 at the first allocation that fails (what was made
// stays for FreeTerrainRenderBuffers). Frees an earlier build first.
int32_t InitTerrainRenderBuffers();
// Empties the cache's bucket chains and the decal lists; the nodes are left alone.
void ResetTileCacheLists();
// Frees what was built; nothing built, or freed already, is nothing to do.
void FreeTerrainRenderBuffers();
// The capacity of each cache level for the given options (the storage builds with these).
void ComputeTileCacheCapacities(int32_t viewDistance, float halfFieldOfView, int32_t* capacities);
