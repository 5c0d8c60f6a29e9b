#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../tools/datagen/PackWriter.h"
#include "frame/Bitmaps.h"
#include "frame/ResourcePack.h"

// Runs a test in a fresh folder of its own, as the game runs in its data folder.
class InTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = std::filesystem::current_path();
        char pattern[] = "/tmp/halvoren-display-XXXXXX";
        m_dir = mkdtemp(pattern);
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override {
        OpenResourcePackAt(nullptr);
        std::filesystem::current_path(m_old);
        std::filesystem::remove_all(m_dir);
    }
    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::path p(path);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    static std::vector<uint8_t> ReadFile(const std::string& path) {
        std::vector<uint8_t> bytes;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return bytes;
    }
    // Writes the pack as "halvoren.cln" and opens it.
    static void UsePack(const PackWriter& pack) {
        ASSERT_TRUE(pack.Write("halvoren.cln"));
        OpenResourcePackAt("halvoren.cln");
    }
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    std::filesystem::path m_old, m_dir;
};

// An 8-bit BMP as the game's writer lays it out, every pixel `fill`; colour i is blue i, green
// 255 - i, red 7, and the header counts `coloursUsed` colours.
inline std::vector<uint8_t> MakeBmp8(int32_t width, int32_t height, uint8_t fill,
                                     uint32_t coloursUsed = 256) {
    plat::PaletteEntry palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = plat::PaletteEntry{7, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 0};
    const std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, fill);
    std::vector<uint8_t> b = EncodeBmp8(width, height, pixels.data(), palette);
    for (int i = 0; i < 4; ++i) b[46 + i] = static_cast<uint8_t>(coloursUsed >> (8 * i));
    return b;
}
