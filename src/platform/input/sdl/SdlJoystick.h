#pragma once
#include <SDL.h>

#include <functional>

#include "platform/input/Joystick.h"

namespace plat::sdl {

// The first joystick SDL knows: through its game controller mapping when SDL has one (the left stick
// is x and y, the triggers together z, the right stick u and v, the pad's cross the hat, the buttons
// in the usual pad order), else as a plain joystick (axes in the order x, y, z, rudder, u, v, rx, ry).
class SdlJoystick : public JoystickSource {
public:
    ~SdlJoystick() override { Close(); }
    bool Open(JoystickInfo* info) override;
    void Close() override;
    bool Read(JoystickState* state) override;
    bool Reopen() override;

    // Told each state the game polls (the input recorder listens here).
    std::function<void(const JoystickState& state)> m_onRead;

private:
    bool OpenFirst(JoystickInfo* info);
    void CloseDevice();
    void ReadController(JoystickState* state) const;
    void ReadJoystick(JoystickState* state) const;

    SDL_GameController* m_controller = nullptr;
    SDL_Joystick* m_joystick = nullptr; // the controller's own when it is one
    bool m_startedSubsystem = false;
};

// The hat's direction bits as hundredths of a degree clockwise from forward.
uint32_t HatHundredths(uint8_t sdlHat);

} // namespace plat::sdl
