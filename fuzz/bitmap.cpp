// Picture readers over arbitrary bytes: the BMP readers (from the pack and from a file), the
// surface loader, the palette maker and the TGA reader.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    static std::vector<uint8_t> held;
    PackWriter writer;
    if (!bytes.empty()) writer.Add("media\\dibs\\x.bmp", bytes);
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

    static const std::string path = "/tmp/halvoren-fuzz-bitmap-" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
        BitmapInfo info{};
        if (ReadBmpFile(&info, path.c_str())) GameFree(info.m_pixels);
        if (ReadTga8(&w, &h, &pixels, path.c_str())) GameFree(pixels);
        std::remove(path.c_str());
    }
    OpenResourcePackAt(nullptr);
    return 0;
}
