/*
 * Marks craters on the software ground, as image pieces painted into tile textures or as light
 * stamped on cells. AddTerrainDecal cuts an image along the tile borders and keeps the pieces in
 * records taken from a ring and hung on sixteen lists. PaintTileDecals walks one list to put a
 * tile's pieces back after composing, while MarkCraterGround paints a new piece straight into the
 * cached textures. Both go through PaintDecalOnTile and DrawQuad. The ring and the lists must
 * exist first; without them these calls return early.
 */
#include "render/TerrainDecals.h"

#include <algorithm>
#include <cmath>

#include "render/PockMarks.h"
#include "render/Rasterizer.h"
#include "render/Terrain.h"
#include "render/TileCache.h"
#include "render/TileComposer.h"

namespace {

constexpr float kTileUnits = 2048.0f;
constexpr float kPerTile = 0.00048828125f; // 1 / 2048
constexpr float kEdgeInset = 0.1f;         // texels the piece reaches past its low edges
constexpr float kImageInset = 0.2f;        // image texels kept off the piece's image edges
constexpr uint32_t kDecalFlags = kPolyTextured | kPolyTransparent;
constexpr int32_t kSmallestScorch = 512;
constexpr int32_t kScorchMargin = 512;
constexpr float kTruncLimit = 2147483520.0f;

// Holds values outside the int range to the limit, the largest float below 2 to the 31st, and
// gives 0 for a NaN, since a plain cast of either is undefined.
int32_t Truncate(float v) {
    if (!(v > -kTruncLimit)) return v < 0 ? -static_cast<int32_t>(kTruncLimit) : 0;
    if (!(v < kTruncLimit)) return static_cast<int32_t>(kTruncLimit);
    return static_cast<int32_t>(v);
}

// Tiles whose column and row agree modulo 4 share a list: (5, 2) and (1, 6) both use 1 + 4 * 2 =
// 9. A walk must therefore compare keys.
TerrainDecal& ListHead(int32_t tileX, int32_t tileZ) {
    return gDecalLists[(tileX & 3) + 4 * (tileZ & 3)];
}

// The ring's next record, moved to the end of the tile group's list.
TerrainDecal* TakePiece(int32_t tileX, int32_t tileZ) {
    TerrainDecal* piece = gDecalRingCursor;
    gDecalRingCursor = piece->ringNext;
    // A record not yet on a list has null links. Unlinking comes before head.listPrev is read,
    // because the record may itself be the tail of the list it joins.
    if (piece->listPrev) piece->listPrev->listNext = piece->listNext;
    if (piece->listNext) piece->listNext->listPrev = piece->listPrev;
    TerrainDecal& head = ListHead(tileX, tileZ);
    piece->listPrev = head.listPrev;
    piece->listNext = &head;
    head.listPrev->listNext = piece;
    head.listPrev = piece;
    return piece;
}

// One textured quad of the decal image into the texture, corners given in texel space.
void DrawQuad(uint8_t* texels, int32_t width, int32_t height, const TextureImage* image,
              const float (*corners)[4]) {
    ScreenVertex vertices[4];
    ScreenVertex* list[4];
    float coords[8];
    for (int32_t i = 0; i < 4; ++i) {
        // The rasterizer takes its corners the other way round on the screen.
        const float* corner = corners[3 - i];
        vertices[i] = ScreenVertex{corner[0], corner[1], 1.0f, 1.0f};
        list[i] = &vertices[i];
        coords[2 * i] = corner[2];
        coords[2 * i + 1] = corner[3];
    }
    PolygonRecord quad{};
    quad.vertexCount = 4;
    quad.vertices = list;
    quad.flags = kDecalFlags;
    quad.coords = coords;
    quad.texture = image;
    RasterTarget target;
    target.frame = texels;
    target.pitch = width;
    target.width = width;
    target.height = height;
    RasterizePolygonList(target, &quad);
}

// Stamps the cells under the rectangle except near its corners, with offsets counted from the low
// edges in 512-unit steps. For 1024 x 1024, reach is 0.8 * 524288, about 419430: the first cell at
// (-512, -512) gives 524288 and is left out, the next at (0, -512) gives 262144 and is stamped.
void StampCells(float x, float z, float width, float depth, uint8_t light) {
    if (!gTerrainCells) return;
    const float hw = width * 0.5f, hd = depth * 0.5f;
    const float reach = 0.8f * (hw * hw + hd * hd);
    const int32_t firstColumn = (Truncate(x - hw) & 0x1fe00) >> kCellShift;
    // One past the last column, wrapped like the first, so the loops test for inequality: from 254
    // to an end of 2 they visit 254, 255, 0 and 1.
    const int32_t endColumn = ((Truncate(x + hw) >> kCellShift) + 1) & (kTerrainSize - 1);
    const int32_t firstRow = (Truncate(z - hd) & 0x1fe00) >> kCellShift;
    const int32_t endRow = ((Truncate(z + hd) >> kCellShift) + 1) & (kTerrainSize - 1);
    int32_t j = 0;
    for (int32_t row = firstRow; row != endRow; row = (row + 1) & (kTerrainSize - 1), ++j) {
        const float dz = -hd + kCellSize * static_cast<float>(j);
        int32_t k = 0;
        for (int32_t column = firstColumn; column != endColumn;
             column = (column + 1) & (kTerrainSize - 1), ++k) {
            const float dx = -hw + kCellSize * static_cast<float>(k);
            if (dx * dx + dz * dz < reach) TerrainCellAt(column, row).light = light;
        }
    }
}

} // namespace

