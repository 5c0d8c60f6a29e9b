#include "audio/CdAudio.h"

CdAudio* gCdAudio = nullptr;

void CdAudio::OnNotify(uintptr_t, intptr_t) {}
void CdAudio::PlayTrack(int32_t) {}
// Nothing plays CD music yet, so there is never a player to stop.
void CdAudioShutdown() {}
