/*
 * Plays a stream through a looping mixer buffer used as a ring. m_written and m_played count
 * frames since Open and do not wrap with the ring; their remainders by m_ringFrames are the write
 * and play places. Queued and Write first call Advance, which brings m_played up to the mixer's
 * cursor. Calls that use the buffer ask MixerAlive first, because a destroyed mixer takes its
 * buffers with it.
 */
#include "platform/audio/StreamVoice.h"

#include <algorithm>
#include <vector>

#include "platform/audio/Mixer.h"

namespace plat {

StreamVoice::~StreamVoice() {
    Close();
}

bool StreamVoice::Open(Mixer* mixer, uint32_t rate, uint16_t channels, uint32_t ringMs, MixGroup group,
                       const std::string& label) {
    // Reopening releases the old ring first, so a failed Open leaves the voice closed.
    Close();
    if (!mixer || channels < 1 || channels > 2) return false;
    WaveFormat format;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(2 * channels);
    format.avgBytesPerSec = rate * format.blockAlign;
    // At least 64 frames, so the ring size used as a divisor is never 0. 22050 Hz and 500 ms give
    // 11025.
    const uint32_t frames = std::max<uint32_t>(static_cast<uint32_t>(uint64_t(rate) * ringMs / 1000), 64);
    m_buffer = mixer->CreateBuffer(format, frames * format.blockAlign);
    if (!m_buffer) return false;
    m_mixer = mixer;
    m_mixerSerial = mixer->Serial();
    m_frameBytes = format.blockAlign;
    m_ringFrames = frames;
    m_written = m_played = 0;
    m_lastCursor = 0;
    m_buffer->SetGroup(group);
    m_buffer->SetLabel(label);
    return true;
}

void StreamVoice::Close() {
    if (m_buffer && MixerAlive(m_mixerSerial)) m_mixer->Release(m_buffer);
    m_buffer = nullptr;
    m_mixer = nullptr;
}

void StreamVoice::Advance() {
    const uint32_t cursor = m_buffer->Position() / m_frameBytes;
    // Adding the ring size handles a wrapped cursor: in a ring of 1000, going from 900 to 100
    // counts 200. A full lap counts as 0, so calls must come less than one lap apart.
    m_played += (cursor + m_ringFrames - m_lastCursor) % m_ringFrames;
    m_lastCursor = cursor;
    // Past what was written the ring plays silence; the next write starts at the cursor.
    if (m_played > m_written) m_written = m_played;
}

uint32_t StreamVoice::Queued() {
    if (!m_buffer || !MixerAlive(m_mixerSerial)) return 0;
    Advance();
    return static_cast<uint32_t>(m_written - m_played);
}

uint32_t StreamVoice::Write(const int16_t* samples, uint32_t frames) {
    if (!m_buffer || !MixerAlive(m_mixerSerial)) return 0;
    Advance();
    const uint32_t room = m_ringFrames - static_cast<uint32_t>(m_written - m_played);
    const uint32_t take = std::min(frames, room);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(samples);
    for (uint32_t done = 0; done < take;) {
        const uint32_t at = static_cast<uint32_t>((m_written + done) % m_ringFrames);
        // A run ends at the ring's edge: 300 frames at place 900 of 1000 are written as 100, then
        // 200 from the start.
        const uint32_t run = std::min(take - done, m_ringFrames - at);
        m_buffer->Write(at * m_frameBytes, bytes + size_t(done) * m_frameBytes, run * m_frameBytes);
        done += run;
    }
    m_written += take;
    // What follows the written part is cleared, so a producer that falls behind is heard as silence
    // rather than as the ring's last time round.
    const uint32_t guard =
        std::min(m_ringFrames - static_cast<uint32_t>(m_written - m_played), m_ringFrames / 4);
    static const std::vector<uint8_t> kSilence(4096, 0);
    // m_written stays put, so the next Write replaces this silence with samples. A full ring has
    // no guard, as it would overwrite queued frames.
    for (uint32_t done = 0; done < guard;) {
        const uint32_t at = static_cast<uint32_t>((m_written + done) % m_ringFrames);
        const uint32_t run =
            std::min({guard - done, m_ringFrames - at, uint32_t(kSilence.size()) / m_frameBytes});
        m_buffer->Write(at * m_frameBytes, kSilence.data(), run * m_frameBytes);
        done += run;
    }
    return take;
}

void StreamVoice::Play() {
    // Looping is what makes the buffer a ring.
    if (m_buffer && MixerAlive(m_mixerSerial)) m_buffer->Play(true);
}

void StreamVoice::Stop() {
    if (m_buffer && MixerAlive(m_mixerSerial)) m_buffer->Stop();
}

void StreamVoice::SetVolumeDb100(int32_t volume) {
    if (m_buffer && MixerAlive(m_mixerSerial)) m_buffer->SetVolumeDb100(volume);
}

} // namespace plat
