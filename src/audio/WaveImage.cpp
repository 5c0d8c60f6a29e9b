/*
 * Finds the format and samples of a RIFF WAVE image by walking its chunks from byte 12, stopping
 * once both are found. The samples are not copied: the result points into the image, which has to
 * outlive it. After a false return the result may be partly filled.
 */
#include "audio/WaveImage.h"

#include <algorithm>
#include <cstring>

#include "frame/LittleEndian.h"

namespace {

constexpr uint32_t kRiffHeaderBytes = 12;
constexpr uint32_t kChunkHeaderBytes = 8;
constexpr uint32_t kFormatBytes = 16;          // up to the bits per sample
constexpr uint32_t kFormatWithExtraBytes = 18; // and the count of extra bytes after it

bool IsId(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

} // namespace

bool ParseWaveImage(const uint8_t* image, uint32_t size, WaveImage* out) {
    if (!image || !out || size < kRiffHeaderBytes) return false;
    if (!IsId(image, "RIFF") || !IsId(image + 8, "WAVE")) return false;
    // The RIFF size may claim more than there is: the chunks end with the image whichever is first.
    const uint64_t end = std::min<uint64_t>(8 + static_cast<uint64_t>(Le32(image + 4)), size);
    bool haveFormat = false, haveData = false;
    uint64_t at = kRiffHeaderBytes;
    while (!(haveFormat && haveData) && at + kChunkHeaderBytes <= end) {
        const uint8_t* chunk = image + at;
        const uint32_t bytes = Le32(chunk + 4);
        const uint64_t body = at + kChunkHeaderBytes;
        // The sums are 64-bit, so a chunk size near 4 GB cannot wrap round and pass this test.
        if (body + bytes > end) return false;
        if (!haveFormat && IsId(chunk, "fmt ")) {
            if (bytes < kFormatBytes) return false;
            const uint8_t* f = image + body;
            out->format.formatTag = Le16(f);
            out->format.channels = Le16(f + 2);
            out->format.samplesPerSec = Le32(f + 4);
            out->format.avgBytesPerSec = Le32(f + 8);
            out->format.blockAlign = Le16(f + 12);
            out->format.bitsPerSample = Le16(f + 14);
            // The extra bytes must fit in the chunk too: one of 20 bytes may count 2 of them, but
            // not 3.
            if (bytes >= kFormatWithExtraBytes && kFormatWithExtraBytes + Le16(f + 16) > bytes) return false;
            if (out->format.samplesPerSec == 0 || out->format.blockAlign == 0) return false;
            haveFormat = true;
        } else if (!haveData && IsId(chunk, "data")) {
            out->samples = image + body;
            out->dataBytes = bytes;
            haveData = true;
        }
        // An odd chunk is followed by a pad byte that its size does not count: 5 bytes take up 6.
        at = body + bytes + (bytes & 1);
    }
    return haveFormat && haveData;
}
