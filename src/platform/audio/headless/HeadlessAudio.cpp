/*
 * Runs a mixer with no device or thread of its own: Advance mixes on the caller's thread and
 * appends the result to m_capture. Starting it installs its mixer as the audio device.
 */
#include "platform/audio/headless/HeadlessAudio.h"

#include <algorithm>
#include <memory>

namespace plat {

namespace {
std::unique_ptr<HeadlessAudio> gHeadlessAudio;
} // namespace

HeadlessAudio::HeadlessAudio() : m_mixer(kRate) {
    m_mixer.SetLogging(true);
}

void HeadlessAudio::Advance(uint32_t ms) {
    // Each call rounds down on its own: 10 ms gives 220 frames, not 220.5.
    const uint32_t frames = static_cast<uint32_t>(static_cast<uint64_t>(ms) * kRate / 1000);
    // Block by block, as the sound device asks, with the sources' threads caught up in between.
    for (uint32_t done = 0; done < frames;) {
        const uint32_t block = std::min(frames - done, kBlockFrames);
        const size_t at = m_capture.size();
        m_capture.resize(at + static_cast<size_t>(block) * 2);
        m_mixer.Mix(m_capture.data() + at, block);
        m_mixer.SettleSources();
        done += block;
    }
}

HeadlessAudio* HeadlessSound() {
    return gHeadlessAudio.get();
}

bool StartHeadlessAudio() {
    gHeadlessAudio = std::make_unique<HeadlessAudio>();
    SetAudioDevice(&gHeadlessAudio->m_mixer);
    return true;
}

void StopHeadlessAudio() {
    // Another device installed since then is left in place.
    if (gHeadlessAudio && AudioDevice() == &gHeadlessAudio->m_mixer) SetAudioDevice(nullptr);
    gHeadlessAudio.reset();
}

} // namespace plat
