#pragma once
// FNV-1a over the visible pixels of one of the card's buffers, each pixel low byte first: the
// value a reviewed frame is kept by.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"

inline uint64_t CardBufferHash(plat::FrameBuffer which) {
    const uint16_t* px = GameCard().Pixels(which);
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < plat::Voodoo3D::kHeight; ++y)
        for (int32_t x = 0; x < plat::Voodoo3D::kWidth; ++x) {
            const uint16_t p = px[y * plat::Voodoo3D::kStridePixels + x];
            h = (h ^ (p & 0xff)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
    return h;
}

// With HALVOREN_RENDER_DUMP naming a folder, one of the card's buffers goes there as <name>.ppm, for
// a person to look at a frame before its hash is kept.
inline void DumpCardBuffer(plat::FrameBuffer which, const std::string& name) {
    const char* folder = std::getenv("HALVOREN_RENDER_DUMP");
    if (!folder || !*folder) return;
    const std::string path = std::string(folder) + "/" + name + ".ppm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", plat::Voodoo3D::kWidth, plat::Voodoo3D::kHeight);
    const uint16_t* px = GameCard().Pixels(which);
    std::vector<uint8_t> row(3 * plat::Voodoo3D::kWidth);
    for (int32_t y = 0; y < plat::Voodoo3D::kHeight; ++y) {
        for (int32_t x = 0; x < plat::Voodoo3D::kWidth; ++x) {
            const uint16_t p = px[y * plat::Voodoo3D::kStridePixels + x];
            row[3 * x] = static_cast<uint8_t>(((p >> 11) & 31) * 255 / 31);
            row[3 * x + 1] = static_cast<uint8_t>(((p >> 5) & 63) * 255 / 63);
            row[3 * x + 2] = static_cast<uint8_t>((p & 31) * 255 / 31);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}
