/*
 * Keeps the one SDL window and the list of event listeners in file-level variables, which the
 * other functions here share. Creating a window that exists or destroying one that does not
 * changes nothing. Tickets count up from 1 and are not handed out again, so a ticket removes just
 * its own listener.
 */
#include "platform/window/sdl/SdlWindow.h"

#include <SDL.h>
#include <utility>
#include <vector>

namespace plat::sdl {

static SDL_Window* gWindow = nullptr;
static std::vector<std::pair<int, EventListener>> gListeners;
static int gNextTicket = 1;

SDL_Window* GameSdlWindow() {
    return gWindow;
}

int AddEventListener(EventListener listener) {
    gListeners.emplace_back(gNextTicket, std::move(listener));
    return gNextTicket++;
}

void RemoveEventListener(int ticket) {
    std::erase_if(gListeners, [ticket](const auto& l) { return l.first == ticket; });
}

void NotifyListeners(const SDL_Event& event) {
    // A listener may add or remove listeners; walk a copy.
    auto listeners = gListeners;
    // A listener removed during this walk still gets the event, and one added during it waits for
    // the next.
    for (auto& [ticket, listener] : listeners) listener(event);
}

bool CreateGameSdlWindow() {
    if (gWindow) return true;
    gWindow = SDL_CreateWindow("Halvoren", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!gWindow) return false;
    // Typed characters reach the backend as SDL_TEXTINPUT events, which come only while text input
    // is on.
    SDL_StartTextInput();
    return true;
}

void DestroyGameSdlWindow() {
    if (!gWindow) return;
    SDL_StopTextInput();
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
}

} // namespace plat::sdl
