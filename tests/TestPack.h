#pragma once
// What several test programs need to give the game a pack of their own: a fresh folder that goes
// away with the test, an 8-bit bitmap in the game's layout, and a pack written and opened there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tools/datagen/PackWriter.h"
#include "frame/ResourcePack.h"

// A fresh folder under the system's temporary one, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem) {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (char* made = ::mkdtemp(pattern.data())) m_path = made;
    }
    ~TempFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// An 8-bit BMP as the game's writer lays it out: 256 colours (all black), pixels at 1078, rows
// bottom first, each pixel the index `pixel(x, y)` gives.
template <class F> std::vector<uint8_t> PatternBmp(int32_t width, int32_t height, F pixel) {
    const int32_t pitch = (width + 3) & ~3;
    std::vector<uint8_t> b(1078 + static_cast<size_t>(pitch) * height, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 1078);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 8;
    put32(46, 256);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            b[1078 + static_cast<size_t>(height - 1 - y) * pitch + x] = static_cast<uint8_t>(pixel(x, y));
    return b;
}

inline std::vector<uint8_t> SolidBmp(int32_t width, int32_t height, uint8_t index) {
    return PatternBmp(width, height, [=](int32_t, int32_t) { return index; });
}

// Writes the pack as "halvoren.cln" in the folder and opens it as the game's pack.
inline void OpenPackIn(const std::filesystem::path& folder, const PackWriter& pack) {
    const std::string path = (folder / "halvoren.cln").string();
    ASSERT_TRUE(pack.Write(path));
    OpenResourcePackAt(path.c_str());
}
