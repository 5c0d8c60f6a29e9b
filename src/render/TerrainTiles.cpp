/*
 * Builds the software ground's tile textures at three levels and drives the loading of the
 * terrain. TerrainInit hands a SoftTileList to ReadTerrainSection, which calls Begin for the
 * tables and packs, then Line for each tile; lighting and pack writing follow. A texture comes
 * from its level's pack, else its own bitmap, else a halved copy of the level above or the blank
 * tile. The state is all in globals, so FreeTerrainInit can clear it after the list object is
 * gone.
 */
#include "render/TerrainTiles.h"

#include <cstring>
#include <string>

#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "platform/fs/GameFs.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TerrainSection.h"
#include "render/TerrainSettings.h"
#include "render/TerrainShadows.h"

TextureImage* gTerrainTiles2 = nullptr;
TextureImage* gTerrainTiles3 = nullptr;
uint8_t* gTileDerived2 = nullptr;
uint8_t* gTileDerived3 = nullptr;

namespace {

constexpr uint8_t kDerived = 255;
constexpr int32_t kPackHeaderBytes = 4;
constexpr const char* kTileFolders[kTileLevels] = {"tiles1", "tiles2", "tiles3"};
constexpr const char* kPackFolders[] = {"media", "media\\packs"};

// One block a level, null when that level has no pack. The image tables point into it, so it must
// live as long as they do.
uint8_t* gPackTexels[kTileLevels] = {};
// The level-1 stand-in for a tile whose bitmap does not load: one tile of colour 0 for all of them.
uint8_t* gBlankTile = nullptr;

// Returns a reference so that Begin and FreeTables can set the table pointer itself. Levels count
// from 0 here and from 1 in the pack and folder names.
TextureImage*& LevelTable(int32_t level) {
    static TextureImage* none = nullptr;
    return level == 0 ? gTerrainTiles : level == 1 ? gTerrainTiles2 : level == 2 ? gTerrainTiles3 : none;
}

uint8_t* DerivedFlags(int32_t level) {
    return level == 1 ? gTileDerived2 : level == 2 ? gTileDerived3 : nullptr;
}

uint32_t TileBytes(int32_t level) {
    return static_cast<uint32_t>(kTileSides[level] * kTileSides[level]);
}

int32_t Le16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | p[1] << 8);
}

// A level's pack when its header names the level's size and it holds all n tiles; else none.
uint8_t* ReadTilePack(int32_t level, int32_t n) {
    // Room for the grid's name plus the 19 characters TilePackPath puts around it.
    char path[kGridFileNameBytes + 32];
    TilePackPath(path, sizeof path, level + 1);
    FILE* pack = OpenGameFile(path, "rb");
    if (!pack) return nullptr;
    uint8_t header[kPackHeaderBytes];
    uint8_t* texels = nullptr;
    const uint32_t bytes = TileBytes(level) * static_cast<uint32_t>(n);
    if (std::fread(header, 1, kPackHeaderBytes, pack) == kPackHeaderBytes &&
        Le16(header) == kTileSides[level] && Le16(header + 2) == kTileSides[level]) {
        texels = static_cast<uint8_t*>(GameAlloc(bytes));
        // A file too short for n tiles is dropped; bytes after the last tile are not looked at.
        if (texels && std::fread(texels, 1, bytes, pack) != bytes) {
            GameFree(texels);
            texels = nullptr;
        }
    }
    std::fclose(pack);
    if (!texels)
        DebugPrint("The tile pack %s is not one of %d tiles of %d x %d: ignored\n", path, n,
                   kTileSides[level], kTileSides[level]);
    return texels;
}

// The tile's bitmap at one level when it loads at the level's size, rows mirrored as the packs keep
// them; the bitmap manager owns the texels.
bool LoadTileBitmap(int32_t level, const char* name, TextureImage* image) {
    char path[kTileNameLineBytes + 16];
    std::snprintf(path, sizeof path, "%s\\%s", kTileFolders[level], name ? name : "");
    BitmapInfo bitmap{};
    const int32_t side = kTileSides[level];
    // A null name loads nothing but still ends in the message and false; a bitmap of another size
    // is turned down the same way.
    if (name && LoadTextureBitmap(&bitmap, path) && bitmap.m_width == side && bitmap.m_height == side) {
        MirrorTileRows(bitmap.m_pixels, side);
        *image = TextureImage{static_cast<int16_t>(side), static_cast<int16_t>(side), bitmap.m_pixels};
        return true;
    }
    DebugPrint("Error loading bitmap %s in function TerrainInit\n", path);
    return false;
}

