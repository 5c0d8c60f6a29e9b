#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GamePalette.h"
#include "PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "mission/GridFile.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TextureManager.h"
#include "render/WorldSize.h"
#include "world/LineTests.h"
#include "world/PassabilityGrid.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = kTerrainSize; // the sample ground covers the whole world
constexpr int kTile = 32;
enum SampleTile { kGrass, kMeadow, kSand, kRock, kWater, kShore, kBase, kMud, kTileCount };
const char* const kTileNames[kTileCount] = {"grass.bmp", "meadow.bmp", "sand.bmp", "rock.bmp",
                                            "water.bmp", "shore.bmp",  "base.bmp", "mud.bmp"};
// The ramp each tile is painted from (palette ramps of 16).
const int kTileRamp[kTileCount] = {6 * 16, 2 * 16, 4 * 16, 5 * 16, 3 * 16, 7 * 16, 0, 5 * 16};

// Base ground: flat, around the base's cell.
constexpr int kBaseX = 64, kBaseZ = 64, kBaseHalf = 12;
constexpr int16_t kBaseHeight = 400;

struct Cell {
    int16_t stored; // the height as the section stores it (x 0.512 in the world)
    uint16_t tile;
    uint8_t flags;
};

// The two bases as the grid text places them (Level.cpp), in cells: the player's start slot and
// citadel, the Imperium's start slot and citadel.
constexpr SampleCell kPlayerBase[] = {{52, 52}, {64, 64}};
constexpr SampleCell kImperiumBase[] = {{200, 96}, {204, 92}};
// The ridge of blocked ground that parts the bases when nothing else does: a line along x = 128 from
// the world's edge to the valley's water, with one crossing where the Imperium's patrol passes (far
// from the player's start slot).
constexpr int kRidgeX = 128;
constexpr int kCrossingZ = 104, kCrossingCells = 3;

// A short driving course on the base square by the player's start slot (cells from the slot, which
// faces toward +x and +z): a wall of ground the Wraith cannot pass across the way toward +z, a steep
// patch and a hazard patch to either side of that way.
struct Patch {
    int x0, z0, x1, z1; // inclusive
    uint8_t flags;
    int tile;
};
constexpr Patch kCourse[] = {
    {2, 12, 9, 13, kTerrainTankA, kRock}, // the wall
    {0, 8, 1, 10, kTerrainTankB, kSand},  // steep
    {8, 0, 10, 2, kTerrainLiquidB, kMud}, // hazard
};

bool InValley(int x, int z, double* depth) {
    // A valley winding across the map from west to east; water in its bottom.
    const double centre = 170.0 + 18.0 * std::sin(x * 0.045);
    const double d = std::fabs(z - centre);
    *depth = d;
    return d < 20.0;
}

float CellCentre(int cell) {
    return static_cast<float>(cell) * kCellSize + kCellSize / 2.0f;
}

// Whether a straight line from a player base to an Imperium base crosses no blocked cell of the
// passability grid as the game builds it from these cells.
bool AnyBaseLineOpen(const std::vector<Cell>& cells) {
    if (!NewTerrainGrid()) return true;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            const Cell& c = cells[z * kSide + x];
            TerrainCellAt(x, z).height = static_cast<int16_t>(c.stored * 0.512f);
            TerrainCellAt(x, z).flags = c.flags;
        }
    BuildPassabilityGrid();
    FreeTerrainGrid();
    const bool open = AnyStraightLineBetweenBases();
    ClearPassabilityGrid();
    return open;
}

// Blocks the ridge's cells (a ground mark that the units cannot cross, in the rock's colour), leaving
// the crossing open.
void AddRidge(std::vector<Cell>& cells) {
    for (int z = 1; z < kSide; ++z) {
        Cell& c = cells[z * kSide + kRidgeX];
        if (c.flags & kTerrainLiquid) break; // the valley's water goes on from here
        if (z >= kCrossingZ && z < kCrossingZ + kCrossingCells) continue;
        c.flags = kTerrainTankA;
        c.tile = static_cast<uint16_t>(kRock | (c.tile & ~kTerrainTileMask));
    }
}

// A wall of blocked ground (the ground mark, not rock) round the Imperium's citadel, 20 cells out,
// open at four gaps of about four cells toward the four axes: the passages its mines guard.
constexpr int kImperiumWallRadius = 20;
constexpr double kImperiumWallHalfWidth = 0.75;
constexpr double kImperiumWallGapHalfAngle = 0.1; // radians