void AddTerrainDecal(float x, float z, float width, float depth, const TextureImage* image) {
    // The negated comparisons turn away a NaN size as well as zero and negative ones, ahead of the
    // divisions.
    if (!gDecalRingCursor || !image || !(width > 0.0f) || !(depth > 0.0f)) return;
    const float imageWidth = image->width, imageHeight = image->height;
    // Image texels per whole tile: a 64-texel image laid 512 units wide gives 2048 / 512 * 64 =
    // 256.
    const float g = 1.0f / width * kTileUnits * imageWidth;
    const float f = 1.0f / depth * kTileUnits * imageHeight;
    const float x0 = x - width * 0.5f, x1 = x + width * 0.5f, z0 = z - depth * 0.5f, z1 = z + depth * 0.5f;
    const TileSpan columns = TileColumnsOf(x0, x1), rows = TileColumnsOf(z0, z1);
    if (columns.first == columns.end) return;
    const float X0 = x0 * kPerTile, X1 = x1 * kPerTile, Z0 = z0 * kPerTile, Z1 = z1 * kPerTile;
    // The position counts on unwrapped while the column index wraps, so the comparisons with X0
    // and X1 still hold for a decal across the world's edge.
    float colPos = std::floor(X0), uStart = 0.0f;
    for (int32_t column = columns.first; column != columns.end; column = (column + 1) & (kTilesPerSide - 1)) {
        float rowPos = std::floor(Z0), vStart = 0.0f, uEnd = uStart;
        for (int32_t row = rows.first; row != rows.end; row = (row + 1) & (kTilesPerSide - 1)) {
            TerrainDecal* piece = TakePiece(column, row);
            piece->key = TileKey(column, row);
            // Edges are fractions of the tile. For that 512-unit decal from x = 1792, X0 is 0.875
            // and X1 is 1.125: the first tile takes 0.875 to 1 with u 0 to 32, the next 0 to 0.125
            // with u 32 to 64.
            piece->xStart = colPos <= X0 ? X0 - colPos : 0.0f;
            piece->zStart = rowPos <= Z0 ? Z0 - rowPos : 0.0f;
            piece->xEnd = X1 < colPos + 1.0f ? X1 - colPos : 1.0f;
            piece->zEnd = rowPos + 1.0f > Z1 ? Z1 - rowPos : 1.0f;
            // The image coordinates stay inside the image, whatever the rounding gathered.
            piece->vEnd = std::min((piece->zEnd - piece->zStart) * f + vStart, imageHeight);
            piece->uEnd = std::min((piece->xEnd - piece->xStart) * g + uStart, imageWidth);
            piece->vStart = vStart;
            piece->uStart = uStart;
            // The pointer is kept, so the image record must outlive the piece's time in the ring.
            piece->image = image;
            uEnd = piece->uEnd;
            vStart = piece->vEnd;
            rowPos += 1.0f;
        }
        colPos += 1.0f;
        // The rows of a column share one uEnd, which becomes the next column's start; v begins
        // again at 0 there.
        uStart = uEnd;
    }
}

void PaintTileDecals(TileCacheNode* node, uint32_t composed) {
    if (!composed || !gDecalLists) return;
    const int32_t tileX = node->key >> 16, tileZ = node->key & 0xffff;
    TerrainDecal& head = ListHead(tileX, tileZ);
    // TakePiece appends at the tail, so this runs from oldest to newest and later craters cover
    // earlier ones.
    for (TerrainDecal* piece = head.listNext; piece != &head; piece = piece->listNext)
        if (piece->key == node->key)
            PaintDecalOnTile(node->texels, node->image.width, node->image.height, piece, composed);
}

