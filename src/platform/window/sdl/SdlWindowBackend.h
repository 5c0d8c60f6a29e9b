#pragma once
#include "platform/window/Window.h"

union SDL_Event;

namespace plat::sdl {

// Turns SDL events into the game window's messages. The close button and the system's quit request
// become Alt+F4, so one path closes the front end (and ends a mission with its own exit code).
class SdlWindowBackend : public WindowBackend {
public:
    void Pump(GameWindowQueue& queue) override;
    void Wait(GameWindowQueue& queue, uint32_t timeoutMs) override;
    void WarpCursor(int32_t x, int32_t y) override;
    void SetCursorVisible(bool visible) override;
    void OnRefusedRequest(WindowRequest request) override;
    void Activate() override;

    void Translate(GameWindowQueue& queue, const SDL_Event& event);
};

// Windows virtual-key code of an SDL key, and whether it sits on the extended block; 0 when none.
int32_t VirtualKeyOf(int32_t sdlKey, bool& extended);
// A key message's lParam for one press: repeat count 1, the PC scan code of the SDL scan code in bits
// 16-23 and the extended bit (24) as VirtualKeyOf gave it.
intptr_t KeyParam(int32_t sdlScancode, bool extended);

} // namespace plat::sdl
