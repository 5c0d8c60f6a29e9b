/*
 * Accepts only formats that SampleAt can read and whose rate is in range; avgBytesPerSec is not
 * checked.
 */
#include "platform/audio/WaveFormat.h"

namespace plat {

bool IsMixableFormat(const WaveFormat& f) {
    if (f.formatTag != kWaveFormatPcm) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.samplesPerSec < kFrequencyMin || f.samplesPerSec > kFrequencyMax) return false;
    // 16-bit stereo must give 4.
    return f.blockAlign == f.channels * f.bitsPerSample / 8;
}

} // namespace plat
