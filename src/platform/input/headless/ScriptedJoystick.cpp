/*
 * Answers the joystick calls from public fields: the stick is there only while m_present and
 * m_plugged are both true, and Read hands out m_state unscaled, so it must already be in the
 * game's units.
 */
#include "platform/input/headless/ScriptedJoystick.h"

namespace plat {

bool ScriptedJoystick::Open(JoystickInfo* info) {
    if (!m_present || !m_plugged) return false;
    info->name = "Headless stick";
    info->caps = kJoystickHasZ | kJoystickHasRudder | kJoystickHasU | kJoystickHasV | kJoystickHasHat;
    info->hats = 1;
    info->buttons = kButtons;
    info->forceFeedback = false;
    return true;
}

bool ScriptedJoystick::Read(JoystickState* state) {
    if (!m_present || !m_plugged) return false;
    *state = m_state;
    return true;
}

} // namespace plat
