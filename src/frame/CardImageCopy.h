#pragma once
#include <cstdint>

#include "frame/EventDispatcher.h"

// A locked 8-bit image as the 3D card's copy reads it: row pitch, row count and the pixels.
struct CardImage {
    int32_t pitch;
    int32_t rows;
    const uint8_t* pixels;
};

// The 3D card's copy of a picture into its back buffer, which the renderer installs with its
// overlay code: the source part of the image to the destination rectangle at that depth, pixels of
// the key colour left out when keyed. False when the card refused. While the display runs through
// the card, pictures draw through it; with none installed they draw nothing there.
using CardImageCopy = bool (*)(const ScreenBox& source, const ScreenBox& destination, const CardImage& image,
                               float depth, bool keyed);
void SetCardImageCopy(CardImageCopy copy);
CardImageCopy GetCardImageCopy();
