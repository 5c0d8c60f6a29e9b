#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "platform/cdaudio/CdDrive.h"
#include "platform/clock/Thread.h"

namespace plat {

// Reads a folder as a game CD: "trackNN.wav", ".ogg" or ".flac" are its audio tracks, a number below
// the highest without such a file is a data track, and every other file is the disc's data. False
// when the folder holds no track at all or a track file that is not audio.
bool ReadCdFolder(const std::string& folder, const std::string& label, CdDisc* disc);

// The folder the window's backend puts into its drive as the game CD when it starts; empty: none.
void SetGameCdFolder(const std::string& folder);
const std::string& GameCdFolder();

// The drive of a machine with a window: it plays the track files of the disc through the mixer's
// music line, a worker thread decoding ahead of what is heard.
class FolderCdDrive : public CdDrive {
public:
    ~FolderCdDrive() override;

protected:
    void StartSound(const CdDisc& disc, uint32_t from, uint32_t to, uint64_t serial,
                    uint32_t durationMs) override;
    void StopSound() override;

private:
    struct Player {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        Thread thread;
    };
    void Feed(Player* player, std::vector<std::string> files, uint64_t serial, uint32_t durationMs);
    void ReapFinished();

    std::vector<std::unique_ptr<Player>> m_players; // the current one last
};

} // namespace plat
