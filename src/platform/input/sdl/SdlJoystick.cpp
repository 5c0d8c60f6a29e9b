/*
 * Presents SDL's device number 0 as the game's joystick, in the game's units. Opening decides
 * between two paths: with a controller mapping m_controller is set and reads go through the
 * mapping, otherwise only m_joystick is set and raw axes are taken in order. After a failed read
 * the caller uses Reopen, which keeps the SDL subsystem running and replaces only the device.
 * Close also stops the subsystem, but only if this object started it.
 */
#include "platform/input/sdl/SdlJoystick.h"

#include <iterator>

namespace plat::sdl {

namespace {

constexpr int32_t kPlainAxes = 8; // x, y, z, rudder, u, v, rx, ry
constexpr int32_t kStateButtons = 128;

// The pad's buttons in the order a pad's driver numbers them.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,
    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

// SDL sets one bit for each direction, so a diagonal is two bits together: up with left gives
// 31500. Anything that is not one of the eight directions, such as up with down, counts as
// centred.
uint32_t HatHundredths(uint8_t hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return kHatCentred;
    }
}

bool SdlJoystick::Open(JoystickInfo* info) {
    Close();
    // The game takes the stick only while its window has the input (it acquires and lets go on focus
    // changes), so SDL need not hold back the stick's movement when the window has no keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A subsystem that is already running belongs to someone else. The flag stays false then, so
    // that Close does not shut it down under its other users.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
        m_startedSubsystem = true;
    }
    if (OpenFirst(info)) return true;
    // Gives back the subsystem if it was started just above, so a failed open leaves nothing
    // running.
    Close();
    return false;
}

void SdlJoystick::Close() {
    CloseDevice();
    if (m_startedSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_startedSubsystem = false;
}

// A controller owns its joystick, so closing the controller is enough and closing both would
// release the joystick twice. Clearing both pointers lets this run again harmlessly, as it does
// when Open or the destructor follows a Close.
void SdlJoystick::CloseDevice() {
    if (m_controller)
        SDL_GameControllerClose(m_controller);
    else if (m_joystick)
        SDL_JoystickClose(m_joystick);
    m_controller = nullptr;
    m_joystick = nullptr;
}

bool SdlJoystick::OpenFirst(JoystickInfo* info) {
    // Lets SDL notice devices plugged in or removed since the last update, before they are
    // counted.
    SDL_JoystickUpdate();
    if (SDL_NumJoysticks() < 1) return false;
    if (SDL_IsGameController(0)) {
        m_controller = SDL_GameControllerOpen(0);
        m_joystick = m_controller ? SDL_GameControllerGetJoystick(m_controller) : nullptr;
    }
    // Reached without a mapping or when the controller would not open. With m_controller null,
    // reading and closing both take the plain joystick path.
    if (!m_joystick) {
        m_controller = nullptr;
        m_joystick = SDL_JoystickOpen(0);
    }
    if (!m_joystick) return false;
    // Reopen passes null: the device is open by now, and the description the caller got from Open
    // is left as it was.
    if (!info) return true;

    const char* name = m_controller ? SDL_GameControllerName(m_controller) : SDL_JoystickName(m_joystick);
    info->name = name ? name : "joystick";
    info->caps = 0;
    info->forceFeedback = false;
    if (m_controller) {
        auto has = [this](SDL_GameControllerAxis a) {
            return SDL_GameControllerHasAxis(m_controller, a) == SDL_TRUE;
        };
        if (has(SDL_CONTROLLER_AXIS_TRIGGERLEFT) || has(SDL_CONTROLLER_AXIS_TRIGGERRIGHT))
            info->caps |= kJoystickHasZ;
        if (has(SDL_CONTROLLER_AXIS_RIGHTX)) info->caps |= kJoystickHasU;
        if (has(SDL_CONTROLLER_AXIS_RIGHTY)) info->caps |= kJoystickHasV;
        info->hats = 0;
        for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                       SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT})
            if (SDL_GameControllerHasButton(m_controller, b)) info->hats = 1;
        // This is the highest button present plus one, not a count, because ReadController stores
        // each button at its place in kPadButtons. A pad whose last known button is the guide
        // button, at index 10, reports 11 even if an earlier one is missing.
        info->buttons = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kPadButtons)); ++i)
            if (SDL_GameControllerHasButton(m_controller, kPadButtons[i])) info->buttons = i + 1;
    } else {
        const int32_t axes = SDL_JoystickNumAxes(m_joystick);
        const uint32_t bits[] = {0, 0, kJoystickHasZ, kJoystickHasRudder, kJoystickHasU, kJoystickHasV};
        // Every stick is taken to have x and y, and rx and ry have no capability bit, so only axes
        // 2 to 5 add one. A stick with four axes gets z and rudder, 0x3.
        for (int32_t i = 2; i < axes && i < 6; ++i) info->caps |= bits[i];
        info->hats = Clamp(SDL_JoystickNumHats(m_joystick), 0, 4);
        info->buttons = Clamp(SDL_JoystickNumButtons(m_joystick), 0, kStateButtons);
    }
    if (info->hats > 0) info->caps |= kJoystickHasHat;
    return true;
}

