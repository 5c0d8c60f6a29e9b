/*
 * Loads a named bitmap into a sprite, turning its rows top down, and replaces the picture the
 * sprite held. With PYXEN_BUILD set, the bytes come from a loose file and the pixels go to an
 * off-screen surface with a colour key; otherwise they come from a pack entry and go to a game
 * heap block. Either way FindBitmapRows supplies the size and the offset of the rows, and a
 * failure is reported and leaves the sprite as it was.
 */
#include <cstring>
#include <memory>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "render/ScreenSprites.h"

#if PYXEN_BUILD
#include <cstdio>

#include "frame/Display.h"
#include "frame/GameFile.h"
#include "platform/display2d/Display2D.h"
#include "platform/display2d/Surface8.h"
#else
#include "frame/ResourcePack.h"
#endif

namespace {

constexpr uint8_t kSurfaceKey = 254; // the earlier build's surfaces do not blit this index

void ReportMissing(const char* name) {
    DebugPrint("Error loading bitmap %s in function LoadNewSpriteDDBlitData\n", name);
}

#if PYXEN_BUILD

// The whole loose file; empty when it cannot be read.
std::vector<uint8_t> ReadLooseFile(const char* name) {
    std::vector<uint8_t> bytes;
    FILE* f = OpenGameFile(name, "rb");
    if (!f) return bytes;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    return bytes;
}

#endif

} // namespace

#if PYXEN_BUILD

// The earlier build reads the loose file and keeps the picture in an off-screen surface.
void LoadNewSpriteDDBlitData(BlitSprite* sprite, const char* name) {
    const std::vector<uint8_t> file = ReadLooseFile(name);
    int32_t width = 0, height = 0;
    uint32_t offset = 0;
    if (!sprite || !gDirectDraw ||
        !FindBitmapRows(file.data(), static_cast<uint32_t>(file.size()), &width, &height, &offset)) {
        ReportMissing(name);
        return;
    }
    // Owned here until release() below, so a failed lock also destroys the new surface.
    std::unique_ptr<plat::Surface8> surface = gDirectDraw->CreateSurface(width, height);
    plat::Surface8::Locked locked;
    if (!surface || !surface->Lock(&locked)) {
        ReportMissing(name);
        return;
    }
    // File rows are padded to a multiple of 4 bytes and stored bottom row first: a width of 5 has
    // a stride of 8, and with height 3 the top row is read from file row 2.
    const int32_t stride = (width + 3) & ~3;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(locked.px + static_cast<int64_t>(y) * locked.pitch,
                    file.data() + offset + static_cast<int64_t>(height - 1 - y) * stride,
                    static_cast<size_t>(width));
    surface->Unlock();
    surface->SetColorKey(kSurfaceKey, kSurfaceKey);
    // The old surface goes only now that the new one is filled; from here the sprite owns the new
    // one.
    delete sprite->surface;
    sprite->surface = surface.release();
    sprite->width = static_cast<int16_t>(width);
    sprite->height = static_cast<int16_t>(height);
}

#else

void LoadNewSpriteDDBlitData(BlitSprite* sprite, const char* name) {
    uint32_t size = 0;
    auto* file = static_cast<uint8_t*>(ReadPackEntry(name, &size, nullptr));
    int32_t width = 0, height = 0;
    uint32_t offset = 0;
    uint8_t* pixels = nullptr;
    // The header only claims a size; the entry's own size bounds what is read.
    if (sprite && FindBitmapRows(file, size, &width, &height, &offset))
        pixels =
            static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(width) * static_cast<uint32_t>(height)));
    // A null sprite, a bitmap that FindBitmapRows turns down and a full heap all leave pixels
    // null, so this one branch reports them and gives the entry's bytes back.
    if (!pixels) {
        ReportMissing(name);
        GameFree(file);
        return;
    }
    // The padding stays behind in the file: a width of 5 steps 8 bytes there but 5 in the sprite's
    // block.
    const int32_t stride = (width + 3) & ~3;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(pixels + static_cast<int64_t>(y) * width,
                    file + offset + static_cast<int64_t>(height - 1 - y) * stride,
                    static_cast<size_t>(width));
    // Freed only after the copy has succeeded, so the earlier return keeps the old picture.
    GameFree(sprite->pixels);
    sprite->pixels = pixels;
    sprite->width = static_cast<int16_t>(width);
    sprite->height = static_cast<int16_t>(height);
    GameFree(file);
}

#endif
