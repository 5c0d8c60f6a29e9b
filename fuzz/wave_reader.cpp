// The WAVE file reader over arbitrary bytes: a file is refused or gives a format whose extra bytes came
// from the file, and the data it reads out lies inside the file and inside the data chunk's claim.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/WaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz-wave-" + std::to_string(::getpid()) + ".wav";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    WaveReader reader;
    const auto format = reader.Open(path.c_str());
    if (!format) {
        if (reader.IsOpen()) std::abort();
        return 0;
    }
    if (format->Bytes() > size ||
        (format->format.formatTag == plat::kWaveFormatPcm && !format->extra.empty()))
        std::abort();
    if (!reader.StartData()) return 0;
    // A data chunk may claim more than the file holds: it streams what is there, and the read that
    // meets the file's end fails. Never more than the file holds is read, and never past the claim.
    std::vector<uint8_t> chunk(4096);
    uint64_t total = 0;
    for (uint32_t got = 1; got != 0;) {
        if (!reader.Read(chunk.data(), static_cast<uint32_t>(chunk.size()), &got)) break;
        total += got;
    }
    if (total > reader.DataBytes() || total > size) std::abort();
    return 0;
}
