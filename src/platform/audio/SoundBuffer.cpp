/*
 * Keeps the play state of one sound and adds its samples into the mixer's sum. The public calls
 * that read or change that state take the mixer's lock, while MixInto and SampleAt run inside Mix,
 * which holds it already. The cursor is a frame number with 32 fractional bits, so any playback
 * rate becomes a fixed step per output frame. Duplicates point at the same sample bytes, so a
 * Write through one is heard in the others.
 */
#include "platform/audio/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/Mixer.h"

namespace plat {

namespace {

// Hundredths of a decibel as a linear gain; the bottom of the scale is true silence.
float Gain(int32_t db100) {
    // The formula alone would still leave a factor of 0.00001 here.
    if (db100 <= kVolumeSilent) return 0.0f;
    // Dividing by 2000 turns hundredths of a decibel into an amplitude exponent: -2000 gives 0.1
    // and -600 about 0.5.
    return static_cast<float>(std::pow(10.0, db100 / 2000.0));
}

} // namespace

SoundBuffer::SoundBuffer(Mixer& mixer, std::shared_ptr<std::vector<uint8_t>> samples,
                         const WaveFormat& format, uint32_t id)
    : m_mixer(mixer), m_samples(std::move(samples)), m_format(format), m_id(id) {
    m_bytes = static_cast<uint32_t>(m_samples->size());
    m_frames = m_bytes / m_format.blockAlign;
}

bool SoundBuffer::Write(uint32_t offset, const void* bytes, uint32_t size) {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    // Written as a subtraction because offset + size could wrap round 32 bits and pass the test.
    if (offset > m_bytes || size > m_bytes - offset) return false;
    if (size) std::memcpy(m_samples->data() + offset, bytes, size);
    return true;
}

void SoundBuffer::Play(bool loop) {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    m_playing = true;
    m_looping = loop;
    m_mixer.Log(*this, AudioEventKind::Play, loop ? 1 : 0);
}

void SoundBuffer::Stop() {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    // Logged only when something was playing, so stopping an idle buffer leaves no event.
    if (m_playing) m_mixer.Log(*this, AudioEventKind::Stop, 0);
    m_playing = false;
    m_looping = false;
}

bool SoundBuffer::SetPosition(uint32_t byteOffset) {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    // The end itself is accepted; the next mixed frame then stops the buffer or wraps it.
    if (byteOffset > m_bytes) return false;
    // With 4-byte frames, offset 10 becomes frame 2 and is logged as byte 8.
    const uint32_t frame = byteOffset / m_format.blockAlign;
    m_cursor = static_cast<uint64_t>(frame) << 32;
    m_mixer.Log(*this, AudioEventKind::Position, static_cast<int32_t>(frame * m_format.blockAlign));
    return true;
}

uint32_t SoundBuffer::Status() const {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    if (!m_playing) return 0;
    return kBufferPlaying | (m_looping ? kBufferLooping : 0);
}

uint32_t SoundBuffer::Position() const {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    // The fraction is dropped. A wrap waits for the next mixed frame, so between blocks the result
    // can be at or past the end.
    return static_cast<uint32_t>(m_cursor >> 32) * m_format.blockAlign;
}

void SoundBuffer::SetVolumeDb100(int32_t volume) {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    // Clamped before logging, so the event carries the volume in effect.
    m_volume = std::clamp(volume, kVolumeSilent, kVolumeFull);
    m_mixer.Log(*this, AudioEventKind::Volume, m_volume);
}

int32_t SoundBuffer::Volume() const {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    return m_volume;
}

void SoundBuffer::SetPan(int32_t pan) {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    m_pan = std::clamp(pan, kPanLeft, kPanRight);
    m_mixer.Log(*this, AudioEventKind::Pan, m_pan);
}

int32_t SoundBuffer::Pan() const {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    return m_pan;
}

void SoundBuffer::SetFrequency(uint32_t hz) {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    // 0 has to skip the clamp, which would turn it into kFrequencyMin.
    m_frequency = hz == 0 ? 0 : std::clamp(hz, kFrequencyMin, kFrequencyMax);
    m_mixer.Log(*this, AudioEventKind::Frequency,
                static_cast<int32_t>(m_frequency ? m_frequency : m_format.samplesPerSec));
}

uint32_t SoundBuffer::Frequency() const {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    return m_frequency ? m_frequency : m_format.samplesPerSec;
}

void SoundBuffer::SetGroup(MixGroup group) {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    m_group = group;
}

void SoundBuffer::SetLabel(const std::string& label) {
    std::lock_guard<std::mutex> hold(m_mixer.m_lock);
    m_label = label;
}

// Does no range check: MixInto passes only frames below m_frames.
int32_t SoundBuffer::SampleAt(uint32_t frame, int32_t channel) const {
    const uint8_t* p = m_samples->data() + static_cast<size_t>(frame) * m_format.blockAlign;
    // 8-bit samples are unsigned around 128 and are scaled to the 16-bit range: 0 gives -32768,
    // 128 gives 0 and 255 gives 32512.
    if (m_format.bitsPerSample == 8) return (static_cast<int32_t>(p[channel]) - 128) << 8;
    p += 2 * channel;
    // Put together from low and high byte, so neither alignment nor the host's byte order matters.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

void SoundBuffer::MixInto(int32_t* sum, uint32_t frames, uint32_t outputRate, float groupGain) {
    if (!m_playing || m_frames == 0) return;
    const float gain = Gain(m_volume) * groupGain;
    // Only the side away from the pan is attenuated: a pan of 600 leaves the right at full and
    // halves the left, roughly.
    const float left = gain * (m_pan > 0 ? Gain(-m_pan) : 1.0f);
    const float right = gain * (m_pan < 0 ? Gain(m_pan) : 1.0f);
    const uint32_t rate = m_frequency ? m_frequency : m_format.samplesPerSec;
    // 11025 Hz into a 22050 Hz output gives a step of half a frame, so each sample is used twice;
    // nothing is interpolated. The shift needs 64 bits.
    const uint64_t step = (static_cast<uint64_t>(rate) << 32) / outputRate;
    const uint64_t end = static_cast<uint64_t>(m_frames) << 32;
    const bool stereo = m_format.channels == 2;
    for (uint32_t i = 0; i < frames; ++i) {
        // Tested before the samples are read, since SetPosition or the last step may have left the
        // cursor at the end.
        if (m_cursor >= end) {
            if (!m_looping) {
                // A sound played once stops at its end and is ready to start again from the top.
                m_playing = false;
                m_cursor = 0;
                m_mixer.Log(*this, AudioEventKind::End, 0);
                return;
            }
            // The modulo keeps the overshoot, so a loop holds its pitch across the seam, even when
            // one step is longer than the buffer.
            m_cursor %= end;
        }
        const uint32_t frame = static_cast<uint32_t>(m_cursor >> 32);
        const int32_t l = SampleAt(frame, 0);
        const int32_t r = stereo ? SampleAt(frame, 1) : l;
        sum[2 * i] += static_cast<int32_t>(l * left);
        sum[2 * i + 1] += static_cast<int32_t>(r * right);
        m_cursor += step;
    }
}

} // namespace plat
