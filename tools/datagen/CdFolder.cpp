/*
 * Synthesises the sample disc's audio tracks as WAVE files, then reads the folder back through the
 * CD reader to check it. The track range and length constants drive both halves, so changing them
 * alters what is written and what is expected together. Writing has to come before verifying.
 */
#include "CdFolder.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "PackWriter.h"
#include "platform/cdaudio/FolderCdDrive.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRate = 8000;
constexpr uint32_t kFirstAudioTrack = 2;
constexpr uint32_t kLastAudioTrack = 6;
constexpr uint32_t kTrackMs = 7500; // just playable: a track must last more than 6 seconds
constexpr double kPi = 3.14159265358979323846;

// A mono 8-bit WAVE of a slow arpeggio, each track in its own key.
std::vector<uint8_t> TrackWave(uint32_t track) {
    const uint32_t n = kRate * kTrackMs / 1000;
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size covers what follows it: 36 bytes of headers, the samples and a pad byte when n
    // is odd. Here n is 8000 * 7500 / 1000 = 60000, so there is no pad and the size is 60036.
    PackWriter::Put32(out, 36 + n + (n & 1));
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    PackWriter::Put32(out, 16);
    // PCM, mono, 8 bits, low bytes first. The byte rate equals the sample rate because a sample is
    // one byte; only two bytes of the rate are stored, so it must stay below 65536.
    const uint8_t format[16] = {1, 0, 1, 0, kRate & 0xFF, kRate >> 8, 0, 0, kRate & 0xFF, kRate >> 8, 0, 0,
                                1, 0, 8, 0};
    out.insert(out.end(), format, format + 16);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    PackWriter::Put32(out, n);
    const double root = 110.0 * std::pow(2.0, track / 12.0);
    const double steps[4] = {1.0, 1.25, 1.5, 2.0};
    for (uint32_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double pitch = root * steps[(i / (kRate / 2)) % 4];
        out.push_back(static_cast<uint8_t>(std::lround(128.0 + 60.0 * std::sin(2 * kPi * pitch * t))));
    }
    if (n & 1) out.push_back(0x80);
    return out;
}

} // namespace

bool WriteCdFolder(const fs::path& out) {
    const fs::path cd = out / "cd";
    fs::create_directories(cd);
    for (uint32_t track = kFirstAudioTrack; track <= kLastAudioTrack; ++track) {
        char name[16];
        std::snprintf(name, sizeof name, "track%02u.wav", track);
        const std::vector<uint8_t> bytes = TrackWave(track);
        FILE* f = std::fopen((cd / name).c_str(), "wb");
        if (!f) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Closing is tested first so a short write still closes the file, and buffered data that
        // fails to flush counts as failure.
        if (std::fclose(f) != 0 || !written) return false;
    }
    return true;
}

bool VerifyCdFolder(const fs::path& out) {
    plat::CdDisc disc;
    if (!plat::ReadCdFolder((out / "cd").string(), "Halvoren", &disc) ||
        disc.tracks.size() != kLastAudioTrack) {
        std::fprintf(stderr, "datagen: the CD folder does not read as a disc\n");
        return false;
    }
    for (uint32_t t = 1; t <= kLastAudioTrack; ++t) {
        const plat::CdTrack& track = disc.tracks[t - 1];
        const bool audio = t >= kFirstAudioTrack;
        // Lengths from 7450 to 7550 ms pass.
        if (track.audio != audio ||
            (audio && (track.lengthMs + 50 < kTrackMs || track.lengthMs > kTrackMs + 50))) {
            std::fprintf(stderr, "datagen: CD track %u does not read back\n", t);
            return false;
        }
    }
    return true;
}
