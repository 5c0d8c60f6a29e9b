#pragma once
#include <cstdint>

// The sound list and its channels.
// Stand-in: built with the sound manager. Only what its callers read so far; no sound list yet.
class SoundManager {
public:
    void LoadGroup(int32_t group);
    void Play(int32_t row, float distanceSq, float volume, float pitch, int32_t flags, int32_t force);
    // 0 (and nothing happens) while another speech queue runs.
    int32_t StartSpeech(int32_t r0, int32_t r1 = -1, int32_t r2 = -1, int32_t r3 = -1, int32_t r4 = -1,
                        int32_t r5 = -1, int32_t r6 = -1, int32_t r7 = -1);
    void StopSpeech();

    int32_t m_lastRow = -1;
    int32_t m_speechRunning = 0;
};
extern SoundManager gSoundManager;

void SoundInit();
void SoundShutdown();
// Squared horizontal distance from the point to the current camera.
float SoundDistanceSq(const float* point);
