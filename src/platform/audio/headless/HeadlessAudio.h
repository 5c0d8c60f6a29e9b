#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/Mixer.h"

namespace plat {

// The headless sound device: a mixer whose output a test moves on by hand and reads back. Every
// change to a buffer is logged, so a test sees which sounds started, how loud, and in which order.
class HeadlessAudio {
public:
    static constexpr uint32_t kRate = 22050;
    static constexpr uint32_t kBlockFrames = 512; // the SDL device's block
    HeadlessAudio();

    // Mixes the next `ms` milliseconds onto the end of the capture.
    void Advance(uint32_t ms);

    Mixer m_mixer;
    std::vector<int16_t> m_capture; // interleaved stereo
};

// The headless backend's sound device, else null.
HeadlessAudio* HeadlessSound();
bool StartHeadlessAudio();
void StopHeadlessAudio();

} // namespace plat