void AddImperiumWall(std::vector<Cell>& cells) {
    const SampleCell centre = kImperiumBase[1];
    for (int z = centre.z - kImperiumWallRadius - 1; z <= centre.z + kImperiumWallRadius + 1; ++z)
        for (int x = centre.x - kImperiumWallRadius - 1; x <= centre.x + kImperiumWallRadius + 1; ++x) {
            if (x < 1 || x >= kSide - 1 || z < 1 || z >= kSide - 1) continue;
            const double dx = x - centre.x, dz = z - centre.z;
            if (std::fabs(std::hypot(dx, dz) - kImperiumWallRadius) > kImperiumWallHalfWidth) continue;
            const double quarter = std::fmod(std::atan2(dz, dx) + 2.0 * M_PI, M_PI / 2.0);
            if (quarter < kImperiumWallGapHalfAngle || quarter > M_PI / 2.0 - kImperiumWallGapHalfAngle)
                continue;
            Cell& c = cells[z * kSide + x];
            if (c.flags & kTerrainLiquid) continue;
            c.flags = kTerrainTankA;
            c.tile = static_cast<uint16_t>(kRock | (c.tile & ~kTerrainTileMask));
        }
}

void AddCourse(std::vector<Cell>& cells) {
    for (const Patch& p : kCourse)
        for (int z = p.z0; z <= p.z1; ++z)
            for (int x = p.x0; x <= p.x1; ++x) {
                Cell& c = cells[(kPlayerBase[0].z + z) * kSide + kPlayerBase[0].x + x];
                c.flags = p.flags;
                c.tile = static_cast<uint16_t>(p.tile | (c.tile & ~kTerrainTileMask));
            }
}

std::vector<Cell> MakeCells() {
    std::vector<Cell> cells(kSide * kSide);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            Cell& c = cells[z * kSide + x];
            double h =
                1400.0 + 900.0 * std::sin(x * 0.07) * std::cos(z * 0.05) + 600.0 * std::sin((x + z) * 0.03);
            c.tile = (x * 7 + z * 3) % 5 == 0 ? kMeadow : kGrass;
            c.flags = 0;
            double d = 0;
            if (InValley(x, z, &d)) {
                h = -300.0 + d * 60.0;
                c.tile = d < 8.0 ? kWater : (d < 12.0 ? kShore : kSand);
                if (d < 8.0) c.flags = kTerrainLiquidA;
            }
            if (h > 2600.0) {
                c.tile = kRock;
                c.flags = kTerrainBlocked;
            }
            if (std::abs(x - kBaseX) <= kBaseHalf && std::abs(z - kBaseZ) <= kBaseHalf) {
                h = kBaseHeight;
                c.tile = std::abs(x - kBaseX) <= 4 && std::abs(z - kBaseZ) <= 4 ? kBase : kMud;
                c.flags = 0;
            }
            c.stored = static_cast<int16_t>(std::lround(std::fmin(h, 4000.0)));
            c.tile = static_cast<uint16_t>(c.tile | ((x + z) & 3) << 14); // quarter turns for variety
        }
    // Units sent from one base to the other must find their way round something.
    if (AnyBaseLineOpen(cells)) AddRidge(cells);
    AddCourse(cells);
    AddImperiumWall(cells);
    return cells;
}

void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> Section(const std::vector<Cell>& cells, const std::vector<uint8_t>& light) {
    std::string head =
        std::to_string(kSide) + " " + std::to_string(kSide) + " " + std::to_string(kTileCount) + "\n";
    for (const char* name : kTileNames) head += std::string(name) + "\n";
    std::vector<uint8_t> b(head.begin(), head.end());
    for (const Cell& c : cells) Put16(b, c.tile);
    for (const Cell& c : cells) b.push_back(c.flags);
    for (int z = 0; z <= kSide; ++z)
        for (int x = 0; x <= kSide; ++x)
            Put16(b, static_cast<uint16_t>(cells[(z % kSide) * kSide + (x % kSide)].stored));
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x <= kSide; ++x) b.push_back(light[(z * kSide + x % kSide)]);
    return b;
}

