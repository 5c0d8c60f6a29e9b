/*
 * Allocates and links the tables the software ground draws from. InitTerrainRenderBuffers fills
 * the shade tables and noise, sizes the cache levels from the view options, cuts one texel block
 * into the nodes' textures, then makes the decal ring and the tile pools. All of these share one
 * lifetime: a failed build leaves a mix of made and null pointers, which FreeTerrainRenderBuffers
 * clears. ResetTileCacheLists links list heads during the build and can empty the lists later
 * without a rebuild.
 */
#include "render/TerrainRenderBuffers.h"

#include <algorithm>
#include <cstring>

#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "render/TerrainRandom.h"

uint8_t (*gShadeRampsClamped)[256] = nullptr;
uint8_t (*gShadeRampsAlternating)[256] = nullptr;
uint8_t* gDitherNoise = nullptr;
int32_t gDitherNoiseIndex = 0;
uint8_t* gTileTexelBlock = nullptr;
uint32_t gTileTexelBytes = 0;
TileCacheLevel gTileCache[kTileCacheLevels];
TerrainDecal* gDecalRing = nullptr;
TerrainDecal* gDecalRingCursor = nullptr;
TerrainDecal* gDecalLists = nullptr;
TileRegistryEntry* gTileRegistryPool = nullptr;
TileRegistryEntry* gTileRegistryBuckets = nullptr;
int32_t gTileRegistryUsed = 0;
MarkedTile* gMarkedTilePool = nullptr;
MarkedTile* gMarkedTileBuckets = nullptr;
int32_t gMarkedTilesUsed = 0;

namespace {

constexpr int32_t kBaseCapacity[kTileCacheLevels] = {10, 75, 125, 125};
constexpr int32_t kHighSize[kTileCacheLevels] = {256, 128, 64, 32};
constexpr int32_t kLowSize[kTileCacheLevels] = {128, 64, 32, 32};
constexpr int32_t kSplitThreshold[kTileCacheLevels] = {0, 20, 40, 60};
constexpr int32_t kFarViewFrom = 15000;
constexpr int64_t kFarViewDivisor = 262144;
constexpr float kWideViewFrom = 30.0f;
constexpr float kWideViewScale = 0.05f;
// No level needs more nodes than the world has tiles.
constexpr int32_t kMostNodes = kTilesPerSide * kTilesPerSide;
// Palette colours that shading never moves.
constexpr int32_t kFixedFirst = 144, kFixedLast = 175, kFixedHighFirst = 240;

int32_t gBuiltHighDetail = 1;
TerrainAllocator gTerrainAllocator = nullptr;

// The bytes come back as the allocator left them, so the caller has to fill in whatever will be
// read.
template <typename T> T* Take(int32_t count) {
    return static_cast<T*>(AllocTerrainMemory(static_cast<uint32_t>(sizeof(T) * static_cast<size_t>(count))));
}

// Frees through GameFree whichever allocator supplied the block, so one put in with
// SetTerrainAllocator must hand out game heap memory. The null keeps a second free from seeing the
// old address.
template <typename T> void Release(T*& p) {
    GameFree(p);
    p = nullptr;
}

// Row j + 1 moves a colour j steps down within its group of 16, never into the group below. With j
// = 3, 87 becomes 84; 82 would fall to 79, below its group's 80, so it becomes 80 in the clamped
// table and 80 + (79 & 1) = 81 in the alternating one.
void FillShadeTable(uint8_t (*table)[256], bool alternating) {
    for (int32_t k = 0; k < 256; ++k) table[0][k] = static_cast<uint8_t>(k);
    for (int32_t j = 0; j < 16; ++j) {
        uint8_t* row = table[j + 1];
        for (int32_t k = 0; k < 256; ++k) {
            const int32_t group = k & 0xf0;
            if ((k >= kFixedFirst && k <= kFixedLast) || k >= kFixedHighFirst)
                row[k] = static_cast<uint8_t>(k);
            else if (k - j >= group)
                row[k] = static_cast<uint8_t>(k - j);
            else
                row[k] = static_cast<uint8_t>(alternating ? group + ((k - j) & 1) : group);
        }
    }
    std::memcpy(table[17], table[16], 256);
}

// texels is a running pointer: each node takes size x size bytes and moves it on, so levels built
// one after another share gTileTexelBlock without gaps. The block must already have room for all
// of them.
bool BuildLevel(TileCacheLevel& level, uint8_t*& texels) {
    level.nodes = Take<TileCacheNode>(level.capacity);
    if (!level.nodes) return false;
    const int32_t bytes = level.size * level.size;
    for (int32_t i = 0; i < level.capacity; ++i) {
        TileCacheNode& node = level.nodes[i];
        // TileKey never gives -1 for tiles 0 to 63, so an unused node cannot pass for a real tile.
        node.key = kUnusedTileKey;
        node.splitFlags = 0;
        node.dirtyCells = kAllCellsDirty;
        node.texels = texels;
        node.image = TextureImage{static_cast<int16_t>(level.size), static_cast<int16_t>(level.size), texels};
        node.chainPrev = node.chainNext = nullptr;
        node.lruPrev = i > 0 ? &level.nodes[i - 1] : nullptr;
        node.lruNext = i + 1 < level.capacity ? &level.nodes[i + 1] : nullptr;
        texels += bytes;
    }
    level.lruHead = &level.nodes[0];
    level.lruTail = &level.nodes[level.capacity - 1];
    level.buckets = Take<TileCacheNode>(kTileBuckets);
    if (!level.buckets) return false;
    std::memset(level.buckets, 0, sizeof(TileCacheNode) * kTileBuckets);
    return true;
}

} // namespace

