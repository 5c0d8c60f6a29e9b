#pragma once
#include <cstdint>

#include "frame/GameHeap.h"

namespace plat {
class Mixer;
class SoundBuffer;
} // namespace plat

class SoundManager;
struct SoundListEntry;

// A loaded row of the sound list: its samples in one static buffer per channel, the later channels
// duplicates of the first, so one sound can be heard several times at once.
class SoundEntry {
public:
    GAME_HEAP_OPERATORS

    // Reads "sound\<name>.wav" from the pack and makes the row's channels. Null when the file is
    // missing or bad, or a buffer cannot be made: such a row stays unloaded and silent.
    static SoundEntry* Load(const SoundListEntry& row, SoundManager* manager, plat::Mixer* device);
    ~SoundEntry(); // releases the buffers

    // 1 for a sound heard everywhere; otherwise the share of the range left at the squared distance,
    // and 0 once it is no more than half.
    float Attenuation(float distanceSq) const;
    // The first idle channel; when all play, the one furthest on (the later one on a tie), stopped
    // and rewound.
    int32_t TakeChannel();
    // Volume in hundredths of a dB; a frequency factor of 0 plays at the sample's own rate.
    void PlayOn(int32_t channel, int32_t volumeDb100, float frequencyFactor, int32_t playFlags);
    void StopChannel(int32_t channel);
    void StopAll();
    void SetChannelVolume(int32_t channel, int32_t volumeDb100);
    void SetChannelFrequency(int32_t channel, uint32_t hz);
    bool IsPlaying(int32_t channel) const;
    // Seconds of the sample left after the channel's play cursor; 0 when it is idle.
    float TimeLeft(int32_t channel) const;
    // The whole sample in seconds.
    float Length() const;
    bool HasChannel(int32_t channel) const { return channel >= 0 && channel < m_channelCount; }

    uint32_t m_dataBytes = 0;
    int32_t m_channelCount = 0;
    plat::SoundBuffer** m_channels = nullptr;
    uint32_t m_baseFrequency = 0;
    SoundManager* m_manager = nullptr;
    float m_rangeSq = 0.0f;

private:
    SoundEntry() = default;
    // Seconds that a number of sample bytes lasts; every sound is taken as mono.
    float Seconds(uint32_t bytes) const;

    plat::Mixer* m_device = nullptr;
    uint64_t m_deviceSerial = 0;
};
