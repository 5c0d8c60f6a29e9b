#include "audio/WaveReader.h"

#include <algorithm>
#include <cstring>

#include "platform/fs/GameFs.h"

namespace {

constexpr uint32_t kFormatBytes = 16; // the fixed part of a "fmt " chunk
constexpr uint32_t kExtraCountBytes = 2;
constexpr long kRiffHeaderBytes = 12; // "RIFF", size, "WAVE"
constexpr long kChunkHeaderBytes = 8;

uint32_t Le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Tag(const char id[4]) {
    return Le32(reinterpret_cast<const uint8_t*>(id));
}

} // namespace

void WaveReader::Clear() {
    m_file = nullptr;
    m_chunk = Chunk{};
    m_riff = Chunk{};
    m_riffEnd = 0;
    m_dataBytes = 0;
}

void WaveReader::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_chunk = Chunk{};
    m_riff = Chunk{};
}

bool WaveReader::FindChunk(const char id[4], Chunk& chunk) {
    long at = m_riff.dataOffset + 4;
    while (at + kChunkHeaderBytes <= m_riffEnd) {
        uint8_t head[kChunkHeaderBytes];
        if (std::fseek(m_file, at, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, m_file) != sizeof head)
            return false;
        const uint32_t size = Le32(head + 4);
        const long body = at + kChunkHeaderBytes;
        // The chunk asked for is found by its header alone: one that claims more bytes than the file
        // holds is read as far as they go, and the read that meets the file's end fails.
        if (Le32(head) == Tag(id)) {
            chunk.id = Le32(head);
            chunk.size = size;
            chunk.dataOffset = body;
            return true;
        }
        at = body + static_cast<long>(size) + (size & 1);
    }
    return false;
}

std::unique_ptr<WaveFormatBlock> WaveReader::Open(const char* file) {
    Close();
    m_dataBytes = 0;
    m_file = plat::Fs().Open(file, "rb");
    if (!m_file) return nullptr;
    auto fail = [this] {
        Close();
        return nullptr;
    };
    uint8_t head[kRiffHeaderBytes];
    if (std::fread(head, 1, sizeof head, m_file) != sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return fail();
    std::fseek(m_file, 0, SEEK_END);
    const long fileSize = std::ftell(m_file);
    m_riff.id = Tag("RIFF");
    m_riff.size = Le32(head + 4);
    m_riff.dataOffset = kChunkHeaderBytes;
    // The RIFF chunk ends where it says or where the file does, whichever comes first.
    m_riffEnd = static_cast<long>(std::min<uint64_t>(kChunkHeaderBytes + uint64_t(m_riff.size), fileSize));
    if (!FindChunk("fmt ", m_chunk) || m_chunk.size < kFormatBytes) return fail();
    uint8_t fields[kFormatBytes];
    if (std::fseek(m_file, m_chunk.dataOffset, SEEK_SET) != 0 ||
        std::fread(fields, 1, sizeof fields, m_file) != sizeof fields)
        return fail();
    auto block = std::make_unique<WaveFormatBlock>();
    plat::WaveFormat& f = block->format;
    f.formatTag = Le16(fields);
    f.channels = Le16(fields + 2);
    f.samplesPerSec = Le32(fields + 4);
    f.avgBytesPerSec = Le32(fields + 8);
    f.blockAlign = Le16(fields + 12);
    f.bitsPerSample = Le16(fields + 14);
    // The values are the file's: whoever plays the wave judges them. The count and the extra bytes
    // follow the 16 bytes in the file, wherever the chunk's own size ends; a file that ends first
    // fails the open.
    if (f.formatTag != plat::kWaveFormatPcm) {
        uint8_t count[kExtraCountBytes];
        if (std::fread(count, 1, sizeof count, m_file) != sizeof count) return fail();
        const uint16_t extra = Le16(count);
        block->extra.resize(extra);
        if (extra && std::fread(block->extra.data(), 1, extra, m_file) != extra) return fail();
    }
    return block;
}

int32_t WaveReader::StartData() {
    if (!m_file || !FindChunk("data", m_chunk)) return 0;
    if (std::fseek(m_file, m_chunk.dataOffset, SEEK_SET) != 0) return 0;
    m_dataBytes = m_chunk.size;
    return 1;
}

int32_t WaveReader::Read(uint8_t* buffer, uint32_t bytes, uint32_t* bytesRead) {
    *bytesRead = 0;
    if (!m_file) return 0;
    const uint32_t take = std::min(bytes, m_chunk.size);
    m_chunk.size -= take;
    if (take && std::fread(buffer, 1, take, m_file) != take) return 0;
    *bytesRead = take;
    return 1;
}
