// The WAVE image reader over arbitrary bytes: what it accepts lies inside the image, and a format
// the mixer takes plays without reading past the samples.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/WaveImage.h"
#include "platform/audio/Mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    // A copy of exactly the input's size, so a read past it is a read past a heap block.
    std::vector<uint8_t> image(data, data + size);
    WaveImage wave;
    if (!ParseWaveImage(image.data(), static_cast<uint32_t>(size), &wave)) return 0;
    const uint8_t* begin = image.data();
    if (wave.samples < begin || wave.samples > begin + size || wave.dataBytes > size ||
        static_cast<size_t>(wave.samples - begin) + wave.dataBytes > size)
        std::abort();
    if (wave.format.samplesPerSec == 0 || wave.format.blockAlign == 0) std::abort();
    if (!plat::IsMixableFormat(wave.format)) return 0;
    const uint32_t bytes = wave.dataBytes - wave.dataBytes % wave.format.blockAlign;
    if (bytes == 0) return 0;
    plat::Mixer mixer(22050);
    plat::SoundBuffer* buffer = mixer.CreateBuffer(wave.format, bytes);
    if (!buffer || !buffer->Write(0, wave.samples, bytes)) std::abort();
    buffer->SetFrequency(wave.format.samplesPerSec * 3);
    buffer->Play(false);
    int16_t out[2 * 256];
    mixer.Mix(out, 256);
    return 0;
}
