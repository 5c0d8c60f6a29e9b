/*
 * Turns a folder of numbered track files into a disc and plays its audio tracks through the mixer,
 * with one worker thread for each play. Starting a sound flags earlier players to stop, erases
 * those that have finished and gives the new thread its own list of files. That thread keeps a
 * short queue of decoded sound ahead of the listener and announces the end by elapsed time, not by
 * running out of samples. The stop and done flags carry the signals between the drive and each
 * thread.
 */
#include "platform/cdaudio/FolderCdDrive.h"

#include <cctype>
#include <chrono>
#include <dirent.h>
#include <map>
#include <strings.h>
#include <thread>

#include "platform/audio/Mixer.h"
#include "platform/audio/StreamVoice.h"
#include "platform/cdaudio/TrackDecoder.h"
#include "platform/clock/Clock.h"

namespace plat {

namespace {

constexpr uint32_t kHighestTrack = 99;
constexpr uint32_t kRingMs = 1000;
constexpr uint32_t kAheadMs = 300;
constexpr uint32_t kFeedChunk = 1024;
constexpr auto kFeedPause = std::chrono::milliseconds(10);

// The track number of "trackNN.ext" with a known audio extension, else 0.
uint32_t TrackNumber(const std::string& name) {
    // The length test keeps the reads at 5 and 6 and the substr(7) below in range. "Track07.OGG"
    // gives 7; "track7.ogg" gives 0, because its second digit is a dot.
    if (name.size() < 8 || strncasecmp(name.c_str(), "track", 5) != 0) return 0;
    if (!isdigit(static_cast<unsigned char>(name[5])) || !isdigit(static_cast<unsigned char>(name[6])))
        return 0;
    const std::string ext = name.substr(7);
    if (strcasecmp(ext.c_str(), ".wav") != 0 && strcasecmp(ext.c_str(), ".ogg") != 0 &&
        strcasecmp(ext.c_str(), ".flac") != 0)
        return 0;
    const uint32_t n = static_cast<uint32_t>((name[5] - '0') * 10 + (name[6] - '0'));
    return n >= 1 && n <= kHighestTrack ? n : 0;
}

std::string gGameCdFolder;

} // namespace

void SetGameCdFolder(const std::string& folder) {
    gGameCdFolder = folder;
}

const std::string& GameCdFolder() {
    return gGameCdFolder;
}

bool ReadCdFolder(const std::string& folder, const std::string& label, CdDisc* disc) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    std::map<uint32_t, std::string> files; // the first name in sorted order wins a number
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const uint32_t n = TrackNumber(name);
        // readdir promises no order, so the comparison decides: "track02.flac" beats "track02.wav"
        // whichever is met first.
        if (n && (!files.count(n) || name < files[n])) files[n] = name;
    }
    closedir(dir);
    if (files.empty()) return false;
    CdDisc read;
    read.label = label;
    read.folder = folder;
    // The map's last key is the highest number. With only tracks 2 and 5 present the disc gets
    // five entries, and 1, 3 and 4 keep audio = false.
    read.tracks.resize(files.rbegin()->first);
    for (const auto& [n, name] : files) {
        CdTrack& track = read.tracks[n - 1];
        track.file = folder + "/" + name;
        if (!TrackDecoder::ProbeLength(track.file, &track.lengthMs)) return false;
        track.audio = true;
    }
    *disc = std::move(read);
    return true;
}

FolderCdDrive::~FolderCdDrive() {
    for (auto& player : m_players) player->stop = true;
    m_players.clear(); // each joins its thread
}

void FolderCdDrive::ReapFinished() {
    // Erasing a player joins its thread, so only those already done are taken; the rest stay for a
    // later start.
    for (auto it = m_players.begin(); it != m_players.end();) it = (*it)->done ? m_players.erase(it) : it + 1;
}

void FolderCdDrive::StartSound(const CdDisc& disc, uint32_t from, uint32_t to, uint64_t serial,
                               uint32_t durationMs) {
    StopSound();
    ReapFinished();
    std::vector<std::string> files;
    for (uint32_t t = from; t < to; ++t)
        if (disc.tracks[t - 1].audio) files.push_back(disc.tracks[t - 1].file);
    auto player = std::make_unique<Player>();
    Player* p = player.get();
    // The lambda copies the file list, and p stays valid when the vector grows because the Player
    // itself never moves.
    player->thread = Thread([this, p, files, serial, durationMs] { Feed(p, files, serial, durationMs); });
    m_players.push_back(std::move(player));
}

void FolderCdDrive::StopSound() {
    // Only told to stop: the drive's lock may be held here, which the player may be waiting for.
    for (auto& player : m_players) player->stop = true;
}

void FolderCdDrive::Feed(Player* player, std::vector<std::string> files, uint64_t serial,
                         uint32_t durationMs) {
    Mixer* mixer = AudioDevice();
    StreamVoice voice;
    const uint32_t rate = mixer ? mixer->OutputRate() : 0;
    if (mixer && voice.Open(mixer, rate, 2, kRingMs, MixGroup::Music, "cd")) voice.Play();
    TrackDecoder decoder;
    size_t next = 0;
    // Without a mixer or an open voice nothing is decoded, yet the loop below still times the play
    // and announces its end.
    bool decoding = voice.IsOpen();
    std::vector<int16_t> chunk(kFeedChunk * 2);
    const uint32_t start = NowMs();
    while (!player->stop) {
        if (NowMs() - start >= durationMs) {
            // The end is the drive's to announce; a busy lock is tried again, never waited on.
            if (TryPlayEnded(serial)) break;
        }
        // At a rate of 48000 this tops the queue up to about 14400 frames, so a 1024-frame chunk
        // still fits in the one-second voice.
        while (decoding && voice.Queued() < rate * kAheadMs / 1000) {
            uint32_t got = decoder.Read(chunk.data(), kFeedChunk);
            if (got == 0) {
                // A read of 0 means the current file has ended or none is open yet. A file that
                // fails to open is skipped.
                if (next < files.size() && decoder.Open(files[next++], rate)) continue;
                if (next < files.size()) continue;
                decoding = false;
                break;
            }
            voice.Write(chunk.data(), got);
        }
        std::this_thread::sleep_for(kFeedPause);
    }
    voice.Stop();
    voice.Close();
    player->done = true;
}

} // namespace plat