// False when the subsystem is not running, as after a failed Open that had to start it; this never
// starts it itself.
bool SdlJoystick::Reopen() {
    if (!m_startedSubsystem && !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    SDL_JoystickUpdate();
    if (m_joystick && SDL_JoystickGetAttached(m_joystick)) return true;
    // Plugged in again (or another stick in its place): the first device the system has now.
    CloseDevice();
    return OpenFirst(nullptr);
}

// On failure the caller's state is left untouched. On success it is reset first, so axes the
// device lacks read 0 and missing hats read centred, and m_onRead sees it only once it is
// complete.
bool SdlJoystick::Read(JoystickState* state) {
    if (!m_joystick) return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(m_joystick)) return false;
    *state = JoystickState{};
    if (m_controller)
        ReadController(state);
    else
        ReadJoystick(state);
    if (m_onRead) m_onRead(*state);
    return true;
}

void SdlJoystick::ReadController(JoystickState* s) const {
    auto axis = [this](SDL_GameControllerAxis a) {
        return static_cast<int32_t>(SDL_GameControllerGetAxis(m_controller, a));
    };
    // SDL's axes run from -32768 to 32767, and the largest product here, 32767 * 10000, fits in 32
    // bits. A pad leaves rx, ry and rz at 0.
    s->x = ScaleJoystickAxis(axis(SDL_CONTROLLER_AXIS_LEFTX), kJoystickAxisRange);
    s->y = ScaleJoystickAxis(axis(SDL_CONTROLLER_AXIS_LEFTY), kJoystickAxisRange);
    // The two triggers share z as a pad's driver reports them: one pulls it up, the other down.
    s->z = ScaleJoystickAxis(
        Clamp(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) - axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), -32767, 32767),
        kJoystickAxisRange);
    s->sliders[0] = ScaleJoystickAxis(axis(SDL_CONTROLLER_AXIS_RIGHTX), kJoystickSliderRange[0]);
    s->sliders[1] = ScaleJoystickAxis(axis(SDL_CONTROLLER_AXIS_RIGHTY), kJoystickSliderRange[1]);
    auto down = [this](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(m_controller, b) != 0;
    };
    // The four buttons of the cross are gathered into SDL's hat bits so that both kinds of device
    // share HatHundredths. Three held at once match no direction and read as centred.
    uint8_t hat = SDL_HAT_CENTERED;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
    if (down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
    s->hats[0] = HatHundredths(hat);
    for (size_t i = 0; i < std::size(kPadButtons); ++i) s->buttons[i] = down(kPadButtons[i]) ? 0x80 : 0;
}

void SdlJoystick::ReadJoystick(JoystickState* s) const {
    // The order here is the device's axis order, so the fourth axis lands in rz and not in rx.
    // Entries 4 and 5 are the sliders and must stay in step with the range choice below: at full
    // deflection they give 512 and 256.
    int32_t* axes[kPlainAxes] = {&s->x, &s->y, &s->z, &s->rz, &s->sliders[0], &s->sliders[1], &s->rx, &s->ry};
    // SDL reports a failed count as a negative number, which becomes 0 here; axes past the eighth
    // are ignored.
    const int32_t count = Clamp(SDL_JoystickNumAxes(m_joystick), 0, kPlainAxes);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t range =
            i == 4 ? kJoystickSliderRange[0] : (i == 5 ? kJoystickSliderRange[1] : kJoystickAxisRange);
        *axes[i] = ScaleJoystickAxis(SDL_JoystickGetAxis(m_joystick, i), range);
    }
    const int32_t hats = Clamp(SDL_JoystickNumHats(m_joystick), 0, 4);
    for (int32_t i = 0; i < hats; ++i) s->hats[i] = HatHundredths(SDL_JoystickGetHat(m_joystick, i));
    const int32_t buttons = Clamp(SDL_JoystickNumButtons(m_joystick), 0, kStateButtons);
    for (int32_t i = 0; i < buttons; ++i) s->buttons[i] = SDL_JoystickGetButton(m_joystick, i) ? 0x80 : 0;
}

} // namespace plat::sdl