bool WriteAll(FILE* file, const void* data, size_t bytes) {
    return std::fwrite(data, 1, bytes, file) == bytes;
}

// Writes a level's pack through a temporary file renamed over the old one, so a failed write leaves
// the old pack as it was. A game folder without the packs' folder gets one.
void WriteTilePack(int32_t level, int32_t n) {
    // media comes first in the list because media\packs lies inside it.
    for (const char* folder : kPackFolders) plat::Fs().MakeDir(folder);
    char path[kGridFileNameBytes + 32];
    TilePackPath(path, sizeof path, level + 1);
    const std::string final = ResolveGamePath(path);
    const std::string temporary = final + ".tmp";
    // A grid file in a folder of its own has its packs in a folder of the same name, which may be
    // missing: nothing is written then, least of all ".tmp" in the folder the program runs in.
    FILE* file = final.empty() ? nullptr : std::fopen(temporary.c_str(), "wb");
    if (!file) {
        DebugPrint("The tile pack %s cannot be written\n", path);
        return;
    }
    const int32_t side = kTileSides[level];
    // Width and height, low byte first as Le16 reads them. The zero high bytes mean that side must
    // stay below 256.
    const uint8_t header[kPackHeaderBytes] = {static_cast<uint8_t>(side), 0, static_cast<uint8_t>(side), 0};
    bool written = WriteAll(file, header, sizeof header);
    const TextureImage* table = LevelTable(level);
    for (int32_t i = 0; written && i < n; ++i) written = WriteAll(file, table[i].pixels, TileBytes(level));
    // fclose stands first in the test so that the file is closed even after a failed write. Its
    // result counts because buffered bytes may fail to reach the disk only then.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), final.c_str()) != 0) {
        std::remove(temporary.c_str());
        DebugPrint("The tile pack %s cannot be written\n", path);
    }
}