// A tile's texels, top row first: noise over its ramp, with a mark that shows its turn.
std::vector<uint8_t> TileTexels(int t) {
    std::vector<uint8_t> px(kTile * kTile);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const int noise = ((x * 13 + y * 7 + t * 5) ^ (x * y)) % 5;
            px[y * kTile + x] = static_cast<uint8_t>(kTileRamp[t] + 8 + noise);
        }
    for (int i = 0; i < 4; ++i) px[i] = static_cast<uint8_t>(kTileRamp[t] + 15);
    return px;
}

// An 8-bit bitmap with the game's palette.
std::vector<uint8_t> TileBmp(const std::vector<uint8_t>& topFirst, int side = kTile) {
    plat::PaletteEntry palette[256];
    MakeGamePalette(palette);
    std::vector<uint8_t> bottomFirst(topFirst.size());
    for (int y = 0; y < side; ++y)
        std::memcpy(&bottomFirst[(side - 1 - y) * side], &topFirst[y * side], side);
    return EncodeBmp8(side, side, bottomFirst.data(), palette);
}

// The loose tile bitmaps the software ground reads: each tile of the list at 32, 16 and 8 texels a
// side (every second texel of the size above).
constexpr int kLooseLevels = 3;
constexpr const char* kLooseFolders[kLooseLevels] = {"tiles1", "tiles2", "tiles3"};

std::vector<uint8_t> HalvedTexels(const std::vector<uint8_t>& texels, int side) {
    std::vector<uint8_t> half(texels.size() / 4);
    for (int y = 0; y < side / 2; ++y)
        for (int x = 0; x < side / 2; ++x) half[y * (side / 2) + x] = texels[2 * y * side + 2 * x];
    return half;
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes);

bool WriteLooseTiles(const fs::path& out, int tile, std::vector<uint8_t> texels) {
    int side = kTile;
    for (int level = 0; level < kLooseLevels; ++level, texels = HalvedTexels(texels, side), side /= 2) {
        if (!WriteFile(out / kLooseFolders[level] / kTileNames[tile], TileBmp(texels, side))) return false;
    }
    return true;
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Loads a section through the game's loader from the data folder; 1 on success.
int LoadSection(const fs::path& out, const std::vector<uint8_t>& bytes) {
    const fs::path keep = fs::current_path();
    fs::current_path(out);
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "sahara.grd");
    FILE* f = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    const int result = f ? LoadTerrain(f) : 0;
    if (f) std::fclose(f);
    fs::current_path(keep);
    return result;
}

} // namespace

std::vector<uint8_t> SampleOverview() {
    // Heights as stored run from below the water to 4000: 16 shades would wash the ramps out, so
    // the picture keeps to the middle of each.
    constexpr int kDarkest = 4, kLightest = 13, kStoredPerShade = 400;
    const std::vector<Cell> cells = MakeCells();
    std::vector<uint8_t> picture(static_cast<size_t>(kSide) * kSide);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            const Cell& c = cells[z * kSide + x];
            const int tile = c.tile & kTerrainTileMask;
            const int shade = std::clamp(kDarkest + c.stored / kStoredPerShade, kDarkest, kLightest);
            picture[static_cast<size_t>(z) * kSide + (kSide - 1 - x)] =
                static_cast<uint8_t>(kTileRamp[tile < kTileCount ? tile : kGrass] + shade);
        }
    return picture;
}

bool AnyStraightLineBetweenBases() {
    for (const SampleCell& a : kPlayerBase)
        for (const SampleCell& b : kImperiumBase) {
            const float from[3] = {CellCentre(a.x), 0.0f, CellCentre(a.z)};
            const float to[3] = {CellCentre(b.x), 0.0f, CellCentre(b.z)};
            if (IsStraightPathClear(from, to)) return true;
        }
    return false;
}

bool BasesJoined() {
    std::vector<uint8_t> seen(kSide * kSide, 0);
    std::vector<SampleCell> stack{kPlayerBase[0]};
    while (!stack.empty()) {
        const SampleCell c = stack.back();
        stack.pop_back();
        if (IsCellBlocked(c.x, c.z) || seen[c.z * kSide + c.x]) continue;
        if (c.x == kImperiumBase[0].x && c.z == kImperiumBase[0].z) return true;
        seen[c.z * kSide + c.x] = 1;
        stack.push_back({c.x + 1, c.z});
        stack.push_back({c.x - 1, c.z});
        stack.push_back({c.x, c.z + 1});
        stack.push_back({c.x, c.z - 1});
    }
    return false;
}

