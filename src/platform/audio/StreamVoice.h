#pragma once
#include <cstdint>
#include <string>

#include "platform/audio/SoundBuffer.h"

namespace plat {

class Mixer;

// A sound that arrives while it plays (a video's soundtrack, a CD track): a looping ring buffer of
// 16-bit samples that the producer keeps ahead of the mixer's cursor. What the producer has not
// written in time plays as silence.
class StreamVoice {
public:
    StreamVoice() = default;
    ~StreamVoice();
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;

    // A ring of `ringMs` on the mixer; false when there is no mixer or the format does not play.
    bool Open(Mixer* mixer, uint32_t rate, uint16_t channels, uint32_t ringMs, MixGroup group,
              const std::string& label);
    void Close();
    bool IsOpen() const { return m_buffer != nullptr; }
    // Frames written and not played yet.
    uint32_t Queued();
    // Appends up to `frames` interleaved frames; the number that fitted.
    uint32_t Write(const int16_t* samples, uint32_t frames);
    void Play();
    void Stop();
    void SetVolumeDb100(int32_t volume);

private:
    void Advance(); // counts what the mixer played since the last look

    Mixer* m_mixer = nullptr;
    uint64_t m_mixerSerial = 0;
    SoundBuffer* m_buffer = nullptr;
    uint32_t m_frameBytes = 0;
    uint32_t m_ringFrames = 0;
    uint64_t m_written = 0; // frames
    uint64_t m_played = 0;  // frames
    uint32_t m_lastCursor = 0;
};

} // namespace plat
