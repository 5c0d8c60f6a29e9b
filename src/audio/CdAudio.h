#pragma once
#include <cstdint>

// CD music of the game CD.
// Stand-in: built with the CD audio. Only the two calls the window procedure makes so far.
class CdAudio {
public:
    void OnNotify(uintptr_t flags, intptr_t device);
    void PlayTrack(int32_t track);
};
extern CdAudio* gCdAudio;

void CdAudioShutdown();
