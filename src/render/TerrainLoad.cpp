/*
 * Loads the ground and works out its light. LoadTerrain has ReadTerrainSection fill the grid and
 * pass the tile list to CardTileList, whose Begin makes the table and tries the tile pack before
 * Line fills single entries. Then it goes over the cells, taking light from the slopes through
 * SlopeLight, with a dither for the ground and without one for the models. gGridFileName must be
 * set by the time Begin runs, as it names the pack. FreeTerrain gives back the grid, the pack and
 * the table.
 */
#include "render/TerrainLoad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "render/Terrain.h"
#include "render/TerrainSection.h"
#include "render/TextureImageLoad.h"
#include "render/TextureLoad.h"

char gGridFileName[kGridFileNameBytes] = "";
int32_t gLightingOn = 1;
uint8_t* gTilePackTexels = nullptr;

namespace {

constexpr float kSunScale = 1.0f / 1.7139933f; // 1 / sqrt(2.937773)
constexpr int32_t kLightRange = 175;

uint32_t gDitherState = 1;

// The dither's draws 0..32767, the same on every machine.
int32_t NextDither() {
    // The unsigned product wraps modulo 2 to the 32nd by design. From state 1 the new state is
    // 2745024, and its bits 16 to 30 give 41.
    gDitherState = gDitherState * 214013u + 2531011u;
    return static_cast<int32_t>((gDitherState >> 16) & 0x7fff);
}

bool ReadBytes(FILE* file, void* out, size_t bytes) {
    return std::fread(out, 1, bytes, file) == bytes;
}

// The pack "grids\\packs\\<grid name up to its first dot>_01.pak" when it holds n 32 x 32 tiles.
uint8_t* ReadTilePack(int32_t n) {
    char stem[kGridFileNameBytes];
    std::snprintf(stem, sizeof stem, "%s", gGridFileName);
    if (char* dot = std::strchr(stem, '.')) *dot = 0;
    const std::string path = SubFolderNamePath("grids\\packs\\", stem, "_01.pak");
    FILE* pack = OpenGameFile(path.c_str(), "rb");
    if (!pack) return nullptr;
    uint8_t header[4];
    uint8_t* texels = nullptr;
    const uint64_t bytes = uint64_t{kTerrainTileSide} * kTerrainTileSide * static_cast<uint64_t>(n);
    // Two little-endian 16-bit sizes. On a mismatch or a short read the result is null, which
    // sends Line to the single bitmaps instead of failing the load.
    if (!ReadBytes(pack, header, 4) || (header[0] | header[1] << 8) != kTerrainTileSide ||
        (header[2] | header[3] << 8) != kTerrainTileSide) {
        DebugPrint("Tile pack %s does not start with the tiles' size %d x %d: the tiles come from their "
                   "pictures\n",
                   path.c_str(), kTerrainTileSide, kTerrainTileSide);
    } else {
        texels = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(bytes)));
        if (texels && !ReadBytes(pack, texels, bytes)) {
            DebugPrint(
                "Tile pack %s holds fewer than the grid's %d tiles: the tiles come from their pictures\n",
                path.c_str(), n);
            GameFree(texels);
            texels = nullptr;
        }
    }
    std::fclose(pack);
    return texels;
}

int16_t CellHeight(int32_t column, int32_t row) {
    return TerrainCellAt(column, row).height;
}

} // namespace

// Scaled to unit length, so that SlopeLight's dot products are cosines.
const float kTerrainSun[3] = {-0.6667f * kSunScale, 1.0f * kSunScale, 1.222f * kSunScale};

void SeedTerrainDither(uint32_t seed) {
    gDitherState = seed;
}

void MirrorTileRows(uint8_t* texels, int32_t n) {
    for (int32_t y = 0; y < n; ++y) std::reverse(texels + y * n, texels + y * n + n);
}

