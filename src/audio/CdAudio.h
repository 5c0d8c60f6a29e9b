#pragma once
#include <cstdint>

// CD music of the game CD.
class CdAudio {
public:
    void OnNotify(uintptr_t flags, intptr_t device);
    void PlayTrack(int32_t track);
};
extern CdAudio* gCdAudio;

void CdAudioShutdown();
