#include "audio/SystemVolumes.h"

// Stand-in: built with the sound options. The machine's mixer volumes are left as they are.
void InitCdAndWaveVolumes() {}
// Stand-in: built with the sound options.
void RestoreCdAndWaveVolumes() {}
// Stand-in: built with the sound options.
void SetAuxVolume(int32_t) {}
// Stand-in: built with the sound options.
void SetWaveVolume(int32_t) {}
