#pragma once

union SDL_Event;

namespace plat {
class InputDevices;
}

namespace plat::sdl {

// Turns an SDL event into device records (keys, relative motion, buttons, wheel, focus).
void TranslateInput(InputDevices& devices, const SDL_Event& event);
// Feeds the platform's SDL event pump to the devices while the SDL backend runs.
void AttachInput();
void DetachInput();

} // namespace plat::sdl