class SoftTileList : public TerrainTileList {
public:
    bool Begin(int32_t n) override {
        // Drops the tables of an earlier load while gTerrainTileCount still holds that load's
        // count.
        FreeTables();
        for (int32_t level = 0; level < kTileLevels; ++level) {
            TextureImage*& table = LevelTable(level);
            table = static_cast<TextureImage*>(GameAlloc(static_cast<uint32_t>(n * sizeof(TextureImage))));
            if (!table) return false;
            for (int32_t i = 0; i < n; ++i) table[i] = TextureImage{0, 0, nullptr};
        }
        gTerrainTileCount = n;
        gTileDerived2 = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(n)));
        gTileDerived3 = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(n)));
        gBlankTile = static_cast<uint8_t*>(GameAlloc(TileBytes(0)));
        if (!gTileDerived2 || !gTileDerived3 || !gBlankTile) return false;
        std::memset(gTileDerived2, 0, static_cast<size_t>(n));
        std::memset(gTileDerived3, 0, static_cast<size_t>(n));
        std::memset(gBlankTile, 0, TileBytes(0));

        if (gUseTilePacks) {
            gPackTexels[0] = ReadTilePack(0, n);
            // The level-1 pack alone decides. When it is there but the pack of level 2 or 3 is
            // not, that level's gPackTexels stays null and Line falls back to bitmaps or halving
            // for it.
            if (gPackTexels[0]) {
                gPackTexels[1] = ReadTilePack(1, n);
                gPackTexels[2] = ReadTilePack(2, n);
            } else {
                // No level-1 pack: this run loads the bitmaps and writes the packs for every
                // mission it starts, so the next run finds them all.
                gUseTilePacks = 0;
                gWriteTilePacks = 1;
            }
        }
        return true;
    }
    void Line(int32_t i, const char* line) override {
        char name[kTileNameLineBytes + 1];
        const bool named = TileNameOf(line, name, sizeof name);
        // The order matters: a halved tile is made from the entry this loop has just filled in for
        // the level above.
        for (int32_t level = 0; level < kTileLevels; ++level) {
            TextureImage& image = LevelTable(level)[i];
            const int32_t side = kTileSides[level];
            if (gPackTexels[level]) {
                image = TextureImage{static_cast<int16_t>(side), static_cast<int16_t>(side),
                                     gPackTexels[level] + TileBytes(level) * static_cast<uint32_t>(i)};
                continue;
            }
            if (LoadTileBitmap(level, named ? name : nullptr, &image)) continue;
            if (level == 0) {
                // Lower levels whose bitmaps do not load either are then halved from this blank
                // tile.
                image = TextureImage{static_cast<int16_t>(side), static_cast<int16_t>(side), gBlankTile};
                continue;
            }
            uint8_t* halved = static_cast<uint8_t*>(GameAlloc(TileBytes(level)));
            const uint8_t* above = static_cast<const uint8_t*>(LevelTable(level - 1)[i].pixels);
            if (halved) HalveTile(halved, above, 2, side * 2, side);
            image = TextureImage{static_cast<int16_t>(side), static_cast<int16_t>(side),
                                 halved ? halved : gBlankTile};
            // Marks texels that belong to this one entry. Pack, bitmap and blank texels stay
            // unmarked, so FreeTables does not free them tile by tile.
            if (halved) DerivedFlags(level)[i] = kDerived;
        }
    }

    static void FreeTables() {
        for (int32_t level = 0; level < kTileLevels; ++level) {
            TextureImage*& table = LevelTable(level);
            const uint8_t* derived = DerivedFlags(level);
            // Needs the table, its flags and the tile count together, so it runs before any of
            // them is released or reset.
            if (table && derived)
                for (int32_t i = 0; i < gTerrainTileCount; ++i)
                    if (derived[i] == kDerived) GameFree(const_cast<void*>(table[i].pixels));
            GameFree(table);
            table = nullptr;
            GameFree(gPackTexels[level]);
            gPackTexels[level] = nullptr;
        }
        GameFree(gTileDerived2);
        GameFree(gTileDerived3);
        GameFree(gBlankTile);
        gTileDerived2 = gTileDerived3 = gBlankTile = nullptr;
        gTerrainTileCount = 0;
    }
};

} // namespace

// The name is cut at its first dot: north.v2.dat at level 1 gives media\packs\north_01.pak.
void TilePackPath(char* path, int32_t bytes, int32_t level) {
    char stem[kGridFileNameBytes];
    std::snprintf(stem, sizeof stem, "%s", gGridFileName);
    if (char* dot = std::strchr(stem, '.')) *dot = 0;
    std::snprintf(path, static_cast<size_t>(bytes), "media\\packs\\%s_0%d.pak", stem, level);
}

// With step 2 and rowSkip one source row, this keeps the first texel of each 2 x 2 block. For size
// 2 on a 4 x 4 source it reads offsets 0 and 2, skips the second row, then reads 8 and 10.
void HalveTile(uint8_t* destination, const uint8_t* source, int32_t step, int32_t rowSkip, int32_t size) {
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            *destination++ = *source;
            source += step;
        }
        source += rowSkip;
    }
}

// When this returns 0, whatever was read so far stays until FreeTerrainInit.
int32_t TerrainInit(FILE* file) {
    SoftTileList tiles;
    if (!ReadTerrainSection(file, tiles)) return 0;
    for (int32_t r = 0; r < gTerrainRows; ++r)
        for (int32_t c = 0; c < gTerrainCols; ++c) TerrainCellAt(c, r).digAllowance = 255;
    LightTerrainCells();
    // Tested after the read, because Begin may have set gWriteTilePacks on finding no level-1
    // pack.
    if (gWriteTilePacks)
        for (int32_t level = 0; level < kTileLevels; ++level) WriteTilePack(level, gTerrainTileCount);
    return 1;
}

void FreeTerrainInit() {
    SoftTileList::FreeTables();
    FreeTerrainGrid();
}
