#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../tools/datagen/PackWriter.h"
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

// An 8-bit BMP as the game's writer lays it out: 256 colours, pixels at 1078, rows bottom first.
inline std::vector<uint8_t> MakeBmp8(int32_t width, int32_t height, uint8_t fill,
                                     uint32_t coloursUsed = 256) {
    const int32_t pitch = (width + 3) & ~3;
    std::vector<uint8_t> b(1078 + static_cast<size_t>(pitch) * height, fill);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::fill(b.begin(), b.begin() + 1078, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 1078);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 8;
    put32(46, coloursUsed);
    for (int i = 0; i < 256; ++i) { // colour i: blue i, green 255 - i, red 7
        b[54 + i * 4] = static_cast<uint8_t>(i);
        b[55 + i * 4] = static_cast<uint8_t>(255 - i);
        b[56 + i * 4] = 7;
    }
    return b;
}
