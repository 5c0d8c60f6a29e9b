#include "audio/SoundManager.h"

SoundManager gSoundManager;

// Stand-in: built with the sound manager. Every routine of this file: no sound device is opened yet, so the
// game runs silent.
void SoundManager::LoadGroup(int32_t) {}
void SoundInit() {}
void SoundShutdown() {}

void SoundManager::Play(int32_t row, float, float, float, int32_t, int32_t) {
    m_lastRow = row;
}

int32_t SoundManager::StartSpeech(int32_t r0, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    if (m_speechRunning) return 0;
    m_lastRow = r0;
    return 1;
}

void SoundManager::StopSpeech() {
    m_speechRunning = 0;
}

float SoundDistanceSq(const float*) {
    return 0.0f;
}
