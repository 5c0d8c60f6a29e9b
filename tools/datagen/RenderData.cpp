#include "RenderData.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GamePalette.h"
#include "PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "mission/GridFile.h"
#include "render/DepthGrid.h"
#include "render/GlideOverlays.h"
#include "render/PockMarks.h"
#include "render/TerrainLoad.h"
#include "render/TextureManager.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kSeeThrough = 254; // magenta: the card's chroma key
constexpr int kWidth = 640, kHeight = 480;

struct Rect {
    int left, top, right, bottom; // right and bottom outside
};

// Where the HUD draws for itself: the production boxes with their "free" boxes, the
// id picture, the health square and ring, the weapon icons and their numbers, the ticker, the radar,
// the credits, grid and action boxes, and the lives picture.
const Rect kHudWindows[] = {
    {177, 23, 464, 50},   {1, 344, 73, 397},    {120, 404, 189, 473}, {256, 370, 390, 447},
    {471, 342, 633, 363}, {441, 359, 569, 480}, {584, 376, 629, 386}, {587, 404, 616, 420},
    {584, 427, 620, 463}, {8, 436, 60, 470},
};
// The tower's: production boxes, radar, the two health bars with their labels, the lives picture.
const Rect kCitadelWindows[] = {
    {87, 29, 276, 48}, {488, 45, 616, 173}, {180, 440, 284, 456}, {358, 440, 462, 456}, {14, 396, 70, 430},
};
// The overhead map's areas (their right and bottom edges inside): the map, the upgrade strip with its
// two scroll arrows either side, the 3D view, the citadel close-up, the hard-point list, the credits and
// energy boxes, the sell and fix buttons with the ticker under them, the tooltip line and the grid
// reference.
const Rect kMapWindows[] = {
    {26, 33, 361, 368},   {101, 405, 289, 439}, {403, 317, 629, 460}, {386, 98, 479, 191},
    {496, 122, 626, 190}, {576, 212, 629, 224}, {467, 212, 520, 224}, {416, 52, 598, 93},
    {107, 454, 282, 464}, {180, 22, 196, 29},
};

// A picture, top row first.
struct Picture {
    int width, height;
    std::vector<uint8_t> px;
    Picture(int w, int h, uint8_t fill) : width(w), height(h), px(static_cast<size_t>(w) * h, fill) {}
    void Fill(const Rect& r, uint8_t c) {
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, height); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, width); ++x)
                px[static_cast<size_t>(y) * width + x] = c;
    }
    // A raised panel: a ramp down its height, a light top-left edge and a dark bottom-right one.
    void Panel(const Rect& r, int ramp) {
        for (int y = r.top; y < r.bottom; ++y)
            Fill(Rect{r.left, y, r.right, y + 1},
                 static_cast<uint8_t>(ramp + 5 + 6 * (y - r.top) / std::max(r.bottom - r.top, 1)));
        Fill(Rect{r.left, r.top, r.right, r.top + 2}, static_cast<uint8_t>(ramp + 14));
        Fill(Rect{r.left, r.top, r.left + 2, r.bottom}, static_cast<uint8_t>(ramp + 14));
        Fill(Rect{r.left, r.bottom - 2, r.right, r.bottom}, static_cast<uint8_t>(ramp + 2));
        Fill(Rect{r.right - 2, r.top, r.right, r.bottom}, static_cast<uint8_t>(ramp + 2));
    }
    // A window the view shows through, with a dark rim in the frame round it.
    void Window(const Rect& r) {
        Fill(Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, 144);
        Fill(r, kSeeThrough);
    }
    std::vector<uint8_t> Bmp() const {
        std::vector<uint8_t> rows(px.size());
        for (int y = 0; y < height; ++y)
            std::memcpy(&rows[static_cast<size_t>(height - 1 - y) * width],
                        &px[static_cast<size_t>(y) * width], width);
        plat::PaletteEntry palette[256];
        MakeGamePalette(palette);
        return EncodeBmp8(width, height, rows.data(), palette);
    }
};

// The HUD: a strip along the top and a panel along the bottom round the full-screen view.
Picture HudPicture() {
    Picture p(kWidth, kHeight, kSeeThrough);
    p.Panel(Rect{160, 0, 480, 56}, 7 * 16);
    p.Panel(Rect{0, 336, 640, 480}, 7 * 16);
    for (const Rect& r : kHudWindows) p.Window(r);
    return p;
}

// The tower: a strip along the top, a panel on the right round the radar, a strip along the bottom.
Picture CitadelPicture() {
    Picture p(kWidth, kHeight, kSeeThrough);
    p.Panel(Rect{0, 0, 640, 56}, 5 * 16);
    p.Panel(Rect{476, 0, 640, 188}, 5 * 16);
    p.Panel(Rect{0, 430, 640, 480}, 5 * 16);
    for (const Rect& r : kCitadelWindows) p.Window(r);
    return p;
}

