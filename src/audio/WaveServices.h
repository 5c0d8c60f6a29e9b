#pragma once
#include <cstdint>

class WaveObject;

// The front-end wave services: wave files from disk in sound buffers of their own, long ones streamed
// through rings that window timer 4 refills every 300 ms on the main thread. They carry two named
// waves, "Background" and "Explosion". Nothing in the game starts them; only their stream list
// exists from the start to the end of the run.

constexpr uintptr_t kWaveTimerId = 4;
constexpr uint32_t kWaveTimerMs = 300;

int32_t StartWaveServices();
void StopWaveServices();
int32_t SetWaveServicesState(int32_t value);
bool WaveServicesRunning();

// The stream list, newest first: the streaming objects the timer refills.
void AddToStreamList(WaveObject* wave);
void RemoveFromStreamList(WaveObject* wave);
// One refill pass over the stream list (the timer's work).
void RefillWaveStreams();

int32_t StartFrontEndWaves();
void StopFrontEndWaves();
void PlayBackgroundWave();
void StopBackgroundWave();
int32_t ResumeBackgroundWave(int32_t flag);
// The loaded wave of that name ("Background", "Explosion"), else null.
WaveObject* FrontEndWave(const char* name);
