#pragma once
#include <memory>

#include "platform/present/Presenter.h"

struct SDL_Window;

namespace plat {
// The presenter of the SDL backend; null when SDL video cannot start.
std::unique_ptr<Presenter> MakeSdlPresenter();
// The window the SDL presenter draws into; without one it uses the game window, else opens its own.
void SetPresentWindow(SDL_Window* window);
} // namespace plat