// The overhead map: the whole screen is frame but for its areas.
Picture MapPicture() {
    Picture p(kWidth, kHeight, 0);
    p.Panel(Rect{0, 0, 640, 480}, 3 * 16);
    p.Panel(Rect{370, 40, 634, 300}, 3 * 16);
    for (const Rect& r : kMapWindows) p.Window(r);
    return p;
}

// The crater texture: a dark scorch fading out to its edge, see-through beyond it.
Picture CraterPicture() {
    Picture p(32, 32, kSeeThrough);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
            if (d < 1.0) p.px[y * 32 + x] = static_cast<uint8_t>(5 * 16 + static_cast<int>(d * 10.0));
        }
    return p;
}

bool SameMagenta(const uint8_t* pixels, const Picture& expected) {
    for (size_t i = 0; i < expected.px.size(); ++i)
        if ((pixels[i] == kSeeThrough) != (expected.px[i] == kSeeThrough)) return false;
    return true;
}

fs::path CachePath(const fs::path& out) {
    return out / "grids" / "depths" / "sahara.dph";
}

// The written grid file's terrain in the game's cell grid; false when it does not load.
bool LoadSampleTerrain(const fs::path& out) {
    FILE* f = std::fopen((out / "grids" / "sahara.grd").c_str(), "rb");
    if (!f) return false;
    float version = 0;
    int32_t terrain = 0, slots = 0;
    bool ok =
        ReadSlkHeader(f, &version, &terrain, &slots) && terrain >= 0 && std::fseek(f, terrain, SEEK_SET) == 0;
    const fs::path keep = fs::current_path();
    fs::current_path(out);
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "sahara.grd");
    InitTextureManager();
    ok = ok && LoadTerrain(f) == 1;
    fs::current_path(keep);
    std::fclose(f);
    return ok;
}

void FreeSampleTerrain() {
    FreeDepthGrid();
    FreeTerrain();
    FreeTextureManager();
}

} // namespace

bool AddRenderPictures(PackWriter& pack) {
    pack.Add("data\\pockmark.bmp", CraterPicture().Bmp(), true);
    pack.Add("data\\hud3dfx.bmp", HudPicture().Bmp(), true);
    pack.Add("data\\cith3dfx.bmp", CitadelPicture().Bmp(), true);
    pack.Add("data\\ohm3dfx.bmp", MapPicture().Bmp(), true);
    return true;
}

bool VerifyRenderPictures(const fs::path& out) {
    OpenResourcePackAt((out / "halvoren.cln").c_str());
    bool ok = InitPockMarkTexture() == 1 && gPockMarkTexture->width == 32 && gPockMarkTexture->height == 32;
    FreePockMarkTexture();
    ok = ok && LoadGlideHudBitmaps() == 1 && LoadGlideMapBitmap() == 1 &&
         SameMagenta(gHudOverlayPixels, HudPicture()) &&
         SameMagenta(gCitadelOverlayPixels, CitadelPicture()) && SameMagenta(gMapOverlayPixels, MapPicture());
    FreeGlideHudBitmaps();
    FreeGlideMapBitmaps();
    FreeAllBitmaps();
    OpenResourcePackAt(nullptr);
    if (!ok) std::fprintf(stderr, "datagen: the crater texture or the overlay pictures do not read back\n");
    return ok;
}

bool AddDepthCache(const fs::path& out) {
    bool ok = LoadSampleTerrain(out);
    std::vector<uint8_t> bytes;
    if (ok) {
        BuildDepthGrid();
        // The presence words, then each present block's bytes in the same order.
        for (const DepthBlock* block : gDepthBlocks)
            for (int i = 0; i < 4; ++i) bytes.push_back(block && i == 0 ? 1 : 0);
        for (const DepthBlock* block : gDepthBlocks)
            if (block) bytes.insert(bytes.end(), block->bytes, block->bytes + kDepthBlockBytes);
    }
    FreeSampleTerrain();
    if (ok) {
        fs::create_directories(CachePath(out).parent_path());
        FILE* f = std::fopen(CachePath(out).c_str(), "wb");
        ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f) ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) std::fprintf(stderr, "datagen: the depth cache cannot be made\n");
    return ok;
}

bool VerifyDepthCache(const fs::path& out) {
    bool ok = LoadSampleTerrain(out);
    std::vector<int32_t> built, read;
    int32_t liquid = 0;
    if (ok) {
        BuildDepthGrid();
        for (int32_t x = 0; x < kDepthCellsPerSide; ++x)
            for (int32_t z = 0; z < kDepthCellsPerSide; ++z) built.push_back(GetDepthCell(x, z));
        FreeDepthGrid();
        ok = ReadDepthGridFile(CachePath(out).c_str()) == 1;
        for (int32_t x = 0; x < kDepthCellsPerSide; ++x)
            for (int32_t z = 0; z < kDepthCellsPerSide; ++z) {
                read.push_back(GetDepthCell(x, z));
                liquid += read.back() != 0;
            }
    }
    FreeSampleTerrain();
    ok = ok && read == built && liquid > 0;
    if (!ok)
        std::fprintf(stderr, "datagen: the depth cache does not equal the grid built from the terrain\n");
    return ok;
}
