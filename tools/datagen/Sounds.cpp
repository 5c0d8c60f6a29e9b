/*
 * Makes a short synthetic sound for each row of the sound list, packs them as WAVE images and
 * checks that the game's reader accepts them. MakeRowWave picks the kind of sound from the row's
 * group and fills a buffer of 8-bit samples, which Riff wraps in headers. Packing and checking
 * build the entry name separately, so the two must change together.
 */
#include "Sounds.h"

#include <cmath>
#include <cstdio>

#include "PackWriter.h"
#include "audio/SoundList.h"
#include "audio/WaveImage.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

namespace {

constexpr uint32_t kRate = 11025;
constexpr double kPi = 3.14159265358979323846;

// The RIFF size leaves out its own first 8 bytes: 551 samples give 36 + 551 + 1 pad byte = 588,
// while the data chunk's size stays 551.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PackWriter::Put32(out, static_cast<uint32_t>(36 + samples.size() + (samples.size() & 1)));
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    PackWriter::Put32(out, 16);
    // Low bytes first: PCM, one channel, the rate, then the rate again as bytes per second, since
    // a sample is one byte.
    const uint8_t format[16] = {1, 0, 1, 0, kRate & 0xFF, kRate >> 8, 0, 0, kRate & 0xFF, kRate >> 8, 0, 0,
                                1, 0, 8, 0};
    out.insert(out.end(), format, format + 16);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    PackWriter::Put32(out, static_cast<uint32_t>(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    if (samples.size() & 1) out.push_back(0x80); // chunks keep even lengths
    return out;
}

// 8-bit WAVE samples are unsigned with silence at 128, so -1 becomes 1, 0 becomes 128 and 1
// becomes 255. Clamping first keeps the cast in range.
uint8_t ToByte(double v) {
    const double s = std::round(128.0 + 127.0 * std::fmax(-1.0, std::fmin(1.0, v)));
    return static_cast<uint8_t>(s);
}

} // namespace

std::vector<uint8_t> MakeRowWave(int32_t row) {
    const SoundListEntry& entry = gSoundList[row];
    std::vector<uint8_t> samples;
    // Seeded from the row alone, so a row gets the same noise on every run.
    uint32_t seed = 0x9E3779B9u ^ static_cast<uint32_t>(row * 2654435761u);
    auto noise = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    };
    if (entry.group == kSoundGroupGame) {
        // Effects: even rows a noise burst, odd rows a decaying tone, 0.1 to 0.3 s.
        const uint32_t n = kRate * (10 + row % 21) / 100;
        const double pitch = 110.0 + 37.0 * (row % 17);
        for (uint32_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double fade = std::exp(-6.0 * i / n);
            samples.push_back(ToByte(0.8 * fade * (row % 2 ? std::sin(2 * kPi * pitch * t) : noise())));
        }
    } else if (entry.group == kSoundGroupFrontEnd) {
        // Interface: a blip of 0.05 s.
        const uint32_t n = kRate / 20;
        const double pitch = 880.0 + 110.0 * (row % 7);
        for (uint32_t i = 0; i < n; ++i)
            samples.push_back(
                ToByte(0.6 * (1.0 - static_cast<double>(i) / n) * std::sin(2 * kPi * pitch * i / kRate)));
    } else {
        // Speech: two tones of 0.15 s each.
        const uint32_t n = kRate * 3 / 10;
        const double low = 330.0 + 11.0 * (row % 13), high = low * 1.5;
        for (uint32_t i = 0; i < n; ++i)
            samples.push_back(ToByte(0.5 * std::sin(2 * kPi * (i < n / 2 ? low : high) * i / kRate)));
    }
    return Riff(samples);
}

void AddSounds(PackWriter& pack) {
    for (int32_t row = 0; row < kSoundRows; ++row)
        pack.Add(std::string("sound\\") + gSoundList[row].name + ".wav", MakeRowWave(row), false);
}

bool VerifySounds() {
    for (int32_t row = 0; row < kSoundRows; ++row) {
        const std::string path = std::string("sound\\") + gSoundList[row].name + ".wav";
        uint32_t size = 0;
        auto* image = static_cast<uint8_t*>(ReadPackEntry(path.c_str(), &size, nullptr));
        WaveImage wave;
        // Evaluated before the image is freed; a null image stops the test before the parse.
        const bool ok = image && ParseWaveImage(image, size, &wave) && wave.format.samplesPerSec == kRate &&
                        wave.format.bitsPerSample == 8 && wave.dataBytes > 0;
        GameFree(image);
        if (!ok) {
            std::fprintf(stderr, "datagen: %s does not read back\n", path.c_str());
            return false;
        }
    }
    return true;
}
