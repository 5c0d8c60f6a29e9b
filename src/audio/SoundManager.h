#pragma once
#include <cstdint>

#include "audio/SoundList.h"

namespace plat {
class Mixer;
}
class SoundEntry;

constexpr int32_t kSoundPlayLoop = 1; // play flag: the sound goes round until stopped
constexpr int32_t kSpeechPlaces = 8;
// A speech row hands over to the next this long before its end.
constexpr float kSpeechOverlapSeconds = 0.15f;

// Plays every sound of the game by its row in the sound list, loads and frees the rows by group,
// and runs the queue of spoken messages. Only the game's main thread uses it.
class SoundManager {
public:
    SoundManager();
    // Takes the platform's sound device; without one the manager stays disabled and silent.
    void Open(plat::Mixer* device);
    // Frees every row and lets go of the device.
    void Close();

    void LoadGroup(int32_t group);
    void FreeGroup(int32_t group);
    // Distance fading, the channel choice and the start; the channel taken is left in m_lastChannel.
    void Play(int32_t row, float distanceSq, float volume, float frequencyFactor, int32_t playFlags,
              int32_t force);
    void SetVolume(int32_t row, float volume, int32_t channel);
    // A looping sound's channel follows its source: the row's attenuation at that squared distance.
    void SetVolumeAt(int32_t row, float distanceSq, int32_t channel);
    void SetPitch(int32_t row, float factor, int32_t channel);
    void Stop(int32_t row, int32_t channel);
    int32_t IsPlaying(int32_t row, int32_t channel);
    void StopAll();
    // 1 when the queue was idle and now runs; 0 when one runs already or sound is disabled.
    int32_t StartSpeech(int32_t r0, int32_t r1 = kNoSound, int32_t r2 = kNoSound, int32_t r3 = kNoSound,
                        int32_t r4 = kNoSound, int32_t r5 = kNoSound, int32_t r6 = kNoSound,
                        int32_t r7 = kNoSound);
    // Every tick: the next message starts when the current one has less than the overlap left.
    void UpdateSpeech();
    void StopSpeech();
    float SpeechTimeLeft(int32_t row, int32_t channel);
    void SetMasterVolume(float volume);
    bool SpeechRunning() const { return m_speech[0] != kNoSound; }
    // The loaded row, else null.
    SoundEntry* Entry(int32_t row) const;

    int32_t m_lastChannel = 0;
    int32_t m_speechChannel = 0;
    float m_masterVolume = 1.0f;
    SoundEntry* m_entries[kSoundRowsMost] = {};
    plat::Mixer* m_device = nullptr;
    uint64_t m_deviceSerial = 0;
    const char* m_typeTag = "WAV";
    int32_t m_enabled = 0;
    int16_t m_speech[kSpeechPlaces + 1];

private:
    // Plays the first queued row once at the master volume and its own rate.
    void StartSpeechRow();
};
extern SoundManager gSoundManager;

// Opens the platform's sound device and gives the controls their sounds.
void SoundInit();
void SoundShutdown();
// The row's length in seconds; 0 when it is not loaded or sound is disabled.
float GetSoundLength(int32_t row);
// Squared horizontal distance from the point to the eye of the view in use; 0 when there is none.
float SoundDistanceSq(const float* point);
// Hundredths of a decibel for a linear volume: 1 is full, 0 silence, truncated toward zero.
int32_t VolumeToDb100(float volume);
