#include "audio/SoundManager.h"

SoundManager gSoundManager;

// No sound device is opened yet: the game runs silent.
void SoundManager::LoadGroup(int32_t) {}
void SoundInit() {}
void SoundShutdown() {}
