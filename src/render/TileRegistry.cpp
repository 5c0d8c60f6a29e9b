/*
 * Links objects' polygon lists to the ground tiles they cover and marks tiles whose ground may
 * rise in front of them. A reset empties both tables and must come first. Filing an object marks
 * tiles, then adds one entry per covered tile, all carrying the same list. Taking a tile joins its
 * lists and removes those objects from all their tiles, so each is handed out once; a final sweep
 * collects the rest. Entries come from fixed pools that only a reset gives back.
 */
#include "render/TileRegistry.h"

#include <algorithm>
#include <cmath>

#include "render/Terrain.h"
#include "render/TerrainRenderBuffers.h"
#include "render/TileCache.h"
#include "render/ViewMatrix.h"

namespace {

constexpr int32_t kTileMask = kTilesPerSide - 1;
constexpr float kTileUnits = 2048.0f;
constexpr float kTruncLimit = 2147483520.0f;

int32_t Truncate(float v) {
    if (!(v > -kTruncLimit)) return v < 0 ? -static_cast<int32_t>(kTruncLimit) : 0;
    if (!(v < kTruncLimit)) return static_cast<int32_t>(kTruncLimit);
    return static_cast<int32_t>(v);
}

// The index is not wrapped, so the eye's and the object's tiles can be compared by order; masking
// waits until a tile is looked up.
int32_t TileOf(float v) {
    return Truncate(v) >> kTileShift;
}

// Whether the tile's highest ground lies above the eye or the object's bottom.
bool IsTall(int32_t tileX, int32_t tileZ, float eyeY, float bottom) {
    const float top = gTerrainBlockMax[(tileZ & kTileMask) * kTilesPerSide + (tileX & kTileMask)];
    // Ground no higher than either the eye or the bottom cannot cut a line between them, so rising
    // above the lower of the two is what counts.
    return top > eyeY || top > bottom;
}

void MarkIfTall(int32_t tileX, int32_t tileZ, float eyeY, float bottom) {
    if (IsTall(tileX, tileZ, eyeY, bottom)) MarkTile(tileX & kTileMask, tileZ & kTileMask);
}

int32_t Wrap(int32_t i) {
    return i & kTileMask;
}

// The tiles between the eye and an object off to one side of it: every tile line along the walking
// axis a of the object's range is tested from the sight line's crossing to the object's near edge.
void MarkSightTiles(const float* p, float r, bool rowsWalk, float eyeY, float bottom) {
    const float* eye = gViewPyramid.eye;
    const int32_t a = rowsWalk ? 2 : 0, b = rowsWalk ? 0 : 2;
    const auto tile = [&](int32_t along, int32_t across) {
        return rowsWalk ? std::pair<int32_t, int32_t>{across, along}
                        : std::pair<int32_t, int32_t>{along, across};
    };
    const int32_t a0 = TileOf(p[a] - r), a1 = TileOf(p[a] + r), b0 = TileOf(p[b] - r), b1 = TileOf(p[b] + r);
    const int32_t ea = TileOf(eye[a]), eb = TileOf(eye[b]);
    const int32_t na = std::clamp(ea, a0, a1);
    const bool beyondLow = eb < b0; // the eye lies past the object's low edge on the cross axis
    const float nearB = beyondLow ? p[b] - r : p[b] + r;
    const auto testLine = [&](int32_t n, float crossing) {
        // Line na, the object's nearest to the eye, keeps the object's own span; other lines reach
        // out on the eye's side to the crossing.
        int32_t from = b0, to = b1;
        if (n != na) {
            const int32_t limit = TileOf(crossing);
            if (beyondLow)
                from = limit;
            else
                to = limit;
        }
        for (int32_t t = from; t <= to; ++t) {
            const auto [x, z] = tile(n, t);
            MarkIfTall(x, z, eyeY, bottom);
        }
    };
    // Lines below the eye, with the sight line drawn from the object's near low corner. The eye is
    // in a higher tile than that corner, so the divisor is not zero.
    if (ea > a0) {
        const float cornerA = p[a] - r;
        const float slope = (eye[b] - nearB) / (eye[a] - cornerA);
        float v = (std::floor(cornerA / kTileUnits) + 1.0f) * kTileUnits;
        float crossing = nearB + (v - cornerA) * slope;
        for (int32_t n = a0; n < ea && n <= a1; ++n) {
            testLine(n, crossing);
            crossing += slope * kTileUnits;
        }
    }
    if (ea <= a1) {
        // Eye and corner share a tile here and may coincide along a, so no slope is formed. This
        // line is na, so the crossing passed is not used.
        if (ea == a1) {
            testLine(a1, 0.0f);
            return;
        }
        const float cornerA = p[a] + r;
        const float slope = (eye[b] - nearB) / (eye[a] - cornerA);
        float v = std::floor(cornerA / kTileUnits) * kTileUnits;
        float crossing = nearB + (v - cornerA) * slope;
        // This walk includes the eye's own line, where the one above stops short of it.
        for (int32_t n = a1; n >= ea && n >= a0; --n) {
            testLine(n, crossing);
            crossing -= slope * kTileUnits;
        }
    }
}

TileRegistryEntry& RegistryHead(int32_t tileX, int32_t tileZ) {
    return gTileRegistryBuckets[TileBucket(tileX, tileZ)];
}

void Unlink(TileRegistryEntry* e) {
    e->prev->next = e->next;
    e->next->prev = e->prev;
}

void JoinTile(PolygonRecord** head, PolygonRecord** tail, int32_t tileX, int32_t tileZ, bool withdraw) {
    *head = *tail = nullptr;
    if (!gTileRegistryBuckets) return;
    tileX &= kTileMask;
    tileZ &= kTileMask;
    const int32_t key = TileKey(tileX, tileZ);
    TileRegistryEntry& bucket = RegistryHead(tileX, tileZ);
    PolygonRecord* joined = nullptr;
    PolygonRecord* last = nullptr;
    for (TileRegistryEntry* e = bucket.next; e != &bucket; e = e->next) {
        if (e->key != key) continue;
        // Entries lie in filing order and each list is put in front, so the first match ends up
        // last and supplies the joined tail.
        if (!last) last = e->tail;
        e->tail->next = joined;
        joined = e->head;
        if (!withdraw) continue;
        // The object leaves every tile of its rectangle; e keeps its own links, so the walk goes on.
        PolygonRecord* object = e->head;
        for (int32_t x = e->firstTileX;; x = Wrap(x + 1)) {
            for (int32_t z = e->firstTileZ;; z = Wrap(z + 1)) {
                TileRegistryEntry& other = RegistryHead(x, z);
                // The head record identifies the object. Where several of its tiles share a
                // bucket, all go at the first visit and later visits find nothing.
                for (TileRegistryEntry* o = other.next; o != &other; o = o->next)
                    if (o->head == object) Unlink(o);
                if (Wrap(z + 1) == e->endTileZ) break;
            }
            if (Wrap(x + 1) == e->endTileX) break;
        }
    }
    *head = joined;
    *tail = last;
}

} // namespace

