#pragma once
// A small writer of Smacker videos (Debian has no encoder): every 4 x 4 block of a frame is one
// colour, written as fill runs, or as skip runs where the frame before had the same. One Huffman
// tree (the block types) is written; the other three are left out. The soundtrack, when given, is
// one track of 16-bit mono samples, a frame's worth with each frame.
#include <cstdint>
#include <vector>

#include "platform/display2d/Surface8.h"

struct SmackerVideo {
    int32_t width = 0, height = 0; // multiples of 4
    uint32_t frameMs = 100;
    plat::PaletteEntry palette[256] = {}; // given with the first frame
    // Per frame, the colour of each block, (width / 4) x (height / 4), top row first.
    std::vector<std::vector<uint8_t>> frames;
    uint32_t audioRate = 0;                  // 0: no soundtrack
    std::vector<std::vector<int16_t>> audio; // per frame
};

std::vector<uint8_t> WriteSmacker(const SmackerVideo& video);
