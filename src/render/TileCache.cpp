/*
 * Finds or recycles the cache node of a ground tile and works out where its mesh must be split. A
 * lookup walks one hash chain of the level; a hit becomes the most recently used node, a miss
 * rekeys the least recently used one and computes its flags from the heights. Each node sits in
 * two linked lists, chain and use order, and a recycled one changes place in both.
 */
#include "render/TileCache.h"

#include <cstdlib>
#include <initializer_list>

#include "render/Terrain.h"

namespace {

constexpr int32_t kSamples = 5;
// Whole-unit coordinates past these do not fit an int; the world lies far inside.
constexpr float kTruncLimit = 2147483520.0f;

// NaN fails the first comparison and comes out as 0; out-of-range values are clamped, since the
// cast would be undefined for them.
int32_t Truncate(float v) {
    if (!(v > -kTruncLimit)) return v < 0 ? -static_cast<int32_t>(kTruncLimit) : 0;
    if (!(v < kTruncLimit)) return static_cast<int32_t>(kTruncLimit);
    return static_cast<int32_t>(v);
}

struct Samples {
    int32_t h[kSamples * kSamples];
    bool blocked[kSamples * kSamples];
};

// Sample m against the mean of a and b: off by more than the threshold (half of it where any of the
// three is blocked ground).
bool Deviates(const Samples& s, int32_t m, int32_t a, int32_t b, int32_t threshold) {
    const int32_t d = std::abs(s.h[m] - ((s.h[a] + s.h[b]) >> 1));
    const bool blocked = s.blocked[m] || s.blocked[a] || s.blocked[b];
    // With threshold 8, ends 100 and 104 and sample 107 give d = 5: flat enough on open ground,
    // but over the limit of 4 on blocked ground.
    return d > (blocked ? threshold >> 1 : threshold);
}

void MoveToRecentEnd(TileCacheLevel& level, TileCacheNode* node) {
    // Past this return the node has a successor, so lruNext is not null.
    if (node == level.lruTail) return;
    if (node->lruPrev)
        node->lruPrev->lruNext = node->lruNext;
    else
        level.lruHead = node->lruNext;
    node->lruNext->lruPrev = node->lruPrev;
    level.lruTail->lruNext = node;
    node->lruPrev = level.lruTail;
    node->lruNext = nullptr;
    level.lruTail = node;
}

} // namespace

// The end is counted in 512-unit cells plus one tile of four: for 5000 to 9000, first is 2 and (17
// + 4) & 0xfc is 20, so end is 5 and tiles 2 to 4 are covered.
TileSpan TileColumnsOf(float lo, float hi) {
    return TileSpan{(Truncate(lo) & 0x1f800) >> kTileShift, (((Truncate(hi) >> 9) + 4) & 0xfc) >> 2};
}

TileCacheNode* GetCachedTile(int32_t column, int32_t row, int32_t level) {
    const int32_t tileX = column >> 2, tileZ = row >> 2;
    const int32_t key = TileKey(tileX, tileZ), bucket = TileBucket(tileX, tileZ);
    TileCacheLevel& l = gTileCache[level];
    for (TileCacheNode* node = l.buckets[bucket].chainNext; node; node = node->chainNext)
        if (node->key == key) {
            MoveToRecentEnd(l, node);
            return node;
        }
    return ReuseTileCacheNode(bucket, key, column, row, level);
}

TileCacheNode* ReuseTileCacheNode(int32_t bucket, int32_t key, int32_t column, int32_t row, int32_t level) {
    TileCacheLevel& l = gTileCache[level];
    // The move below changes lruHead, so the node is read first.
    TileCacheNode* node = l.lruHead;
    node->dirtyCells = kAllCellsDirty;
    node->splitFlags = ComputeTileSplitFlags(column, row, l.splitThreshold);
    MoveToRecentEnd(l, node);
    node->key = key;
    // The old chain is mended before the node's links are overwritten; a null link leaves nothing
    // to mend on that side.
    if (node->chainPrev) node->chainPrev->chainNext = node->chainNext;
    if (node->chainNext) node->chainNext->chainPrev = node->chainPrev;
    TileCacheNode* head = &l.buckets[bucket];
    node->chainPrev = head;
    node->chainNext = head->chainNext;
    if (head->chainNext) head->chainNext->chainPrev = node;
    head->chainNext = node;
    return node;
}

