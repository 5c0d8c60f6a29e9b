#pragma once
#include <cstdint>

// The sounds the controls make, by their rows in the sound list. The sound manager installs its own
// when sound starts; until then the controls are silent.
class ControlSounds {
public:
    virtual ~ControlSounds() = default;
    virtual void Play(int32_t) {}
    // A looping sound at a volume and a pitch factor, forced onto a channel; the channel it took.
    virtual int32_t PlayLooping(int32_t, float, float) { return 0; }
    virtual void SetPitch(int32_t, float, int32_t) {}
    virtual void Stop(int32_t, int32_t) {}
};

// Null puts the silent ones back.
void SetControlSounds(ControlSounds* sounds);