// The mean light of the four ground triangles that meet at the cell's corner, 0..1.
float SlopeLight(int32_t cx, int32_t cz, const float* sun) {
    const float h = CellHeight(cx, cz);
    // Neighbours past the border wrap to the opposite side, so edge cells need no special case.
    const float dE = CellHeight(cx + 1, cz) - h, dN = CellHeight(cx, cz + 1) - h;
    const float dW = CellHeight(cx - 1, cz) - h, dS = CellHeight(cx, cz - 1) - h;
    constexpr float kUp = kCellSize * kCellSize; // the normals' y: a cell's width squared
    // Each is the cross product of two cell edges, (512, dE, 0) and (0, dN, 512) for the first;
    // the signs turn for the west and south edges, which run the other way.
    const float normals[4][3] = {{-kCellSize * dE, kUp, -kCellSize * dN},
                                 {-kCellSize * dE, kUp, kCellSize * dS},
                                 {kCellSize * dW, kUp, kCellSize * dS},
                                 {kCellSize * dW, kUp, -kCellSize * dN}};
    float sum = 0;
    for (const auto& n : normals) {
        const float length = std::sqrt(n[0] * n[0] + n[2] * n[2] + kUp * kUp);
        const float dot = (n[0] * sun[0] + n[1] * sun[1] + n[2] * sun[2]) / length;
        // A triangle facing away from the sun adds nothing, rather than taking light from the
        // others.
        sum += std::max(0.0f, dot);
    }
    return sum * 0.25f;
}

namespace {

uint8_t LightByte(float light) {
    // The clamp is needed because the dither can push the light outside 0..1; the product is then
    // cut to a whole number, 175 at most.
    return static_cast<uint8_t>(std::clamp(light, 0.0f, 1.0f) * kLightRange);
}

} // namespace

uint8_t ComputeCellLight(int32_t cx, int32_t cz, const float* sun) {
    if (!gLightingOn) return 0;
    float light = SlopeLight(cx, cz, sun);
    // Scales the draw to 0..1 and then to plus or minus 1/9. Flat ground has light 0.583, so its
    // byte falls between 82 and 121 instead of being 102 everywhere.
    light += static_cast<float>(NextDither()) * 3.0518509e-05f * 0.22222222f - 0.11111111f;
    return LightByte(light);
}

namespace {

// The level-1 tiles: the pack's when it holds them all, else one bitmap each.
class CardTileList : public TerrainTileList {
public:
    bool Begin(int32_t n) override {
        GameFree(gTerrainTiles);
        gTerrainTiles =
            static_cast<TextureImage*>(GameAlloc(static_cast<uint32_t>(n * sizeof(TextureImage))));
        // Zeroed before the check, so a failed allocation leaves an empty table and not a stale
        // count.
        gTerrainTileCount = 0;
        if (!gTerrainTiles) return false;
        // An entry that Line cannot fill keeps this blank record.
        for (int32_t i = 0; i < n; ++i) gTerrainTiles[i] = TextureImage{0, 0, nullptr};
        gTerrainTileCount = n;
        GameFree(gTilePackTexels);
        gTilePackTexels = ReadTilePack(n);
        return true;
    }
    void Line(int32_t i, const char* line) override {
        TextureImage& image = gTerrainTiles[i];
        if (gTilePackTexels) {
            uint8_t* texels = gTilePackTexels + static_cast<size_t>(i) * kTerrainTileSide * kTerrainTileSide;
            // Built aside, so the table entry changes only when MakeTexture succeeds.
            TextureImage made{};
            if (MakeTexture(&made, texels, kTerrainTileSide, kTerrainTileSide, kTexCallerPixels)) {
                MirrorTileRows(texels, kTerrainTileSide);
                image = made;
            }
            return;
        }
        char name[kTileNameLineBytes + 1];
        if (!TileNameOf(line, name, sizeof name)) return;
        LoadTextureImage(&image, BareNamePath("tiles1\\", name).c_str(), 0);
    }
};

} // namespace

int32_t LoadTerrain(FILE* file) {
    CardTileList tiles;
    if (!ReadTerrainSection(file, tiles)) return 0;
    const int32_t rows = gTerrainRows, columns = gTerrainCols;

    // The fixed seed and the fixed order of cells, one draw each, give the same dither on every
    // load. The heights must all be read by now, since a cell's light depends on its neighbours.
    SeedTerrainDither(1);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            TerrainCell& cell = TerrainCellAt(c, r);
            cell.light = ComputeCellLight(c, r, kTerrainSun);
            // What the crater digging and the models' light expect: full allowance, and the light
            // without the dither.
            cell.digAllowance = 255;
            cell.objectLight = gLightingOn ? LightByte(SlopeLight(c, r, kTerrainSun)) : 0;
        }
    return 1;
}

void FreeTerrain() {
    FreeTerrainGrid();
    GameFree(gTilePackTexels);
    GameFree(gTerrainTiles);
    gTilePackTexels = nullptr;
    gTerrainTiles = nullptr;
    gTerrainTileCount = 0;
}