// An empty bucket points at itself. Walks stop only on meeting the bucket head again, so this must
// run before anything is filed or marked.
void ResetTileRegistry() {
    if (!gTileRegistryBuckets) return;
    for (int32_t i = 0; i < kTileBuckets; ++i) {
        gTileRegistryBuckets[i].prev = gTileRegistryBuckets[i].next = &gTileRegistryBuckets[i];
        gMarkedTileBuckets[i].prev = gMarkedTileBuckets[i].next = &gMarkedTileBuckets[i];
    }
    gTileRegistryUsed = gMarkedTilesUsed = 0;
}

void MarkTile(int32_t tileX, int32_t tileZ) {
    if (!gMarkedTileBuckets || IsTileMarked(tileX, tileZ) || gMarkedTilesUsed >= kMarkedTileEntries) return;
    MarkedTile& head = gMarkedTileBuckets[TileBucket(tileX, tileZ)];
    MarkedTile* m = &gMarkedTilePool[gMarkedTilesUsed++];
    m->key = TileKey(tileX, tileZ);
    m->prev = head.prev;
    m->next = &head;
    head.prev->next = m;
    head.prev = m;
}

int32_t IsTileMarked(int32_t tileX, int32_t tileZ) {
    if (!gMarkedTileBuckets) return 0;
    const int32_t key = TileKey(tileX, tileZ);
    const MarkedTile& head = gMarkedTileBuckets[TileBucket(tileX, tileZ)];
    for (const MarkedTile* m = head.next; m != &head; m = m->next)
        if (m->key == key) return 1;
    return 0;
}

