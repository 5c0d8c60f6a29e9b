/*
 * Turns joystick readings into actions for the current game mode. UpdateDirectInputStick moves the
 * last reading to gStickPrevious, stores the new one in gStickState, neutralises a jammed one and
 * calls the handler for gGameMode. The handlers share that pair: comparing the two gives press and
 * release edges, while the current one gives the axis amounts. Scaled axes go to the turret
 * controls when driving or manning a tower, and move a camera, marker or pointer in the other
 * modes.
 */
#include <cstdlib>

#include "frame/Display.h"
#include "frame/SineTable.h"
#include "sides/HumanPlayer.h"
#include "tank/CameraSet.h"
#include "tank/Hud.h"
#include "tank/HudSetUp.h"
#include "tank/KeyMap.h"
#include "tank/PointerInput.h"
#include "tank/PointerPosition.h"
#include "tank/Wraith.h"
#include "world/TurretControl.h"

namespace {

// The sliders of a stick with both u and v pushed this far mean a device that reports nothing
// useful: its axes are taken as still and the sliders as resting.
constexpr int32_t kSliderJam[2] = {454, 226};
constexpr float kAxisScale = 0.0001f;    // stick units to control magnitudes, with the sensitivity
constexpr float kHatToAngle = 5.688889f; // degrees to angle units (2048 / 360)
constexpr int32_t kCameraStep = 100;
constexpr int32_t kPitchLowest = -398, kPitchHighest = 227;

// Both sliders are required, because the jam test and SliderAxes read the two together.
bool HasSliders() {
    constexpr uint32_t both = plat::kJoystickHasU | plat::kJoystickHasV;
    return (gJoystickInfo.caps & both) == both;
}

bool HasHat() {
    return (gJoystickInfo.caps & plat::kJoystickHasHat) != 0;
}

// DirectInput reports a centred hat as -1, but some drivers give 65535, so only the low word is
// compared.
bool Centred(uint32_t hat) {
    return (hat & 0xFFFF) == 0xFFFF;
}

// The hat's direction in angle units.
int32_t HatAngle(uint32_t hat) {
    // The hat reports hundredths of a degree: 9000 is 90 degrees, which becomes 512 units, a
    // quarter turn.
    return static_cast<int32_t>(static_cast<float>(hat) * 0.01f * kHatToAngle);
}

// gStickButtons maps a function to a button number; a number outside the range, such as a negative
// one, counts as not held. The high bit of a button's byte means down.
bool ButtonDown(const plat::JoystickState& s, int32_t function) {
    const int32_t button = gStickButtons[function];
    return button >= 0 && button < kStickButtonCount && (s.buttons[button] & 0x80) != 0;
}
bool Pressed(int32_t function) {
    return ButtonDown(gStickState, function) && !ButtonDown(gStickPrevious, function);
}
bool Released(int32_t function) {
    return !ButtonDown(gStickState, function) && ButtonDown(gStickPrevious, function);
}

bool Beyond(int32_t axis) {
    return axis > kStickDeadZone || axis < -kStickDeadZone;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The sliders' travel from rest, as the gun's and the turret's turns.
void SliderAxes(int32_t* du, int32_t* dv) {
    *du = gStickState.sliders[0] - gStickRestingSliders[0];
    *dv = gStickState.sliders[1] - gStickRestingSliders[1];
}

// The buttons that call in and build, shared by driving and the tower view.
void CallInButtons() {
    if (Pressed(kStickTargetSearch)) DoSideCommandAction(kActionAutoCallIn);
    if (Pressed(kStickOverheadMap)) DoSideCommandAction(kActionOverheadMap);
    for (int32_t i = 0; i < 4; ++i)
        if (Pressed(kStickFirstBuilding + i)) CallBuildingByAction(kActionSoldierBuilding + i);
    if (Pressed(kStickPowerBuilding)) CallBuildingByAction(kActionPowerBuilding);
    if (Pressed(kStickKsatBuilding)) CallBuildingByAction(kActionKsatBuilding);
}

void DriveWithStick() {
    TurretControl* w = LocalWraithControls();
    if (!w) return;
    const plat::JoystickState& s = gStickState;
    const float a = static_cast<float>(s.x) * gMouseSensitivity * kAxisScale;
    const float b = static_cast<float>(s.y) * gMouseSensitivity * kAxisScale;
    // Mode 0 strafes and drives with the stick, mode 1 turns and looks; with another value the
    // stick's x and y do nothing here. Releases go out only on the reading that returns to the
    // dead zone, not on each one after it.
    if (gStickMode == 0) {
        if (s.x > kStickDeadZone)
            w->PressStrafeRight(a);
        else if (s.x < -kStickDeadZone)
            w->PressStrafeLeft(-a);
        else if (Beyond(gStickPrevious.x))
            w->ReleaseStrafeRight(), w->ReleaseStrafeLeft();
        if (s.y > kStickDeadZone)
            w->PressBack(b);
        else if (s.y < -kStickDeadZone)
            w->PressForward(-b);
        else if (Beyond(gStickPrevious.y))
            w->ReleaseForward(), w->ReleaseBack();
    } else if (gStickMode == 1) {
        if (s.x > kStickDeadZone)
            w->PressTurnRight(a);
        else if (s.x < -kStickDeadZone)
            w->PressTurnLeft(-a);
        else if (Beyond(gStickPrevious.x))
            w->ReleaseTurnRight(), w->ReleaseTurnLeft();
        if (s.y > kStickDeadZone)
            w->PressLookUp(b);
        else if (s.y < -kStickDeadZone)
            w->PressLookDown(-b);
        else if (Beyond(gStickPrevious.y))
            w->ReleaseLookUp(), w->ReleaseLookDown();
    }

    if (HasHat()) {
        if (Centred(s.hats[0])) {
            if (!Centred(gStickPrevious.hats[0])) {
                w->ReleaseStrafeRight(), w->ReleaseStrafeLeft();
                w->ReleaseForward(), w->ReleaseBack();
            }
        } else {
            // Angle 0 is straight ahead: its cosine drives forward and its sine strafes. At 512
            // units the push is all to the right.
            const int32_t h = HatAngle(s.hats[0]);
            const float px = SinOf(h) * gMouseSensitivity;
            const float py = CosOf(h) * gMouseSensitivity;
            if (px > 0.0f)
                w->PressStrafeRight(px);
            else if (px < 0.0f)
                w->PressStrafeLeft(-px);
            else
                w->ReleaseStrafeRight(), w->ReleaseStrafeLeft();
            if (py > 0.0f)
                w->PressForward(py);
            else if (py < 0.0f)
                w->PressBack(-py);
            else
                w->ReleaseForward(), w->ReleaseBack();
        }
    }

    if (HasSliders()) {
        int32_t du, dv;
        SliderAxes(&du, &dv);
        // The sliders' distance from rest is added on each reading, so a slider held off rest
        // keeps turning.
        const int32_t gun = gInvertMouse ? dv : -dv;
        HumanPlayer* side = LocalHumanSide();
        auto* wraith = side ? dynamic_cast<Wraith*>(side->m_wraith) : nullptr;
        // With the turret locked, the sideways slider goes to axis 1 instead of the second value
        // of AddAxes23.
        if (wraith && (wraith->m_wraithFlags & kWraithTurretLocked)) {
            w->AddAxis1(-du);
            w->AddAxes23(gun, 0);
        } else {
            w->AddAxes23(gun, -du);
        }
    }

    // Commands go out on the edges only, so holding the button does not repeat them.
    if (Pressed(kStickFire1)) {
        w->IssueCommand(kWraithFire1On);
        StartStickFireEffect(0);
    } else if (Released(kStickFire1)) {
        w->IssueCommand(kWraithFire1Off);
        StopStickFireEffect();
    }
    if (Pressed(kStickFire2)) {
        w->IssueCommand(kWraithFire2On);
        StartStickFireEffect(1);
    } else if (Released(kStickFire2)) {
        w->IssueCommand(kWraithFire2Off);
        StopStickFireEffect();
    }
    if (Pressed(kStickNextPrimary)) w->IssueCommand(kWraithNextPrimary);
    if (Pressed(kStickPreviousPrimary)) w->IssueCommand(kWraithPreviousPrimary);
    if (Pressed(kStickNextSecondary)) w->IssueCommand(kWraithNextSecondary);
    if (Pressed(kStickPreviousSecondary)) w->IssueCommand(kWraithPreviousSecondary);
    CallInButtons();
}

void TowerViewStick() {
    TurretControl* t = MannedTowerControls();
    if (!t) return;
    const plat::JoystickState& s = gStickState;
    const float g = static_cast<float>(s.y) * gMouseSensitivity * kAxisScale;
    const float h = static_cast<float>(s.x) * gMouseSensitivity * kAxisScale;
    // Unlike driving, a centred stick sends its releases on each reading here.
    if (s.x > kStickDeadZone)
        t->PressExtraPlus(std::abs(h));
    else if (s.x < -kStickDeadZone)
        t->PressExtraMinus(std::abs(h));
    else
        t->ReleaseExtraPlus(), t->ReleaseExtraMinus();
    if (s.y > kStickDeadZone)
        t->PressLookUp(std::abs(g));
    else if (s.y < -kStickDeadZone)
        t->PressLookDown(std::abs(g));
    else
        t->ReleaseLookUp(), t->ReleaseLookDown();
    if (HasSliders()) {
        int32_t du, dv;
        SliderAxes(&du, &dv);
        t->AddAxes23(gInvertMouse ? dv : -dv, -du);
    }
    // Either button fires, and firing stops only once both are up. Press 1, press 2, let go of 1:
    // still firing; letting go of 2 sends the off command.
    if (Pressed(kStickFire1) || Pressed(kStickFire2))
        t->IssueCommand(kTowerFireOn);
    else if (!ButtonDown(gStickState, kStickFire1) && !ButtonDown(gStickState, kStickFire2) &&
             (ButtonDown(gStickPrevious, kStickFire1) || ButtonDown(gStickPrevious, kStickFire2)))
        t->IssueCommand(kTowerFireOff);
    CallInButtons();
}

// The revive prompt: the stick looks round, the first fire button revives.
void DeathScreenStick() {
    const plat::JoystickState& s = gStickState;
    if (CameraView* camera = gCurrentCamera) {
        // No dead zone applies, but one reading turns the view by at most 100 units. The pitch is
        // limited before it is narrowed to 16 bits.
        if (s.y != 0) {
            const int32_t pitch = camera->m_pitch + Clamp(-s.y, -kCameraStep, kCameraStep);
            camera->m_pitch = static_cast<int16_t>(Clamp(pitch, kPitchLowest, kPitchHighest));
        }
        // The mask wraps the yaw to 0..2047: 2000 + 100 becomes 52, and 50 - 100 becomes 1998.
        if (s.x != 0)
            camera->m_yaw =
                static_cast<int16_t>((camera->m_yaw + Clamp(-s.x, -kCameraStep, kCameraStep)) & 0x7ff);
    }
    if (Pressed(kStickFire1)) ReviveByChoice();
    for (uint8_t& b : gStickPrevious.buttons) b = 0x80;
}

// The hat and the stick move a marker or a cursor; faster the further they are pushed.
void MoveByStick(void (*moveX)(int32_t), void (*moveY)(int32_t)) {
    const plat::JoystickState& s = gStickState;
    if (HasHat() && !Centred(s.hats[0])) {
        const int32_t h = HatAngle(s.hats[0]);
        const float px = SinOf(h) * gMouseSensitivity;
        // Negated because screen y grows downwards while the hat's forward is up.
        const float py = -CosOf(h) * gMouseSensitivity;
        moveX(static_cast<int32_t>(6.0f * px * std::abs(px)));
        moveY(static_cast<int32_t>(6.0f * py * std::abs(py)));
    }
    // Multiplying by the absolute value squares the push but keeps its sign. A scaled push of 0.5
    // gives 2.5, cut to 2 steps; below about 0.32 the result is cut to 0, which serves as a dead
    // zone. This movement comes on top of the hat's.
    const float ex = static_cast<float>(s.x) * gMouseSensitivity * kAxisScale;
    const float ey = static_cast<float>(s.y) * gMouseSensitivity * kAxisScale;
    moveX(static_cast<int32_t>(10.0f * ex * std::abs(ex)));
    moveY(static_cast<int32_t>(10.0f * ey * std::abs(ey)));
}

void PowerScreenStick() {
    MoveByStick(MovePowerMarkerX, MovePowerMarkerY);
    // The shares are worked out again on each reading while the button is held, but applied only
    // on a fresh press of the second.
    if (ButtonDown(gStickState, kStickFire1)) ComputePowerShares();
    if (Pressed(kStickFire2)) ApplyPowerScreen();
}

void MapStick() {
    // The pointer stays on the screen: the last valid place is the size less one.
    MoveByStick([](int32_t d) { gPointerX = Clamp(gPointerX + d, 0, gScreenWidth - 1); },
                [](int32_t d) { gPointerY = Clamp(gPointerY + d, 0, gScreenHeight - 1); });
    if (Pressed(kStickFire1))
        MapPointerPress(false);
    else if (Released(kStickFire1))
        MapPointerRelease();
    if (Pressed(kStickFire2) || Pressed(kStickOverheadMap)) ReturnToTank(kMapLeave);
}

} // namespace

void UpdateDirectInputStick() {
    plat::JoystickState next;
    // A failed read asks for the device again and leaves both stored readings alone, so the next
    // good one is compared with the last good one.
    if (plat::InputDevices::Get().ReadJoystick(&next) != plat::ReadResult::Ok) {
        AcquireInputDevice(kDeviceJoystick);
        return;
    }
    gStickPrevious = gStickState;
    gStickState = next;
    // Both sliders must be past their limits. The repair is made in the stored state, so the next
    // reading is also compared with the neutral values.
    if (HasSliders() && std::abs(gStickState.sliders[0]) > kSliderJam[0] &&
        std::abs(gStickState.sliders[1]) > kSliderJam[1]) {
        gStickState.x = gStickState.y = gStickState.z = gStickState.rz = 0;
        for (int32_t i = 0; i < 2; ++i) gStickState.sliders[i] = gStickRestingSliders[i];
    }
    // The readings were stored before this choice, so a button already held when the mode changes
    // does not count as newly pressed.
    switch (gGameMode) {
    case kModeDriving:
        DriveWithStick();
        break;
    case kModeTowerView:
        TowerViewStick();
        break;
    case kModeWraithDestroyed:
        DeathScreenStick();
        break;
    case kModePowerScreen:
        PowerScreenStick();
        break;
    case kModeOverheadMap:
        MapStick();
        break;
    default:
        break;
    }
}
