#pragma once
#include <cstdint>

class AnimatedPicture;

// The controls every menu screen shares, built once per stay in the front end (before the first
// menu and again after every mission) and kept until the front end is left.
void BuildSharedControls();
void DestroySharedControls();
// The turning gear of the menus' lower right corner, null while the shared controls are not built.
AnimatedPicture* SharedGear();

constexpr int32_t kShellSoundGroup = 1;
