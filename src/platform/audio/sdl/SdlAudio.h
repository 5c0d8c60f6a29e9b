#pragma once

namespace plat {

// Opens the default sound device and plays the mixer on SDL's audio thread. False (and no device
// installed) when SDL has no sound output; the game then runs silent.
bool StartSdlAudio();
void StopSdlAudio();

} // namespace plat
