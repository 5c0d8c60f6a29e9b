/*
 * Reads and sets the mixer's music and effects levels, keeping each within range.
 * InitCdAndWaveVolumes has to run before the CD functions have any effect: it notes which volumes
 * exist and saves their levels, and RestoreCdAndWaveVolumes puts these back through the setters.
 * The device is asked for anew on each call, so a missing one reads as 0 and ignores a set.
 */
#include "audio/SystemVolumes.h"

#include "platform/audio/Mixer.h"
#include "platform/cdaudio/CdDrive.h"

namespace {

// The machine's CD line and wave-out volumes are the mixer's music and effects levels.
bool gAuxFound = false;
bool gWaveFound = false;
uint16_t gSavedAux = plat::kMixLevelFull;
uint16_t gSavedWave = plat::kMixLevelFull;

// Limits before narrowing, as a bare cast to 16 bits would turn 65536 into 0.
uint16_t ClampVolume(int32_t volume) {
    return static_cast<uint16_t>(volume < 0                     ? 0
                                 : volume > plat::kMixLevelFull ? plat::kMixLevelFull
                                                                : volume);
}

} // namespace

int32_t InitCdAndWaveVolumes() {
    plat::Mixer* mixer = plat::AudioDevice();
    gAuxFound = mixer && plat::CdAudioDrive();
    gWaveFound = mixer != nullptr;
    if (gAuxFound) gSavedAux = mixer->GroupLevel(plat::MixGroup::Music);
    if (gWaveFound) gSavedWave = mixer->GroupLevel(plat::MixGroup::Effects);
    return gAuxFound ? 1 : 0;
}

void RestoreCdAndWaveVolumes() {
    // Until the start-up call has found a volume its flag is false, so the default full level is
    // not written over it.
    if (gAuxFound) SetAuxVolume(gSavedAux);
    if (gWaveFound) SetWaveVolume(gSavedWave);
}

int32_t GetWaveVolume() {
    plat::Mixer* mixer = plat::AudioDevice();
    return mixer ? mixer->GroupLevel(plat::MixGroup::Effects) : 0;
}

void SetWaveVolume(int32_t volume) {
    if (plat::Mixer* mixer = plat::AudioDevice())
        mixer->SetGroupLevel(plat::MixGroup::Effects, ClampVolume(volume));
}

int32_t GetAuxVolume() {
    plat::Mixer* mixer = plat::AudioDevice();
    return gAuxFound && mixer ? mixer->GroupLevel(plat::MixGroup::Music) : 0;
}

void SetAuxVolume(int32_t volume) {
    plat::Mixer* mixer = plat::AudioDevice();
    if (gAuxFound && mixer) mixer->SetGroupLevel(plat::MixGroup::Music, ClampVolume(volume));
}
