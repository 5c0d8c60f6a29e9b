#pragma once
// A card opened for image tests: a palette in which every index has its own screen colour and 254 is
// the magenta chroma key, the texture manager and the tile textures of a mission start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideBlits.h"
#include "render/GlideStart.h"
#include "render/TextureManager.h"
#include "render/TexturePalette.h"

namespace card_images {

constexpr uint8_t kMagenta = 254;

inline void SetDistinctPalette() {
    for (uint32_t i = 0; i < 256; ++i) gTexturePalette[i] = ((i & 31u) << 3) << 16 | ((i >> 5) << 5) << 8;
    gTexturePalette[kMagenta] = 0xFF00FF;
    GameCard().Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));
}

class CardImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::Voodoo3D& card = GameCard();
        if (card.IsOpen()) card.Close();
        ASSERT_EQ(OpenGlideWindow(), 1);
        ASSERT_EQ(InitTextureManager(), 1);
        LoadScreenTileTextures();
        SetDistinctPalette();
        card.SetDepthMode(plat::DepthMode::WBuffer);
        card.SetDepthMask(true);
        card.Clear(0, 0, 0xFFFF);
    }
    void TearDown() override {
        CloseGlideWindow();
        FreeTextureManager();
    }
    static uint16_t At(int32_t x, int32_t y) { return GameCard().PixelAt(plat::FrameBuffer::Back, x, y); }
    static uint16_t DepthAt(int32_t x, int32_t y) { return GameCard().DepthAt(x, y); }
};

// An image whose every pixel tells where it lies, never the chroma key.
inline std::vector<uint8_t> CoordinateImage(int32_t width, int32_t height) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            px[static_cast<size_t>(y) * width + x] = (x * 7 + y * 13) % 250 + 1;
    return px;
}

} // namespace card_images
