/*
 * Fills the dirty cells of a cached tile's texture from the terrain's tile bitmaps. A request is
 * cut down to the cells still dirty; for each, the bitmap is looked up and turned, the corner
 * light is interpolated over the square, and the texels go through a shade table into the node's
 * image. The cell's edges are then copied over those of neighbours that were dirty too. The
 * dithered forms share one running position in the noise, so a cell composed twice may differ in
 * grain.
 */
#include "render/TileComposer.h"

#include <cstring>

#include "render/Terrain.h"
#include "render/TerrainSettings.h"
#include "render/TerrainTiles.h"
#include "render/TileCache.h"

namespace {

constexpr int32_t kCellsASide = 4;
constexpr int32_t kNoiseGroup = 8;
constexpr int32_t kShadeOne = 256; // the shade value of light 0: row 1, the identity
constexpr int32_t kLightToShade = 16;
constexpr uint16_t kTurnMask = 0xc000;
constexpr uint16_t kQuarterTurn = 0x4000, kHalfTurn = 0x8000, kThreeQuarterTurns = 0xc000;

// Shade has 8 fraction bits: the high part picks the row of the shade table, the rest is the way
// to the next row. Light 8 gives 8 * 16 + 256 = 384, halfway between rows 1 and 2.
int32_t ShadeOf(int32_t column, int32_t row) {
    return TerrainCellAt(column, row).light * kLightToShade + kShadeOne;
}

int32_t Log2(int32_t n) {
    int32_t s = 0;
    while ((1 << s) < n) ++s;
    return s;
}

// Where source texel (x, y) of a cell's square lies in its tile bitmap, turned: origin + x dx + y dy.
struct SourceWalk {
    const uint8_t* origin;
    int32_t dx, dy;
};

// Only the start and the two strides depend on the turn, so one texel loop serves all four. With
// side 8 a quarter turn starts at texel 7, the end of the first row; a step in x reads 15, below
// it, and a step in y reads 6, to its left.
SourceWalk TurnedSource(const uint8_t* texels, int32_t side, uint16_t turn) {
    switch (turn) {
    case kThreeQuarterTurns:
        return {texels + (side - 1) * side, -side, 1};
    case kHalfTurn:
        return {texels + side * side - 1, -1, -side};
    case kQuarterTurn:
        return {texels + side - 1, side, -1};
    default:
        return {texels, 1, side};
    }
}

// The tile bitmap of a cell at the texture's cell size; an index the list does not have takes tile 0.
const uint8_t* SourceTile(int32_t cellTexels, uint16_t word, int32_t* side) {
    const TextureImage* table = cellTexels == 8    ? gTerrainTiles3
                                : cellTexels == 16 ? gTerrainTiles2
                                                   : gTerrainTiles;
    // On null, side is not written, so the caller must have set it.
    if (!table || gTerrainTileCount < 1) return nullptr;
    int32_t index = word & kTerrainTileMask;
    if (index >= gTerrainTileCount) index = 0;
    *side = table[index].width;
    return static_cast<const uint8_t*>(table[index].pixels);
}

template <bool kDither>
void ComposeCell(TileCacheNode* node, int32_t firstColumn, int32_t firstRow, int32_t c, int32_t r,
                 int32_t cellTexels, const uint8_t (*table)[256]) {
    const TerrainCell& cell = TerrainCellAt(firstColumn + c, firstRow + r);
    int32_t side = 0;
    const uint8_t* source = SourceTile(cellTexels, cell.tile, &side);
    const int32_t width = node->image.width;
    uint8_t* out = node->texels + r * cellTexels * width + c * cellTexels;
    // A source smaller than the square is stretched: each of its texels covers a 2 x 2 block.
    const int32_t stretch = side < cellTexels ? 1 : 0;
    // Only a bitmap of the square's own size or exactly half fits: for a 64-texel square, 32 << 1
    // passes, while 16 << 1 does not and the square is filled with index 0.
    if (!source || (side << stretch) != cellTexels) {
        for (int32_t y = 0; y < cellTexels; ++y)
            std::memset(out + y * width, 0, static_cast<size_t>(cellTexels));
        return;
    }
    const SourceWalk walk = TurnedSource(source, side, static_cast<uint16_t>(cell.tile & kTurnMask));
    const int32_t s = Log2(cellTexels);
    const int32_t l00 = ShadeOf(firstColumn + c, firstRow + r),
                  l10 = ShadeOf(firstColumn + c + 1, firstRow + r);
    const int32_t l01 = ShadeOf(firstColumn + c, firstRow + r + 1),
                  l11 = ShadeOf(firstColumn + c + 1, firstRow + r + 1);
    // The shade moves down both sides by a fixed step per row, then across each row between them.
    // With 32 texels, 256 at the top and 512 below, the step is 256 >> 5 = 8 and row 16 starts at
    // 384.
    const int32_t dLeft = (l01 - l00) >> s, dRight = (l11 - l10) >> s;
    int32_t left = l00, right = l10;
    for (int32_t y = 0; y < cellTexels; ++y, out += width) {
        const int32_t step = (right - left) >> s;
        int32_t shade = left;
        const uint8_t* row = walk.origin + (y >> stretch) * walk.dy;
        // Texels are written eight at a time, so the square's width must be a multiple of 8 or the
        // last group would overrun it.
        for (int32_t x0 = 0; x0 < cellTexels; x0 += kNoiseGroup) {
            const uint8_t* noise = kDither ? gDitherNoise + gDitherNoiseIndex : nullptr;
            for (int32_t k = 0; k < kNoiseGroup; ++k) {
                const int32_t x = x0 + k;
                const uint8_t v = row[(x >> stretch) * walk.dx];
                int32_t level = shade >> 8;
                // The larger the fraction, the more noise values raise the row: at shade 384 it is
                // 128, so noise below 128 picks row 2 and the rest row 1. A fraction of 0 never
                // raises it.
                if (kDither && noise[k] < (shade & 0xff)) ++level;
                out[x] = table[level][v];
                shade += step;
            }
            if (kDither) gDitherNoiseIndex = (gDitherNoiseIndex + kNoiseGroup) & (kDitherNoiseBytes - 1);
        }
        left += dLeft;
        right += dRight;
    }
}

// The edges of the cell's dirty neighbours inside the tile take the cell's own edges.
void WriteSeams(TileCacheNode* node, int32_t c, int32_t r, int32_t cellTexels, uint32_t old) {
    const int32_t width = node->image.width;
    uint8_t* cell = node->texels + r * cellTexels * width + c * cellTexels;
    const uint32_t bit = 1u << (kCellsASide * r + c);
    const size_t rowBytes = static_cast<size_t>(cellTexels);
    // Rows lie four bits apart in the mask, columns one. old dates from before the whole pass, so
    // a neighbour composed in the same pass still counts as dirty, while one that was clean keeps
    // its edge.
    if (r > 0 && (old & (bit >> 4))) std::memcpy(cell - width, cell, rowBytes);
    if (r < kCellsASide - 1 && (old & (bit << 4)))
        std::memcpy(cell + cellTexels * width, cell + (cellTexels - 1) * width, rowBytes);
    if (c > 0 && (old & (bit >> 1)))
        for (int32_t y = 0; y < cellTexels; ++y) cell[y * width - 1] = cell[y * width];
    if (c < kCellsASide - 1 && (old & (bit << 1)))
        for (int32_t y = 0; y < cellTexels; ++y)
            cell[y * width + cellTexels] = cell[y * width + cellTexels - 1];
}

template <bool kDither> uint32_t Compose(TileCacheNode* node, uint32_t wanted) {
    const uint32_t old = node->dirtyCells;
    const uint32_t pending = wanted & old;
    // Without the shade table the cells stay dirty, so a later call can still compose them.
    if (!pending || !gShadeRampsClamped) return 0;
    const uint8_t(*table)[256] = kDither && gRandDcOn ? gShadeRampsAlternating : gShadeRampsClamped;
    const int32_t cellTexels = node->image.width / kCellsASide;
    // The key holds the tile's column above its 16-bit row: tile (3, 5) starts at cell (12, 20).
    const int32_t firstColumn = (node->key >> 16) * kCellsASide,
                  firstRow = (node->key & 0xffff) * kCellsASide;
    for (int32_t r = 0; r < kCellsASide; ++r)
        for (int32_t c = 0; c < kCellsASide; ++c) {
            const uint32_t bit = 1u << (kCellsASide * r + c);
            if (!(pending & bit)) continue;
            node->dirtyCells &= ~bit;
            ComposeCell<kDither>(node, firstColumn, firstRow, c, r, cellTexels, table);
            WriteSeams(node, c, r, cellTexels, old);
        }
    return pending;
}

} // namespace

