#pragma once
// The card as the drawing benchmarks set it up: one thread unless asked, a 256 x 256 8-bit texture
// of scattered texels over a ramp palette, chroma key on, no dither, blend or alpha test, a W depth
// buffer written whatever it holds, and the frame cleared.
#include <cstdint>
#include <vector>

#include "platform/voodoo/Voodoo3D.h"

struct BenchCard {
    plat::Voodoo3D card;
    std::vector<uint8_t> texels = std::vector<uint8_t>(256 * 256);

    explicit BenchCard(int threads = 1) {
        using namespace plat;
        card.SetThreadCount(threads);
        card.Open();
        std::vector<uint8_t> palette(1024);
        for (int i = 0; i < 256; ++i) {
            palette[4 * i + 0] = uint8_t(i * 7);
            palette[4 * i + 1] = uint8_t(i * 3);
            palette[4 * i + 2] = uint8_t(255 - i);
        }
        card.Tmu().DownloadPalette(0, 255, palette.data());
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t((i * 2654435761u) >> 24);
        TexInfo info{0, 0, 3, TexFormat::P8, texels.data()};
        card.Tmu().DownloadMipMap(0, info);
        card.SetTextureSource(0, info);
        card.SetChromaValue(0xFF00FF);
        card.SetChromaKey(true);
        card.SetDither(false);
        card.SetAlphaBlend(false);
        card.SetAlphaTest(Cmp::Always);
        card.SetDepthMode(DepthMode::WBuffer);
        card.SetDepthFunction(Cmp::Always);
        card.SetDepthMask(true);
        card.Clear(0xAF9471, 0, 0xFFFF);
    }
};
