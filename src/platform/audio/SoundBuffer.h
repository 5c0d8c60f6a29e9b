#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/WaveFormat.h"

namespace plat {

class Mixer;

// The two outputs the system's mixer had a volume for: wave-out (the game's effects) and the CD's
// line (its music). A buffer belongs to one; each has a level from 0 (silent) to 65535 (full).
enum class MixGroup { Effects = 0, Music = 1 };
constexpr uint16_t kMixLevelFull = 65535;

// Volumes and pans are hundredths of a decibel: 0 is full, -10000 silence; a pan attenuates the
// other side by its amount (negative: the right side is quieter).
constexpr int32_t kVolumeFull = 0;
constexpr int32_t kVolumeSilent = -10000;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanCentre = 0;
constexpr int32_t kPanRight = 10000;

// Status bits.
constexpr uint32_t kBufferPlaying = 1;
constexpr uint32_t kBufferLooping = 4;

// A static sound buffer: its samples are written once and then played from a cursor of its own.
// Duplicates share the samples and keep their own cursor, volume, pan and frequency. Made and
// released through the Mixer; every call may come while the mixer's thread is reading the buffer.
class SoundBuffer {
public:
    // Copies into the samples at a byte offset; false (nothing written) when it would run past the end.
    bool Write(uint32_t offset, const void* bytes, uint32_t size);
    // Starts from the cursor (a buffer already playing goes on); loop plays it round until stopped.
    void Play(bool loop);
    // Stops where it is; the cursor stays.
    void Stop();
    // Moves the cursor to a byte offset (rounded down to a frame); false past the end.
    bool SetPosition(uint32_t byteOffset);
    // kBufferPlaying, with kBufferLooping when it loops; 0 when idle.
    uint32_t Status() const;
    // The play cursor in bytes.
    uint32_t Position() const;
    // Clamped to kVolumeSilent..kVolumeFull.
    void SetVolumeDb100(int32_t volume);
    int32_t Volume() const;
    // Clamped to kPanLeft..kPanRight.
    void SetPan(int32_t pan);
    int32_t Pan() const;
    // 0 plays at the buffer's own rate; other values are clamped to kFrequencyMin..kFrequencyMax.
    void SetFrequency(uint32_t hz);
    // The rate it plays at: its own when none was set.
    uint32_t Frequency() const;
    const WaveFormat& Format() const { return m_format; }
    uint32_t Bytes() const { return m_bytes; }
    // Effects unless told otherwise; the group's level scales what it plays.
    void SetGroup(MixGroup group);
    // A name for the mixer's event log (the game gives its sound's name).
    void SetLabel(const std::string& label);
    uint32_t Id() const { return m_id; }

private:
    friend class Mixer;
    SoundBuffer(Mixer& mixer, std::shared_ptr<std::vector<uint8_t>> samples, const WaveFormat& format,
                uint32_t id);
    // With the mixer's lock held: adds this buffer into an interleaved stereo sum.
    void MixInto(int32_t* sum, uint32_t frames, uint32_t outputRate, float groupGain);
    int32_t SampleAt(uint32_t frame, int32_t channel) const;

    Mixer& m_mixer;
    std::shared_ptr<std::vector<uint8_t>> m_samples;
    WaveFormat m_format;
    uint32_t m_bytes = 0;
    uint32_t m_frames = 0;
    uint32_t m_id = 0;
    std::string m_label;
    uint64_t m_cursor = 0; // frames, 32.32 fixed point
    int32_t m_volume = kVolumeFull;
    int32_t m_pan = kPanCentre;
    uint32_t m_frequency = 0;
    bool m_playing = false;
    bool m_looping = false;
    MixGroup m_group = MixGroup::Effects;
};

} // namespace plat
