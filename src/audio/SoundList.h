#pragma once
#include <cstdint>

// One row of the sound list: the sample is the pack entry "sound\<name>.wav".
struct SoundListEntry {
    const char* name;
    uint32_t channels; // how many copies may sound at once
    float range;       // audible range in world units; 0: not positional
    uint32_t group;
};

enum SoundGroup : int32_t {
    kSoundGroupGame = 0,     // effects, loaded at start-up
    kSoundGroupFrontEnd = 1, // interface sounds, while the menus exist
    kSoundGroupTraining = 2, // training speech, for levels that ask for it
};

constexpr int32_t kSoundRows = 276;
constexpr int32_t kNoSound = -1;
// Rows the game names by their purpose.
constexpr int32_t kSoundPause = 127;
constexpr int32_t kSoundNotAvailable = 142;
constexpr int32_t kSoundShellCancel = 146;

extern const SoundListEntry gSoundList[kSoundRows];