void PaintDecalOnTile(uint8_t* texels, float w, float h, const TerrainDecal* piece, uint32_t composed) {
    const float W = w - 0.5f, H = h - 0.5f;
    const float xMax = piece->xEnd * W, xMin = piece->xStart * W - kEdgeInset;
    const float yMax = piece->zEnd * H, yMin = piece->zStart * H - kEdgeInset;
    const float uMin = piece->uStart + kImageInset, uMax = piece->uEnd - kImageInset;
    const float vMin = piece->vStart + kImageInset, vMax = piece->vEnd - kImageInset;
    const int32_t width = static_cast<int32_t>(w), height = static_cast<int32_t>(h);
    if (composed == 0xffff) {
        const float corners[4][4] = {{xMax, yMax, uMax, vMax},
                                     {xMin, yMax, uMin, vMax},
                                     {xMin, yMin, uMin, vMin},
                                     {xMax, yMin, uMax, vMin}};
        DrawQuad(texels, width, height, piece->image, corners);
        return;
    }
    // Measured along the whole piece, so the image runs on unbroken across the cut quads below.
    // kEdgeInset keeps the divisor above zero even for a piece of no width.
    const auto u = [&](float x) { return uMin + (x - xMin) * (uMax - uMin) / (xMax - xMin); };
    const auto v = [&](float y) { return vMin + (y - yMin) * (vMax - vMin) / (yMax - yMin); };
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c) {
            // Sixteen cells, 15.875 texels a side for a 64-texel texture; the low edge reaches 0.1
            // texel into the cell before.
            const float cx0 = static_cast<float>(c) * W / 4 - kEdgeInset,
                        cx1 = static_cast<float>(c + 1) * W / 4;
            const float cy0 = static_cast<float>(r) * H / 4 - kEdgeInset,
                        cy1 = static_cast<float>(r + 1) * H / 4;
            if (xMax < cx0 || xMin > cx1 || cy0 > yMax || cy1 < yMin) continue;
            const float X0 = std::max(xMin, cx0), X1 = std::min(xMax, cx1);
            const float Y0 = std::max(yMin, cy0), Y1 = std::min(yMax, cy1);
            const float corners[4][4] = {{X1, Y1, u(X1), v(Y1)},
                                         {X0, Y1, u(X0), v(Y1)},
                                         {X0, Y0, u(X0), v(Y0)},
                                         {X1, Y0, u(X1), v(Y0)}};
            DrawQuad(texels, width, height, piece->image, corners);
        }
}

void ScorchTerrainCells(float x, float z, float width, float depth) {
    StampCells(x, z, width, depth, kScorchLight);
}

void ClearTerrainScorch(float x, float z, float width, float depth) {
    StampCells(x, z, width, depth, 0);
}

// The software ground's mark of a crater that its square allows: a decal painted at once on the
// tiles already cached, or for a large one scorched cells and the textures round them composed anew.
void MarkCraterGround(float x, float z, int32_t size) {
    if (!gDecalRingCursor) return;
    const float s = static_cast<float>(size);
    if (size < kSmallestScorch) {
        if (!gPockMarkTexture) return;
        // The crater record and an image record share their layout: size, then the texels.
        static TextureImage image;
        // Static because the pieces keep its address after this call. Refilling it also changes
        // the image that earlier small craters' pieces are painted with.
        image = TextureImage{gPockMarkTexture->width, gPockMarkTexture->height, gPockMarkTexture->pixels};
        AddTerrainDecal(x, z, s, s, &image);
        const float half = static_cast<float>(size >> 1);
        const TileSpan columns = TileColumnsOf(x - half, x + half), rows = TileColumnsOf(z - half, z + half);
        if (columns.first == columns.end) return;
        for (int32_t column = columns.first; column != columns.end;
             column = (column + 1) & (kTilesPerSide - 1))
            for (int32_t row = rows.first; row != rows.end; row = (row + 1) & (kTilesPerSide - 1)) {
                const int32_t key = TileKey(column, row);
                const TerrainDecal* newest = nullptr;
                TerrainDecal& head = ListHead(column, row);
                // Backwards from the tail, the first match is the piece just added; older ones
                // need no second painting.
                for (TerrainDecal* p = head.listPrev; p != &head; p = p->listPrev)
                    if (p->key == key) {
                        newest = p;
                        break;
                    }
                if (!newest) continue;
                // The tile can have a texture in several levels, and each one found is painted at
                // its own size.
                for (TileCacheLevel& level : gTileCache)
                    for (TileCacheNode* node = level.buckets[TileBucket(column, row)].chainNext; node;
                         node = node->chainNext)
                        if (node->key == key)
                            PaintDecalOnTile(node->texels, node->image.width, node->image.height, newest,
                                             0xffff);
            }
        return;
    }
    const float half = static_cast<float>(size >> 1);
    // The light goes in before the textures are composed from it. The margin adds one cell on
    // every side, since a corner's light is shared by the cells that meet there.
    ScorchTerrainCells(x, z, s, s);
    RecomposeTileArea(x - half - kScorchMargin, z - half - kScorchMargin, x + half + kScorchMargin,
                      z + half + kScorchMargin);
}