void SetTerrainAllocator(TerrainAllocator allocate) {
    gTerrainAllocator = allocate;
}

void* AllocTerrainMemory(uint32_t bytes) {
    return gTerrainAllocator ? gTerrainAllocator(bytes) : GameAlloc(bytes);
}

int32_t TerrainHighDetail() {
    return gBuiltHighDetail;
}

// Only the last level grows with distance: at 20000, the 5000 beyond 15000 add 25000000 / 262144 =
// 95 nodes, making 220. A half field of view of 40 then scales all four levels by 2, to 20, 150,
// 250 and 440; at 30 or less nothing is scaled.
void ComputeTileCacheCapacities(int32_t viewDistance, float halfFieldOfView, int32_t* capacities) {
    int64_t last = kBaseCapacity[3];
    if (viewDistance > kFarViewFrom) {
        // 64 bits, since the square passes the 32-bit range from 46341 units beyond.
        const int64_t beyond = int64_t{viewDistance} - kFarViewFrom;
        last += beyond * beyond / kFarViewDivisor;
    }
    last = std::min<int64_t>(last, kMostNodes);
    for (int32_t i = 0; i < kTileCacheLevels; ++i)
        capacities[i] = i == 3 ? static_cast<int32_t>(last) : kBaseCapacity[i];
    if (halfFieldOfView > kWideViewFrom) {
        const float f = halfFieldOfView * kWideViewScale;
        for (int32_t i = 0; i < kTileCacheLevels; ++i) {
            const float scaled = f * static_cast<float>(capacities[i]);
            // Compared as a float before the cast, because converting a float too large for
            // int32_t is undefined.
            capacities[i] =
                scaled < static_cast<float>(kMostNodes) ? static_cast<int32_t>(scaled) : kMostNodes;
        }
    }
}

