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

// The frame (width x height, top row first) against golden/<name>.
inline void ExpectPicture(const char* name, const std::vector<uint8_t>& frame, int32_t width = 640,
                          int32_t height = 480) {
    ASSERT_EQ(frame.size(), static_cast<size_t>(width) * height);
    const std::filesystem::path path = std::filesystem::path(HALVOREN_TEST_FOLDER) / "golden" / name;
    std::vector<uint8_t> rows(frame.size());
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(&frame[static_cast<size_t>(y) * width], width,
                    &rows[static_cast<size_t>(height - 1 - y) * width]);
    plat::PaletteEntry palette[256];
    MakeDefaultPalette(palette);
    const std::vector<uint8_t> bmp = EncodeBmp8(width, height, rows.data(), palette);
    if (std::getenv("HALVOREN_UPDATE_GOLDEN")) {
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
    for (size_t i = 0; i < rows.size(); ++i) differing += pixels[i] != rows[i];
    GameFree(pixels);
    EXPECT_EQ(differing, 0) << name;
}

} // namespace golden
