/*
 * Builds a four-track MIDI song and two one-channel wave files in memory, byte by byte, writes
 * them under the output folder and reads them back. Each track is gathered by a TrackWriter, which
 * can put the chunk's length in front only once the track is finished; the song is a header
 * followed by those chunks. The waves are computed sample by sample and wrapped in a RIFF header
 * by WaveFile. No input files are used and the noise has a fixed seed. The check needs the files
 * written first and points the shared file system root at the output folder while it runs.
 */
#include "MusicFiles.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "PackWriter.h"
#include "audio/MidiSong.h"
#include "audio/WaveReader.h"
#include "platform/fs/GameFs.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kDivision = 96;       // ticks a quarter note
constexpr uint32_t kTempoStart = 500000; // 120 beats a minute
constexpr uint32_t kTempoLater = 400000; // 150 from the third bar on
// 8 * 96 = 768 ticks, two bars of four quarter notes. It must not exceed the song's 1536 ticks,
// since MakeSongBytes subtracts it from them without a sign.
constexpr uint32_t kTempoChangeTick = 8 * kDivision;
constexpr uint32_t kBars = 4;
constexpr double kPi = 3.14159265358979323846;

// MIDI numbers go high byte first: 500000 in three bytes becomes 07 A1 20.
void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// MIDI's variable-length number: seven bits a byte, highest group first, the top bit set on all
// but the last. 768 is 6 * 128 + 0, so it becomes 86 00. The value must stay below 2^28 to fit the
// four bytes.
void PutLength(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    int n = 0;
    // Tested at the end so that 0 still gives one byte; a delta time may not be left out.
    do {
        bytes[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n > 1) out.push_back(bytes[--n] | 0x80);
    out.push_back(bytes[0]);
}

// A track's events, written with running status wherever the status repeats.
class TrackWriter {
public:
    // Writes one channel message, leaving the status out when it equals the last one. A negative b
    // means the message has a single data byte, as a program change does.
    void Channel(uint32_t delta, uint8_t status, uint8_t a, int b = -1) {
        PutLength(m_bytes, delta);
        if (status != m_running) m_bytes.push_back(status);
        m_running = status;
        m_bytes.push_back(a);
        if (b >= 0) m_bytes.push_back(static_cast<uint8_t>(b));
    }
    // The tempo is in microseconds a quarter note, in three bytes.
    void Tempo(uint32_t delta, uint32_t tempo) {
        PutLength(m_bytes, delta);
        m_bytes.insert(m_bytes.end(), {0xFF, 0x51, 0x03});
        PutBig(m_bytes, tempo, 3);
        // A meta event ends running status, so the next channel message has to write its status
        // again.
        m_running = 0;
    }
    void Name(const char* text) {
        PutLength(m_bytes, 0);
        m_bytes.insert(m_bytes.end(), {0xFF, 0x03});
        const std::string s(text);
        PutLength(m_bytes, static_cast<uint32_t>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        m_running = 0;
    }
    // Call it once and last: it adds the end-of-track event to the gathered bytes before wrapping
    // them.
    std::vector<uint8_t> Finish(uint32_t delta) {
        PutLength(m_bytes, delta);
        m_bytes.insert(m_bytes.end(), {0xFF, 0x2F, 0x00});
        std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
        // Counts the events alone, without the eight bytes of chunk name and length.
        PutBig(chunk, static_cast<uint32_t>(m_bytes.size()), 4);
        chunk.insert(chunk.end(), m_bytes.begin(), m_bytes.end());
        return chunk;
    }

private:
    std::vector<uint8_t> m_bytes;
    // 0 is no channel status, so the first channel message writes its own.
    uint8_t m_running = 0;
};

// Notes held for `length` ticks each, one after another, on one channel; note-off as note-on with
// velocity 0, so the whole line runs on one status byte.
std::vector<uint8_t> NoteTrack(const char* name, uint8_t channel, uint8_t program, uint8_t volume,
                               const std::vector<uint8_t>& notes, uint32_t length, uint8_t velocity) {
    TrackWriter t;
    t.Name(name);
    // Instrument and volume (controller 7) are set at tick 0, ahead of the first note.
    t.Channel(0, 0xC0 | channel, program);
    t.Channel(0, 0xB0 | channel, 7, volume);
    const uint8_t on = 0x90 | channel;
    // The list is played once a bar, so its notes must fill one: 8 notes of 48 ticks or 4 of 96
    // both make 384.
    for (uint32_t bar = 0; bar < kBars; ++bar)
        for (uint8_t note : notes) {
            // No delay: a note starts on the very tick the one before it ends.
            t.Channel(0, on, note, velocity);
            t.Channel(length, on, note, 0);
        }
    return t.Finish(0);
}

std::vector<uint8_t> WaveFile(uint32_t rate, uint16_t bits, const std::vector<uint8_t>& samples) {
    const uint16_t align = bits / 8;
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The 36 bytes are what follows this field before the samples: "WAVE" 4, the format chunk 8 +
    // 16, the data chunk's head 8.
    PackWriter::Put32(out, static_cast<uint32_t>(36 + samples.size() + (samples.size() & 1)));
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    PackWriter::Put32(out, 16);
    // Format 1 (plain PCM) and one channel, each a 16-bit number, low byte first.
    out.insert(out.end(), {1, 0, 1, 0});
    PackWriter::Put32(out, rate);
    PackWriter::Put32(out, rate * align);
    out.insert(out.end(), {static_cast<uint8_t>(align), 0, static_cast<uint8_t>(bits), 0});
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    PackWriter::Put32(out, static_cast<uint32_t>(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    // RIFF chunks start on even offsets; the pad byte counts in the RIFF size but not in the data
    // size.
    if (samples.size() & 1) out.push_back(0);
    return out;
}

// Five seconds of a slow chord that swells and fades, 16-bit at 22,050 Hz: far more than a second,
// so it streams.
std::vector<uint8_t> BackgroundWave() {
    constexpr uint32_t kRate = 22050;
    constexpr uint32_t kSeconds = 5;
    std::vector<uint8_t> samples;
    for (uint32_t i = 0; i < kRate * kSeconds; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Runs from 0 up to 1 at 2.5 seconds and back to 0, so the wave starts and ends in
        // silence.
        const double swell = 0.5 - 0.5 * std::cos(2 * kPi * t / kSeconds);
        const double v = swell * (std::sin(2 * kPi * 220 * t) + 0.6 * std::sin(2 * kPi * 277.2 * t) +
                                  0.4 * std::sin(2 * kPi * 329.6 * t));
        // The three sines add up to at most 2.0, so the peak stays within 18000 and fits 16 bits.
        const int16_t s = static_cast<int16_t>(std::lround(9000.0 * v));
        samples.push_back(static_cast<uint8_t>(s & 0xFF));
        samples.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return WaveFile(kRate, 16, samples);
}

// Half a second of fading noise, 8-bit at 11,025 Hz: small enough for a static buffer.
std::vector<uint8_t> ExplosionWave() {
    constexpr uint32_t kRate = 11025;
    std::vector<uint8_t> samples;
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < kRate / 2; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double fade = 1.0 - static_cast<double>(i) / (kRate / 2);
        const int noise = static_cast<int>((seed >> 16) & 0xFF) - 128;
        // 8-bit samples are unsigned with silence at 128. Scaled noise lies between -102 and 102,
        // so the sum stays within 26 to 230.
        samples.push_back(static_cast<uint8_t>(128 + std::lround(noise * fade * 0.8)));
    }
    return WaveFile(kRate, 8, samples);
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close counts too, as it may be the
    // flush that fails.
    return std::fclose(f) == 0 && written;
}

} // namespace

std::vector<uint8_t> MakeSongBytes() {
    std::vector<uint8_t> song = {'M', 'T', 'h', 'd'};
    PutBig(song, 6, 4);
    PutBig(song, 1, 2); // format 1: tracks play together
    // The track count, which must match the array below.
    PutBig(song, 4, 2);
    PutBig(song, kDivision, 2);
    TrackWriter tempo;
    tempo.Name("rize");
    tempo.Tempo(0, kTempoStart);
    tempo.Tempo(kTempoChangeTick, kTempoLater);
    const uint32_t songTicks = kBars * 4 * kDivision;
    // Channels count from 0, so the drums' 9 is General MIDI's percussion channel. The tempo track
    // ends 1536 - 768 = 768 ticks after its last change, level with the others.
    const std::vector<uint8_t> tracks[4] = {
        tempo.Finish(songTicks - kTempoChangeTick),
        NoteTrack("melody", 0, 0, 100, {60, 64, 67, 72, 67, 64, 62, 59}, kDivision / 2, 96),
        NoteTrack("bass", 1, 33, 90, {36, 43, 41, 43}, kDivision, 100),
        NoteTrack("drums", 9, 0, 80, {36, 42, 38, 42, 36, 36, 38, 42}, kDivision / 2, 90),
    };
    for (const std::vector<uint8_t>& t : tracks) song.insert(song.end(), t.begin(), t.end());
    return song;
}

bool WriteMusicFiles(const fs::path& out) {
    return WriteFile(out / "MIDI" / "rizedeve.mid", MakeSongBytes()) &&
           WriteFile(out / "media" / "audio" / "Background.wav", BackgroundWave()) &&
           WriteFile(out / "media" / "audio" / "Explosion.wav", ExplosionWave());
}

bool VerifyMusicFiles(const fs::path& out) {
    const std::string keepRoot = plat::Fs().Root();
    plat::Fs().SetRoot(out.string());
    bool ok = true;
    MidiSong song;
    uint32_t events = 0;
    if (!song.Open("MIDI\\rizedeve.mid")) {
        ok = false;
    } else {
        MidiStreamBuffer buffer;
        // Only the first call passes true. Whatever is not Filled ends the loop, and of those only
        // Done is a success.
        for (bool first = true;; first = false) {
            buffer.Clear();
            const MidiSong::Convert result = song.ConvertToBuffer(first, buffer);
            if (result != MidiSong::Convert::Filled) {
                ok = ok && result == MidiSong::Convert::Done;
                break;
            }
            events += buffer.bytesRecorded / plat::kMidiEventBytes;
        }
        // The playing tracks hold 64 + 32 + 64 = 160 note events, so a song cut well short fails
        // here.
        ok = ok && events > 100;
    }
    WaveReader reader;
    for (const char* name : {"media\\audio\\Background.wav", "media\\audio\\Explosion.wav"}) {
        const auto format = reader.Open(name);
        ok = ok && format && format->Bytes() == 18 && reader.StartData();
        // More than 65000 bytes and more than a second of sound: the background has 220500 bytes
        // at 44100 a second, the explosion only 5512 in all. The background must pass this test
        // and the explosion must fail it.
        const bool streams =
            format && reader.DataBytes() > 65000 && format->format.avgBytesPerSec < reader.DataBytes();
        ok = ok && streams == (std::string(name).find("Background") != std::string::npos);
        reader.Close();
    }
    plat::Fs().SetRoot(keepRoot);
    if (!ok) std::fprintf(stderr, "datagen: the music and wave files do not read back\n");
    return ok;
}
