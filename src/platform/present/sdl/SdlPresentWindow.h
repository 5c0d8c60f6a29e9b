#pragma once

struct SDL_Window;

namespace plat {
// The window the SDL presenter draws into; without one it opens its own.
void SetPresentWindow(SDL_Window* window);
} // namespace plat
