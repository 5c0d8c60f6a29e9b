#pragma once
// An 8-bit frame against its kept picture in the test folder's golden/ (an 8-bit BMP in the default
// palette, rows bottom first as the file keeps them). HALVOREN_UPDATE_GOLDEN=1 writes the picture
// anew, to be looked at before it is kept. The including test program names its folder
// (HALVOREN_TEST_FOLDER).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "frame/Bitmaps.h"
#include "frame/GameHeap.h"
#include "frame/Palettes.h"

namespace golden {

// A frame's fingerprint (FNV-1a over its bytes).
inline uint64_t Fnv(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// A rectangle of the frame left out of the comparison, corners included (none by default).
struct Skipped {
    int32_t left = -1, top = -1, right = -2, bottom = -2;
    bool Holds(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The frame (width x height, top row first) against golden/<name>. A picture written anew is kept in
// `palette` when one is given, else in the default palette; `skipped` is not compared.
inline void ExpectPicture(const char* name, const std::vector<uint8_t>& frame, int32_t width = 640,
                          int32_t height = 480, const plat::PaletteEntry* palette = nullptr,
                          Skipped skipped = {}) {
    ASSERT_EQ(frame.size(), static_cast<size_t>(width) * height);
    const std::filesystem::path path = std::filesystem::path(HALVOREN_TEST_FOLDER) / "golden" / name;
    std::vector<uint8_t> rows(frame.size());
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(&frame[static_cast<size_t>(y) * width], width,
                    &rows[static_cast<size_t>(height - 1 - y) * width]);
    if (std::getenv("HALVOREN_UPDATE_GOLDEN")) {
        plat::PaletteEntry standard[256];
        MakeDefaultPalette(standard);
        const std::vector<uint8_t> bmp = EncodeBmp8(width, height, rows.data(), palette ? palette : standard);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bmp.data(), 1, bmp.size(), f);
        std::fclose(f);
    }
    std::vector<uint8_t> kept;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) kept.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    ASSERT_FALSE(kept.empty()) << "no kept picture " << path << " (HALVOREN_UPDATE_GOLDEN=1 writes it)";
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    ASSERT_EQ(ParseBmpImage(kept.data(), static_cast<uint32_t>(kept.size()), &w, &h, &pixels), 1);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    int32_t differing = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(height - 1 - y) * width + x;
            differing += !skipped.Holds(x, y) && pixels[i] != rows[i];
        }
    GameFree(pixels);
    EXPECT_EQ(differing, 0) << name;
}

} // namespace golden
