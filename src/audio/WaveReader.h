#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/audio/WaveFormat.h"

// The format block of a WAVE file: the 16 bytes of its "fmt " chunk, a count of extra bytes (0 for
// PCM) and those bytes; 18 + extra bytes in all, as the sound buffers take it.
struct WaveFormatBlock {
    plat::WaveFormat format;
    std::vector<uint8_t> extra;
    uint32_t Bytes() const { return 18 + static_cast<uint32_t>(extra.size()); }
};

// A reader of RIFF WAVE files on disk: opens a file, gives its format, finds the sample data and
// reads it out piece by piece, as often as asked (the front-end waves stream long files through it).
// Every chunk it reads lies inside the file and inside the RIFF chunk.
class WaveReader {
public:
    ~WaveReader() { Close(); }

    void Clear();
    // The format block, or null (and the reader closed) for a file that is not a sound WAVE file.
    std::unique_ptr<WaveFormatBlock> Open(const char* file);
    // To the first byte of the "data" chunk, its size recorded; 1, or 0 when there is none.
    int32_t StartData();
    uint32_t DataBytes() const { return m_dataBytes; }
    // Copies min(bytes, data bytes still unread) into the buffer; 1, or 0 with 0 bytes read when the
    // file ends early.
    int32_t Read(uint8_t* buffer, uint32_t bytes, uint32_t* bytesRead);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

private:
    struct Chunk {
        uint32_t id = 0;
        uint32_t size = 0;   // counts down the data bytes still unread once in "data"
        long dataOffset = 0; // of the body
    };
    // Finds the chunk inside the RIFF chunk; false when it is missing or its body does not fit.
    bool FindChunk(const char id[4], Chunk& chunk);

    FILE* m_file = nullptr;
    Chunk m_chunk;
    Chunk m_riff;
    long m_riffEnd = 0;
    uint32_t m_dataBytes = 0;
};
