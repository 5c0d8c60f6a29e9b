#pragma once
#include <cstdint>
#include <vector>

#include "frame/GameHeap.h"

// The states of the disc player, as the CD device reports its mode.
enum CdState : int32_t {
    kCdNotReady = 524,
    kCdStopped = 525,
    kCdPlaying = 526,
    kCdPaused = 529,
};

constexpr int32_t kCdErrorTextSize = 300;

// The music of the game CD: opens the machine's CD audio device, scans the disc for playable audio
// tracks (longer than 6 seconds), keeps a play order of them (in disc order or shuffled) and plays
// one entry of it at a time, moving on, repeating or stopping when the device says a play has ended.
// The main thread and the CD watcher thread share it: every operation holds the one CD lock.
class CdAudio {
public:
    CdAudio();
    ~CdAudio();
    GAME_HEAP_OPERATORS

    // The device id, or 0 when there is no usable CD audio device.
    uint32_t Open();
    void Close();
    // The number of playable tracks; 0 with no disc or none playable; kCdPlaying while playing.
    int32_t ScanTracks();
    void MakeSequentialOrder();
    void MakeShuffledOrder();
    // The track numbers 1 to the playable count, whatever the disc's tracks are.
    void MakeCountedOrder();
    // Plays entry `index` of the order (outside the order, the current entry): 0 on success or
    // when no disc is ready, else the device's error.
    uint32_t PlayTrack(int32_t index);
    uint32_t Stop();
    // The device's notice that a play ended: 0 for another device's, else 1.
    int32_t OnNotify(uintptr_t flags, intptr_t device);
    int32_t GetIndex();
    // The track number of the current entry; -1 when there is none.
    int32_t CurrentTrack();
    void UpdateMode();
    // The player's play modes: the two flags, then (with playable tracks) a fresh order in disc
    // order or shuffled, from its first entry; then play. A counted order numbers the tracks from 1
    // in place of the disc order.
    void ChoosePlayMode(int32_t continuous, int32_t random, bool countedOrder = false);
    // One entry up (direction 1) or down the order, stopping at its ends; then play.
    void StepEntry(int32_t direction);

    int32_t m_state = kCdNotReady;
    uint32_t m_position = 0;
    int32_t m_continuous = 0;
    int32_t m_random = 0;
    uint32_t m_device = 0;
    int32_t m_open = 0;
    uint32_t m_canEject = 0;
    int32_t m_lastError = 0;
    char m_errorText[kCdErrorTextSize] = {};
    int32_t m_paused = 0;
    int32_t m_index = -1;
    int32_t m_trackCount = 0;
    // Entry t (the 1-based track number) is 1 when track t is playable. Ordinary heap blocks: the
    // watcher thread makes them as well.
    std::vector<uint8_t> m_playable;
    std::vector<uint8_t> m_order;
    int32_t m_playableCount = 0;

private:
    void RecordError(uint32_t error);
    void ReadMode();
    // An order for the tracks found by the last scan: shuffled when the random flag is set.
    void RebuildOrder();
};

extern CdAudio* gCdAudio;

// Creates the player, opens the device, scans the disc and plays entry `startIndex` of the disc's
// order; 0 when the device or the disc fails (the player stays, waiting for a disc).
int32_t CdAudioInit(int32_t startIndex);
void CdAudioShutdown();
// The watcher: every 500 ms, while the player is not ready, it looks for a disc and starts play.
void StartCdShuffleThread();
void StopCdShuffleThread();
