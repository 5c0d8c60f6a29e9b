#include "audio/CdAudio.h"

CdAudio* gCdAudio = nullptr;

// Stand-in: built with the CD audio. The three routines below: nothing plays CD music yet, so there is
// never a player to stop.
void CdAudio::OnNotify(uintptr_t, intptr_t) {}
void CdAudio::PlayTrack(int32_t) {}
void CdAudioShutdown() {}
