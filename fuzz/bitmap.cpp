// Picture readers over arbitrary bytes: the BMP readers (from the pack and from a file), the
// surface loader, the palette maker, the TGA reader, the blit-sprite and overlay-picture loaders and
// the overhead map's TGA loader.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tools/datagen/PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "render/GlideOverlays.h"
#include "render/ScreenSprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // fmemopen reads straight from the caller's buffer, so the pack's bytes sit in a static that
    // outlives the stream opened on it.
    static std::vector<uint8_t> held;
    PackWriter writer;
    // The same bytes stand under every name, so one input reaches the loaders that take a name and
    // those called without one. An empty input adds no entry, which leaves the loaders to face a
    // pack without their pictures.
    if (!bytes.empty())
        for (const char* name :
             {"media\\dibs\\x.bmp", "data\\hud3dfx.bmp", "data\\cith3dfx.bmp", "data\\ohm3dfx.bmp"})
            writer.Add(name, bytes);
    held = writer.Build();
    OpenResourcePackAt(nullptr);
    OpenResourcePackStream(fmemopen(held.data(), held.size(), "rb"));

    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    if (ReadBmpImage(&w, &h, &pixels, "media\\dibs\\x.bmp")) GameFree(pixels);
    static auto display = plat::Display2D::Create();
    plat::Surface8* surface = LoadBitmapSurface(display.get(), "media\\dibs\\x.bmp", 0, 0);
    delete surface;
    ReleasePalette(MakePaletteFromBitmap(display.get(), "media\\dibs\\x.bmp"));
    // Zeroed first, because the free below runs whether or not the load succeeded.
    BlitSprite sprite{};
    LoadNewSpriteDDBlitData(&sprite, "media\\dibs\\x.bmp");
    FreeSpriteDDBlitData(&sprite);
    LoadGlideHudBitmaps();
    LoadGlideMapBitmap();
    FreeGlideHudBitmaps();

    // The process id keeps fuzzers running side by side off each other's file; within one process
    // the path is reused for every input.
    static const std::string path = "/tmp/halvoren-fuzz-bitmap-" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        // An empty input still leaves an empty file for the path readers to open.
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
        BitmapInfo info{};
        if (ReadBmpFile(&info, path.c_str())) GameFree(info.m_pixels);
        if (ReadTga8(&w, &h, &pixels, path.c_str())) GameFree(pixels);
        const int32_t window[4] = {26, 33, 226, 133};
        AllocGlideOverlayTextures(path.c_str(), window, 1);
        FreeGlideMapBitmaps();
        std::remove(path.c_str());
    }
    OpenResourcePackAt(nullptr);
    return 0;
}