bool RegisterPolygonsWithTiles(const float* p, float r, PolygonRecord* head, PolygonRecord* tail) {
    if (!gTileRegistryBuckets || !head || !tail || !gTerrainBlockMax) return false;
    const float x0 = p[0] - r, x1 = p[0] + r, z0 = p[2] - r, z1 = p[2] + r;
    const TileSpan columns = TileColumnsOf(x0, x1), rows = TileColumnsOf(z0, z1);
    if (columns.first == columns.end || rows.first == rows.end) return false;
    // Wrapping the difference counts across the map's edge: first 62 and end 2 give -60 & 63 = 4
    // tiles.
    const int32_t across = Wrap(columns.end - columns.first), down = Wrap(rows.end - rows.first);
    // Refusal comes before any mark or entry, so an object is filed under all its tiles or none.
    if (gTileRegistryUsed + across * down > kTileRegistryEntries) return false;

    const float eyeY = gViewPyramid.eye[1], bottom = p[1] - r;
    const bool rowsWalk = gViewAxisFlag != 0;
    const int32_t eb = TileOf(gViewPyramid.eye[rowsWalk ? 0 : 2]);
    const int32_t b0 = TileOf(rowsWalk ? x0 : z0), b1 = TileOf(rowsWalk ? x1 : z1);
    if (eb >= b0 && eb <= b1) {
        for (int32_t x = columns.first; x != columns.end; x = Wrap(x + 1))
            for (int32_t z = rows.first; z != rows.end; z = Wrap(z + 1)) MarkIfTall(x, z, eyeY, bottom);
    } else {
        MarkSightTiles(p, r, rowsWalk, eyeY, bottom);
    }

    for (int32_t x = columns.first; x != columns.end; x = Wrap(x + 1))
        for (int32_t z = rows.first; z != rows.end; z = Wrap(z + 1)) {
            // Each entry carries the whole rectangle and the same head, which lets a take from one
            // tile find the others.
            TileRegistryEntry* e = &gTileRegistryPool[gTileRegistryUsed++];
            *e = TileRegistryEntry{TileKey(x, z), columns.first, columns.end, rows.first, rows.end,
                                   head,          tail,          nullptr,     nullptr};
            TileRegistryEntry& bucket = RegistryHead(x, z);
            e->prev = bucket.prev;
            e->next = &bucket;
            bucket.prev->next = e;
            bucket.prev = e;
        }
    return true;
}

void TakeTilePolygons(PolygonRecord** head, PolygonRecord** tail, int32_t tileX, int32_t tileZ) {
    JoinTile(head, tail, tileX, tileZ, true);
}

void TakeRemainingPolygons(PolygonRecord** head, PolygonRecord** tail) {
    *head = *tail = nullptr;
    if (!gTileRegistryBuckets) return;
    for (int32_t b = 0; b < kTileBuckets; ++b) {
        TileRegistryEntry& bucket = gTileRegistryBuckets[b];
        // Taking the first entry's tile also unlinks that entry, so the bucket shrinks on each
        // pass; the break stops the loop if a take returns nothing.
        while (bucket.next != &bucket) {
            PolygonRecord *first = nullptr, *last = nullptr;
            const int32_t key = bucket.next->key;
            TakeTilePolygons(&first, &last, key >> 16, key & 0xffff);
            if (!first) break;
            last->next = *head;
            *head = first;
            if (!*tail) *tail = last;
        }
    }
}

// The objects stay filed, but the join still rewrites the link after each list's last record, so
// joining another tile that shares an object can change a list returned earlier.
void PeekTilePolygons(PolygonRecord** head, PolygonRecord** tail, int32_t tileX, int32_t tileZ) {
    JoinTile(head, tail, tileX, tileZ, false);
}
