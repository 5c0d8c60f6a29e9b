#pragma once
#include "platform/input/Joystick.h"

namespace plat {

// The headless backend's joystick: there when a test or the timeline says so, a stick with x, y, z,
// a rudder, u and v, one hat and 32 buttons, in whatever state it was last given.
class ScriptedJoystick : public JoystickSource {
public:
    static constexpr int32_t kButtons = 32;

    bool Open(JoystickInfo* info) override;
    void Close() override {}
    bool Read(JoystickState* state) override;
    bool Reopen() override { return m_present && m_plugged; }

    bool m_present = false;
    bool m_plugged = true; // false: reads fail as an unplugged stick's do
    JoystickState m_state;
};

} // namespace plat
