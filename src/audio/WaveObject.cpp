/*
 * Loads a PCM wave into a mixer buffer and plays it. A short wave is read whole and its reader
 * closed; a long one keeps the reader open and joins the stream list, and UpdateStream refills its
 * ring behind the play cursor. Uses of the buffer first ask BufferAlive, and a failed load ends in
 * Release, which leaves the object ready for another Load.
 */
#include "audio/WaveObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/WaveServices.h"
#include "platform/audio/Mixer.h"

namespace {
constexpr uint8_t kSilence8Bit = 0x80;
}

WaveObject* CreateWaveObject(const char* file) {
    auto wave = std::make_unique<WaveObject>();
    if (!wave->Load(file)) return nullptr;
    // The caller owns the object and has to delete it.
    return wave.release();
}

// The mixer may close before the wave is released, and m_buffer must not be touched after that;
// the serial tells whether that mixer still lives.
bool WaveObject::BufferAlive() const {
    return m_buffer && plat::MixerAlive(m_mixerSerial);
}

// 8-bit PCM is unsigned with its middle at 0x80; wider samples are signed, so their silence is 0.
uint8_t WaveObject::SilenceByte() const {
    return m_format && m_format->format.bitsPerSample == 8 ? kSilence8Bit : 0;
}

int32_t WaveObject::Load(const char* file) {
    Release();
    plat::Mixer* mixer = plat::AudioDevice();
    if (!mixer) return 0;
    m_format = m_reader.Open(file);
    // A block alignment of 0 has no whole frames: the buffer's size below is cut to whole frames by it.
    if (!m_format || m_format->format.formatTag != plat::kWaveFormatPcm || m_format->format.blockAlign == 0 ||
        !m_reader.StartData()) {
        Release();
        return 0;
    }
    const uint32_t n = m_reader.DataBytes();
    const plat::WaveFormat& format = m_format->format;
    // At 44100 bytes a second, 200000 bytes stream through a ring of 44100, while 60000 are held
    // whole.
    m_streaming = n > kWaveStreamMinBytes && format.avgBytesPerSec < n;
    m_bufferBytes = m_streaming ? format.avgBytesPerSec : n;
    m_bufferBytes -= m_bufferBytes % format.blockAlign;
    m_buffer = m_bufferBytes ? mixer->CreateBuffer(format, m_bufferBytes) : nullptr;
    if (!m_buffer) {
        Release();
        return 0;
    }
    // Set before Fill, which does nothing unless BufferAlive finds this serial living.
    m_mixer = mixer;
    m_mixerSerial = mixer->Serial();
    m_writePosition = 0;
    if (!Fill(0, m_bufferBytes)) {
        Release();
        return 0;
    }
    if (m_streaming) {
        m_bytesStreamed = m_bufferBytes;
        AddToStreamList(this);
    } else {
        m_reader.Close();
    }
    return 1;
}

void WaveObject::Release() {
    // Off the list first, so that no refill is aimed at a buffer already released.
    RemoveFromStreamList(this);
    m_format.reset();
    if (BufferAlive()) m_mixer->Release(m_buffer);
    m_buffer = nullptr;
    m_mixer = nullptr;
    m_reader.Close();
    m_streaming = m_looping = false;
}

int32_t WaveObject::Play(int32_t loop) {
    m_looping = loop != 0;
    if (!BufferAlive()) return 0;
    // A ring has to go round even for a wave played once, or it would stop after its first pass.
    m_buffer->Play(m_looping || m_streaming);
    return 1;
}

void WaveObject::Stop() {
    if (!BufferAlive()) return;
    m_buffer->Stop();
    if (m_streaming) {
        m_writePosition = 0;
        m_bytesStreamed = m_bufferBytes;
    }
}

int32_t WaveObject::Fill(uint32_t offset, uint32_t bytes) {
    if (!BufferAlive() || offset >= m_bufferBytes || bytes > m_bufferBytes) return 0;
    std::vector<uint8_t> samples(bytes);
    uint32_t got = 0;
    if (!m_reader.Read(samples.data(), bytes, &got)) return 0;
    std::memset(samples.data() + got, SilenceByte(), bytes - got);
    // A part running past the ring's end is written in two: to the end, then from the start.
    const uint32_t first = std::min(bytes, m_bufferBytes - offset);
    if (!m_buffer->Write(offset, samples.data(), first)) return 0;
    // In a ring of 1000, 300 bytes from offset 900 go as 100 there and 200 at the start.
    if (first < bytes && !m_buffer->Write(0, samples.data() + first, bytes - first)) return 0;
    return 1;
}

void WaveObject::UpdateStream() {
    if (!BufferAlive() || !m_bufferBytes) return;
    const uint32_t cursor = m_buffer->Position();
    // The way round the ring from the last write to the cursor: of 1000 bytes, a write at 900 and
    // a cursor at 100 give 200. Equal positions give 1000, cut to 0, so a whole turn between two
    // calls goes unseen.
    uint32_t bytes = cursor - m_writePosition + m_bufferBytes;
    if (bytes >= m_bufferBytes) bytes -= m_bufferBytes;
    if (bytes != 0 && Fill(m_writePosition, bytes)) {
        m_bytesStreamed += bytes;
        m_writePosition = cursor;
    }
}

int32_t WaveObject::FillTail(uint8_t* region, uint32_t length, uint32_t bytesAlreadyRead) {
    if (bytesAlreadyRead >= length) return 1;
    const uint32_t rest = length - bytesAlreadyRead;
    if (!m_looping) {
        std::memset(region + bytesAlreadyRead, SilenceByte(), rest);
        return 1;
    }
    uint32_t got = 0;
    // StartData seeks back to the first sample. The data is read once more at most, so a wave
    // shorter than the rest gives 0.
    return m_reader.StartData() && m_reader.Read(region + bytesAlreadyRead, rest, &got) && got == rest;
}