std::vector<uint8_t> MakeTerrainSection(PackWriter& pack, const fs::path& out) {
    const std::vector<Cell> cells = MakeCells();
    std::vector<uint8_t> packBytes;
    Put16(packBytes, kTile);
    Put16(packBytes, kTile);
    for (int t = 0; t < kTileCount; ++t) {
        std::vector<uint8_t> px = TileTexels(t);
        pack.Add(std::string("tiles1\\") + kTileNames[t], TileBmp(px), true);
        if (!WriteLooseTiles(out, t, px)) {
            std::fprintf(stderr, "datagen: the loose tile bitmaps cannot be written\n");
            return {};
        }
        // The pack keeps each row mirrored.
        for (int y = 0; y < kTile; ++y)
            for (int x = kTile - 1; x >= 0; --x) packBytes.push_back(px[y * kTile + x]);
    }
    // The earlier build packs these tiles into "media\\packs" on its first run of a level; packs of
    // the tiles a world had before would stand in for the ones just written.
    std::error_code ignored;
    fs::remove_all(out / "media" / "packs", ignored);
    // The light bytes are the game's own lighting of the section.
    std::vector<uint8_t> light(kSide * kSide, 0);
    std::vector<uint8_t> unlit = Section(cells, light);
    InitTextureManager();
    gLightingOn = 1;
    const fs::path scratch = out / ".datagen-terrain";
    fs::create_directories(scratch);
    const bool loaded = LoadSection(scratch, unlit) == 1;
    if (loaded)
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) light[z * kSide + x] = TerrainCellAt(x, z).light;
    FreeTerrain();
    FreeTextureManager();
    fs::remove_all(scratch);
    if (!loaded || !WriteFile(out / "grids" / "packs" / "sahara_01.pak", packBytes)) {
        std::fprintf(stderr, "datagen: the terrain section does not load\n");
        return {};
    }
    return Section(cells, light);
}

bool VerifyTerrain(const fs::path& out) {
    // The section stands between the grid file's two header offsets.
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen((out / "grids" / "sahara.grd").c_str(), "rb")) {
        float version = 0;
        int32_t terrain = 0, slots = 0;
        if (ReadSlkHeader(f, &version, &terrain, &slots) && terrain >= 0 && slots > terrain &&
            std::fseek(f, terrain, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(slots - terrain));
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        }
        std::fclose(f);
    }
    const std::vector<Cell> cells = MakeCells();
    bool ok = true;
    // Once with the tile pack, once with the pack moved aside so that the bitmaps are used.
    for (int pass = 0; pass < 2 && ok; ++pass) {
        const fs::path packPath = out / "grids" / "packs" / "sahara_01.pak";
        const fs::path aside = out / "grids" / "packs" / "sahara_01.pak.aside";
        if (pass == 1) fs::rename(packPath, aside);
        InitTextureManager();
        ok = LoadSection(out, bytes) == 1 && gTerrainTileCount == kTileCount &&
             (pass == 0) == (gTilePackTexels != nullptr);
        for (int t = 0; ok && t < kTileCount; ++t)
            ok = gTerrainTiles[t].pixels && gTerrainTiles[t].width == kTile;
        for (int i = 0; ok && i < kSide * kSide; ++i) {
            const TerrainCell& c = gTerrainCells[i];
            ok = c.tile == cells[i].tile && c.height == static_cast<int16_t>(cells[i].stored * 0.512f) &&
                 (c.flags & ~kTerrainSolid) == cells[i].flags;
        }
        FreeTerrain();
        FreeTextureManager();
        if (pass == 1) fs::rename(aside, packPath);
    }
    // The loose tile bitmaps: every size of every tile there and as large as it should be.
    for (int t = 0; ok && t < kTileCount; ++t)
        for (int level = 0, side = kTile; ok && level < kLooseLevels; ++level, side /= 2) {
            const std::string path = std::string(kLooseFolders[level]) + "\\" + kTileNames[t];
            BitmapInfo bitmap{};
            const bool there = ReadBmpFile(&bitmap, (out.string() + "/" + path).c_str()) != 0;
            if (there) GameFree(bitmap.m_pixels);
            ok = there && bitmap.m_width == side && bitmap.m_height == side;
        }
    if (!ok) std::fprintf(stderr, "datagen: the terrain does not read back\n");
    return ok;
}