// Works from fine to coarse, because a coarser point is needed wherever a finer one beside it is
// used.
uint32_t ComputeTileSplitFlags(int32_t column, int32_t row, int32_t t) {
    Samples s;
    for (int32_t j = 0; j < kSamples; ++j)
        for (int32_t i = 0; i < kSamples; ++i) {
            const TerrainCell& cell = TerrainCellAt(column + i, row + j);
            s.h[kSamples * j + i] = cell.height;
            s.blocked[kSamples * j + i] = (cell.flags & kTerrainBlocked) != 0;
        }
    uint32_t f = 0;
    struct Test {
        int32_t m, a, b;
        uint32_t bit;
    };
    static constexpr Test kQuarterPoints[] = {
        {1, 0, 2, 0x10},       {3, 2, 4, 0x20},       {13, 12, 14, 0x1000},   {11, 10, 12, 0x1000000},
        {21, 20, 22, 0x20000}, {23, 22, 24, 0x10000}, {9, 4, 14, 0x400},      {19, 14, 24, 0x800},
        {7, 2, 12, 0x40},      {17, 12, 22, 0x40000}, {15, 10, 20, 0x400000}, {5, 0, 10, 0x800000},
    };
    for (const Test& q : kQuarterPoints)
        if (Deviates(s, q.m, q.a, q.b, t)) f |= q.bit;
    // A quadrant splits when a quarter point on its edges is used or its centre leaves its diagonal.
    struct Area {
        uint32_t usedBy;
        Test test;
    };
    static constexpr Area kQuadrants[] = {
        {0x1800050, {6, 0, 12, kSplitLowXLowZ}},
        {0x1460, {8, 4, 12, kSplitHighXLowZ}},
        {0x51800, {18, 24, 12, kSplitHighXHighZ}},
        {0x1460000, {16, 20, 12, kSplitLowXHighZ}},
    };
    // Here usedBy names the two quadrants on the side: 0xc is 0x4 from the low-x, low-z one and
    // 0x8 from its high-x neighbour, so the quadrants must be settled first.
    static constexpr Area kMidpoints[] = {
        {0xc, {2, 0, 4, 0x2}},
        {0x300, {14, 4, 24, 0x80}},
        {0xc000, {22, 20, 24, 0x2000}},
        {0x300000, {10, 0, 20, 0x80000}},
    };
    for (const Area* areas : {kQuadrants, kMidpoints})
        for (int32_t i = 0; i < 4; ++i) {
            const Area& a = areas[i];
            if ((f & a.usedBy) || Deviates(s, a.test.m, a.test.a, a.test.b, t)) f |= a.test.bit;
        }
    if (f) return f | kSplitTile;
    // With no finer point used, the centre alone can still split the tile, tested against both
    // diagonals.
    return Deviates(s, 12, 0, 24, t) || Deviates(s, 12, 4, 20, t) ? uint32_t{kSplitTile} : 0u;
}

void RefreshTileFlagsInArea(float x0, float z0, float x1, float z1) {
    if (!gTerrainCells) return;
    const TileSpan columns = TileColumnsOf(x0, x1), rows = TileColumnsOf(z0, z1);
    if (columns.first == columns.end || rows.first == rows.end) return;
    for (int32_t x = columns.first; x != columns.end; x = (x + 1) & (kTilesPerSide - 1))
        for (int32_t z = rows.first; z != rows.end; z = (z + 1) & (kTilesPerSide - 1)) {
            const int32_t key = TileKey(x, z);
            for (TileCacheLevel& level : gTileCache) {
                if (!level.buckets) continue;
                // Each level has its own threshold, so a tile cached at several gets separate
                // flags.
                for (TileCacheNode* node = level.buckets[TileBucket(x, z)].chainNext; node;
                     node = node->chainNext)
                    if (node->key == key)
                        node->splitFlags = ComputeTileSplitFlags(4 * x, 4 * z, level.splitThreshold);
            }
        }
}