int32_t InitTerrainRenderBuffers() {
    FreeTerrainRenderBuffers();
    // Restarted ahead of the noise draws, so the table is the same in each build. Of each draw
    // only bits 4 to 7 are kept: 0x1234 gives 0x30.
    ResetTerrainRandom();
    gShadeRampsAlternating = Take<uint8_t[256]>(kShadeRows);
    if (!gShadeRampsAlternating) return 0;
    FillShadeTable(gShadeRampsAlternating, true);
    gShadeRampsClamped = Take<uint8_t[256]>(kShadeRows);
    if (!gShadeRampsClamped) return 0;
    FillShadeTable(gShadeRampsClamped, false);
    gDitherNoise = Take<uint8_t>(kDitherNoiseBytes);
    if (!gDitherNoise) return 0;
    for (int32_t i = 0; i < kDitherNoiseBytes; ++i)
        gDitherNoise[i] = static_cast<uint8_t>(TerrainRandom() & 0xf0);

    gDitherNoiseIndex = 0;
    gBuiltHighDetail = gTerrainDetail ? 1 : 0;
    int32_t capacities[kTileCacheLevels];
    ComputeTileCacheCapacities(gViewDistance, gHalfFieldOfView, capacities);
    uint64_t bytes = 0;
    for (int32_t i = 0; i < kTileCacheLevels; ++i) {
        TileCacheLevel& level = gTileCache[i];
        // A level never runs dry: it needs at least one node to recycle.
        level.capacity = std::max(capacities[i], 1);
        level.size = gBuiltHighDetail ? kHighSize[i] : kLowSize[i];
        level.cellTexels = level.size / 4;
        level.texExtent = static_cast<float>(level.size) - 0.5f;
        level.splitThreshold = kSplitThreshold[i];
        // High detail with the base capacities needs 655360 + 1228800 + 512000 + 128000 = 2524160
        // bytes. With each level capped at 4096 nodes the sum stays below 357 million, so the
        // narrowing casts that follow lose nothing.
        bytes += static_cast<uint64_t>(level.capacity) * level.size * level.size;
    }
    gTileTexelBytes = static_cast<uint32_t>(bytes);
    gTileTexelBlock = Take<uint8_t>(static_cast<int32_t>(bytes));
    if (!gTileTexelBlock) return 0;
    std::memset(gTileTexelBlock, 0, bytes);

    uint8_t* texels = gTileTexelBlock;
    for (int32_t i = kTileCacheLevels - 1; i >= 0; --i)
        if (!BuildLevel(gTileCache[i], texels)) return 0;

    gDecalRing = Take<TerrainDecal>(kDecalRingSize);
    if (!gDecalRing) return 0;
    for (int32_t i = 0; i < kDecalRingSize; ++i) {
        gDecalRing[i] = TerrainDecal{};
        gDecalRing[i].key = kUnusedTileKey;
        gDecalRing[i].ringNext = &gDecalRing[(i + 1) % kDecalRingSize];
    }
    gDecalRingCursor = gDecalRing;
    gDecalLists = Take<TerrainDecal>(kDecalLists);
    if (!gDecalLists) return 0;
    for (int32_t i = 0; i < kDecalLists; ++i) gDecalLists[i] = TerrainDecal{};
    // Neither this pool nor gMarkedTilePool is filled; their used counts start at 0, so no entry
    // counts as taken.
    gTileRegistryPool = Take<TileRegistryEntry>(kTileRegistryEntries);
    if (!gTileRegistryPool) return 0;
    gTileRegistryBuckets = Take<TileRegistryEntry>(kTileBuckets);
    if (!gTileRegistryBuckets) return 0;
    gMarkedTilePool = Take<MarkedTile>(kMarkedTileEntries);
    if (!gMarkedTilePool) return 0;
    gMarkedTileBuckets = Take<MarkedTile>(kTileBuckets);
    if (!gMarkedTileBuckets) return 0;
    // Must follow the allocation of the decal heads: TerrainDecal{} left their links null, and an
    // empty circular list needs a head that points at itself.
    ResetTileCacheLists();
    // The registry starts each frame empty; it also starts empty, not with whatever the heap held.
    for (int32_t i = 0; i < kTileBuckets; ++i) {
        gTileRegistryBuckets[i] = TileRegistryEntry{};
        gTileRegistryBuckets[i].prev = gTileRegistryBuckets[i].next = &gTileRegistryBuckets[i];
        gMarkedTileBuckets[i] = MarkedTile{0, &gMarkedTileBuckets[i], &gMarkedTileBuckets[i]};
    }
    gTileRegistryUsed = gMarkedTilesUsed = 0;
    return 1;
}

// Cache chains end in null while decal lists circle back to their head, hence the two ways of
// emptying. The null tests let it run on a partial build.
void ResetTileCacheLists() {
    for (TileCacheLevel& level : gTileCache)
        if (level.buckets)
            for (int32_t i = 0; i < kTileBuckets; ++i) level.buckets[i].chainNext = nullptr;
    if (gDecalLists)
        for (int32_t i = 0; i < kDecalLists; ++i)
            gDecalLists[i].listPrev = gDecalLists[i].listNext = &gDecalLists[i];
}

void FreeTerrainRenderBuffers() {
    Release(gShadeRampsAlternating);
    Release(gShadeRampsClamped);
    Release(gDitherNoise);
    Release(gTileTexelBlock);
    gTileTexelBytes = 0;
    for (TileCacheLevel& level : gTileCache) {
        Release(level.nodes);
        Release(level.buckets);
        // Also clears the ends of the use list, which would otherwise point into the freed nodes.
        level = TileCacheLevel{};
    }
    Release(gDecalRing);
    gDecalRingCursor = nullptr;
    Release(gDecalLists);
    Release(gTileRegistryPool);
    Release(gTileRegistryBuckets);
    Release(gMarkedTilePool);
    Release(gMarkedTileBuckets);
    gTileRegistryUsed = gMarkedTilesUsed = 0;
}
