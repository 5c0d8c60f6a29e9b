#pragma once
#include <cstdint>
#include <memory>

#include "audio/WaveReader.h"

namespace plat {
class Mixer;
class SoundBuffer;
} // namespace plat

// Waves longer than this many bytes (and longer than a second) stream through a ring buffer.
constexpr uint32_t kWaveStreamMinBytes = 65000;

// A wave file in a sound buffer: short waves whole in a static buffer; long ones streamed through a
// one-second ring that the wave services' timer refills from the file, the reader open meanwhile.
class WaveObject {
public:
    ~WaveObject() { Release(); }

    int32_t Load(const char* file);
    // Out of the stream list; the buffer released, the reader closed.
    void Release();
    int32_t Play(int32_t loop);
    // A streaming wave's ring starts over at 0; the file stays where it is.
    void Stop();
    // Reads the file into that part of the buffer (a part running past the ring's end goes on at its
    // start); what the file no longer has is silence. 1 on success.
    int32_t Fill(uint32_t offset, uint32_t bytes);
    // The timer's refill: the ring from the last write up to the play cursor.
    void UpdateStream();
    // Completes a region a read left short: a looping wave rewinds and reads on (1 only when all of it
    // came), another is filled with silence.
    int32_t FillTail(uint8_t* region, uint32_t length, uint32_t bytesAlreadyRead);

    bool m_streaming = false;
    bool m_looping = false;
    WaveReader m_reader;
    uint32_t m_bufferBytes = 0;
    uint32_t m_bytesStreamed = 0;
    uint32_t m_writePosition = 0;
    plat::SoundBuffer* m_buffer = nullptr;
    std::unique_ptr<WaveFormatBlock> m_format;

private:
    bool BufferAlive() const;
    uint8_t SilenceByte() const;
    plat::Mixer* m_mixer = nullptr;
    uint64_t m_mixerSerial = 0;
};

// A loaded wave object, or null.
WaveObject* CreateWaveObject(const char* file);
