#pragma once
#include <cstdint>

namespace plat {

// The format block of a sound buffer, as a WAVE file's "fmt " chunk gives it.
struct WaveFormat {
    uint16_t formatTag = 1; // 1: PCM, the only kind the mixer plays
    uint16_t channels = 1;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

constexpr uint16_t kWaveFormatPcm = 1;
// Playback rates the mixer accepts, for a buffer's own rate and for a rate set on it.
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 200000;

// PCM with one or two channels of 8 or 16 bits, a rate in range and a block that is one whole frame.
bool IsMixableFormat(const WaveFormat& format);

} // namespace plat
