#pragma once
#include <functional>

struct SDL_Window;
union SDL_Event;

namespace plat::sdl {

// The one SDL window of the game (640 x 480 logical, title "Halvoren"), for the other SDL modules of
// the layer (display, presentation, input). Null before the platform is set up or in headless runs.
SDL_Window* GameSdlWindow();

// Every SDL event the pump takes passes each listener first, in the order they were added.
using EventListener = std::function<void(const SDL_Event& event)>;
int AddEventListener(EventListener listener); // returns a ticket for RemoveEventListener
void RemoveEventListener(int ticket);

bool CreateGameSdlWindow();
void DestroyGameSdlWindow();

} // namespace plat::sdl
