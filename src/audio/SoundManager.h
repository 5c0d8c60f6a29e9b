#pragma once
#include <cstdint>

// The sound list and its channels.
class SoundManager {
public:
    void LoadGroup(int32_t group);
};
extern SoundManager gSoundManager;

void SoundInit();
void SoundShutdown();
