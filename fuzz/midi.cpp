// The MIDI file reader and converter over arbitrary bytes: a file is refused or converted, every
// buffer holds whole events of the kinds the stream plays, and a looping song never spins on nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/MidiSong.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz-midi-" + std::to_string(::getpid()) + ".mid";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    MidiSong song;
    if (!song.Open(path.c_str())) return 0;
    song.SetLoop(true);
    MidiStreamBuffer buffer;
    for (int call = 0; call < 64; ++call) {
        buffer.Clear();
        const MidiSong::Convert result = song.ConvertToBuffer(call == 0, buffer);
        if (buffer.bytesRecorded > kMidiBufferBytes || buffer.bytesRecorded % plat::kMidiEventBytes)
            std::abort();
        for (uint32_t at = 0; at < buffer.bytesRecorded; at += plat::kMidiEventBytes) {
            const uint8_t* p = buffer.data + at + 8;
            const uint32_t word = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
            const uint32_t kind = word & plat::kMidiEventKindMask;
            if (kind == plat::kMidiEventTempo && (word & plat::kMidiEventParamMask) == 0) std::abort();
            if (kind == plat::kMidiEventShort && ((word & 0xFF) < 0x80 || (word & 0xFF) > 0xEF)) std::abort();
            if (kind != plat::kMidiEventShort && kind != plat::kMidiEventTempo) std::abort();
        }
        if (result != MidiSong::Convert::Filled) break;
    }
    return 0;
}
