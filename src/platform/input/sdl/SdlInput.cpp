/*
 * Sorts SDL events into calls on the input devices, and hooks that translation into the window
 * code's event listeners. Attaching and detaching may each be repeated without effect, because the
 * listener's id doubles as the attached flag.
 */
#include "platform/input/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/input/InputDevices.h"
#include "platform/input/sdl/SdlKeyCodes.h"
#include "platform/window/sdl/SdlWindow.h"

namespace plat::sdl {

// The id needed to remove the listener again; 0 means none is attached.
static int gListener = 0;

void TranslateInput(InputDevices& devices, const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) break; // held keys give one record each way, not one per repeat
        devices.KeyChanged(DikOfScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        // The system cursor stands still in relative mode: the deltas move the game's cursor.
        if (SDL_GetRelativeMouseMode())
            devices.MouseMoved(e.motion.xrel, e.motion.yrel);
        else
            devices.MouseMotion(e.motion.xrel, e.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL numbers the right button 3, so the devices' indices 0 and 1 are given by hand. Other
        // buttons produce no record.
        if (e.button.button == SDL_BUTTON_LEFT)
            devices.MouseButton(0, e.type == SDL_MOUSEBUTTONDOWN);
        else if (e.button.button == SDL_BUTTON_RIGHT)
            devices.MouseButton(1, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        // One wheel step counts as 120, so two steps the other way arrive as -240.
        devices.MouseWheel(e.wheel.y * 120);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) devices.FocusLost();
        break;
    default:
        break;
    }
}

void AttachInput() {
    if (gListener) return;
    gListener = AddEventListener([](const SDL_Event& e) { TranslateInput(InputDevices::Get(), e); });
}

void DetachInput() {
    if (!gListener) return;
    RemoveEventListener(gListener);
    gListener = 0;
}

} // namespace plat::sdl