uint32_t ComposeTileHighDithered(TileCacheNode* node, uint32_t wanted) {
    return Compose<true>(node, wanted);
}

uint32_t ComposeTileHigh(TileCacheNode* node, uint32_t wanted) {
    return Compose<false>(node, wanted);
}

// Low detail never stretches (no cell is wider than 32 texels); the work is the same.
uint32_t ComposeTileLowDithered(TileCacheNode* node, uint32_t wanted) {
    return Compose<true>(node, wanted);
}

uint32_t ComposeTileLow(TileCacheNode* node, uint32_t wanted) {
    return Compose<false>(node, wanted);
}

uint32_t ComposeTile(TileCacheNode* node, uint32_t wanted) {
    if (TerrainHighDetail())
        return gDitherOn ? ComposeTileHighDithered(node, wanted) : ComposeTileHigh(node, wanted);
    return gDitherOn ? ComposeTileLowDithered(node, wanted) : ComposeTileLow(node, wanted);
}

void RecomposeTileArea(float x0, float z0, float x1, float z1) {
    if (!gTerrainCells) return;
    const TileSpan columns = TileColumnsOf(x0, x1), rows = TileColumnsOf(z0, z1);
    if (columns.first == columns.end || rows.first == rows.end) return;
    for (int32_t x = columns.first; x != columns.end; x = (x + 1) & (kTilesPerSide - 1))
        for (int32_t z = rows.first; z != rows.end; z = (z + 1) & (kTilesPerSide - 1)) {
            const int32_t key = TileKey(x, z);
            for (TileCacheLevel& level : gTileCache) {
                if (!level.buckets) continue;
                for (TileCacheNode* node = level.buckets[TileBucket(x, z)].chainNext; node;
                     node = node->chainNext)
                    if (node->key == key) {
                        // Clean cells are skipped when composing, so every cell is made dirty
                        // first.
                        node->dirtyCells = kAllCellsDirty;
                        ComposeTile(node, kAllTileCells);
                    }
            }
        }
}
