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
#include "frame/Bitmaps.h"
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

// An 8-bit BMP as the game's writer lays it out: 256 colours (all black), each pixel the index
// `pixel(x, y)` gives (y counted from the top).
template <class F> std::vector<uint8_t> PatternBmp(int32_t width, int32_t height, F pixel) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            rows[static_cast<size_t>(height - 1 - y) * width + x] = static_cast<uint8_t>(pixel(x, y));
    return EncodeBmp8(width, height, rows.data(), nullptr);
}

inline std::vector<uint8_t> SolidBmp(int32_t width, int32_t height, uint8_t index) {
    return PatternBmp(width, height, [=](int32_t, int32_t) { return index; });
}

// Writes the pack as "halvoren.cln" in the folder and opens it as the game's pack; its entries go
// loose beside it too, for the earlier build, which reads every file loose from the game's folder.
inline void OpenPackIn(const std::filesystem::path& folder, const PackWriter& pack) {
    const std::string path = (folder / "halvoren.cln").string();
    ASSERT_TRUE(pack.Write(path));
    ASSERT_TRUE(pack.WriteLoose(folder));
    OpenResourcePackAt(path.c_str());
}
