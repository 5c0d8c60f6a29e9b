#pragma once
#include <cstdint>

#include "platform/audio/WaveFormat.h"

// The format and samples found in a RIFF WAVE image held in memory.
struct WaveImage {
    plat::WaveFormat format;
    const uint8_t* samples = nullptr; // inside the image
    uint32_t dataBytes = 0;
};

// Reads the first "fmt " and "data" chunks of a RIFF WAVE image. False for an image that is no
// WAVE, lacks either chunk, has a chunk running past its end, a format block too short, or a rate
// or block size of 0; every byte it reads lies inside the image.
bool ParseWaveImage(const uint8_t* image, uint32_t size, WaveImage* out);
