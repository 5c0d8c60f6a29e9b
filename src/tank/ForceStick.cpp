/*
 * Reads the stick's position once per call and turns it into steering, camera, pointer and button
 * input for the mode in gGameMode. UpdateForceStick moves the last button word into
 * gPreviousButtons, stores the new one in gButtons and hands the deflection from gStickRest to one
 * mode handler. The handlers compare the two words through TurnedOn and TurnedOff, so a button
 * change shows on a single pass. Deflections are tested anew on each pass and act for as long as
 * the stick is held over.
 */
#include <algorithm>
#include <cstdlib>

#include "frame/Display.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/IForceKit.h"
#include "tank/PointerInput.h"
#include "tank/PointerPosition.h"
#include "world/TurretControl.h"

// The force-feedback stick steers by game mode, once a pass, from its position record: its
// deflection from the resting position and its button bits.

namespace {

// The limit itself still counts as rest: a deflection of 5 does nothing, 6 acts.
constexpr int32_t kDeadZone = 5;
constexpr float kFullDeflection = 0.01f; // |d| x this reaches 1 at 100 units
constexpr float kDriveScale = 1.5f;
constexpr int32_t kCameraStep = 100;
constexpr int32_t kPitchLowest = -398, kPitchHighest = 227;

// Button bits of the stick.
constexpr int32_t kBitsStrafeRight = 0x2200;
constexpr int32_t kBitsStrafeLeft = 0x8800;
constexpr int32_t kBitsForward = 0x1100;
constexpr int32_t kBitsBack = 0x4400;
constexpr int32_t kBitsFire1 = 0x21;
constexpr int32_t kBitsFire2 = 0x06;
constexpr int32_t kBitNextPrimary = 0x08;
constexpr int32_t kBitNextSecondary = 0x10;
constexpr int32_t kBitsTowerFire = 0x27;
constexpr int32_t kBitPress = 0x1;
constexpr int32_t kBitShift = 0x2;
constexpr int32_t kBitCloseMap = 0x4;

int32_t gButtons = 0, gPreviousButtons = 0;

// A mask of several bits acts as one button. With 0x21, going from 0x01 to 0x21 is no new press,
// and falling back to 0x20 is no release; TurnedOff waits until both bits are up.
bool TurnedOn(int32_t bits) {
    return (gButtons & bits) && !(gPreviousButtons & bits);
}
bool TurnedOff(int32_t bits) {
    return !(gButtons & bits) && (gPreviousButtons & bits);
}
bool Beyond(int32_t d) {
    return d > kDeadZone || d < -kDeadZone;
}
// The sign is dropped, so the caller must choose the direction: -50 gives 0.5, and 100 or more
// gives 1.
float Share(int32_t d) {
    return std::min(static_cast<float>(std::abs(d)) * kFullDeflection, 1.0f);
}
// A deflection scaled by how far it goes: small pushes move little, full ones move by the whole.
int32_t Eased(int32_t d) {
    // The sign survives here and the fraction is cut toward zero: 50 gives 25, -150 gives -150,
    // and 6, just past the dead zone, gives 0.36 and so 0.
    return static_cast<int32_t>(static_cast<float>(d) * Share(d));
}

// Calls one of the two methods on the pass where the group changes and neither while it stays held
// or up. A button has no travel, so the press goes in at full strength.
void PressOrRelease(TurretControl* w, int32_t bits, void (TurretControl::*press)(float),
                    void (TurretControl::*release)()) {
    if (TurnedOn(bits))
        (w->*press)(1.0f);
    else if (TurnedOff(bits))
        (w->*release)();
}

void DriveWithForceStick(int32_t dx, int32_t dy) {
    TurretControl* w = LocalWraithControls();
    if (!w) return;
    // Strengths are unsigned because the sign of the deflection picks the method below: 50 units
    // give 0.75, 100 or more give 1.5. Each pass presses again, so the strength follows the stick.
    const float my = kDriveScale * Share(dy);
    const float mx = kDriveScale * Share(dx);
    if (dy > kDeadZone)
        w->PressLookUp(my);
    else if (dy < -kDeadZone)
        w->PressLookDown(my);
    else
        w->ReleaseLookUp(), w->ReleaseLookDown();
    // Inside the dead zone both directions are let go, since the code doesn't remember which one
    // was pressed.
    if (dx > kDeadZone)
        w->PressTurnRight(mx);
    else if (dx < -kDeadZone)
        w->PressTurnLeft(mx);
    else
        w->ReleaseTurnRight(), w->ReleaseTurnLeft();
    PressOrRelease(w, kBitsStrafeRight, &TurretControl::PressStrafeRight, &TurretControl::ReleaseStrafeRight);
    PressOrRelease(w, kBitsStrafeLeft, &TurretControl::PressStrafeLeft, &TurretControl::ReleaseStrafeLeft);
    PressOrRelease(w, kBitsForward, &TurretControl::PressForward, &TurretControl::ReleaseForward);
    PressOrRelease(w, kBitsBack, &TurretControl::PressBack, &TurretControl::ReleaseBack);
    if (TurnedOn(kBitsFire1)) w->IssueCommand(kWraithFire1On);
    if (TurnedOff(kBitsFire1)) w->IssueCommand(kWraithFire1Off);
    if (TurnedOn(kBitsFire2)) w->IssueCommand(kWraithFire2On);
    if (TurnedOff(kBitsFire2)) w->IssueCommand(kWraithFire2Off);
    if (TurnedOn(kBitNextPrimary)) w->IssueCommand(kWraithNextPrimary);
    if (TurnedOn(kBitNextSecondary)) w->IssueCommand(kWraithNextSecondary);
}

void TowerViewForceStick(int32_t dx, int32_t dy) {
    TurretControl* t = MannedTowerControls();
    if (!t) return;
    // Vertical deflection goes in first and horizontal second, both negated: a dx of 50 arrives as
    // -25.
    t->AddAxes23(Beyond(dy) ? -Eased(dy) : 0, Beyond(dx) ? -Eased(dx) : 0);
    if (TurnedOn(kBitsTowerFire)) t->IssueCommand(kTowerFireOn);
    if (TurnedOff(kBitsTowerFire)) t->IssueCommand(kTowerFireOff);
}

void DeathScreenForceStick(int32_t dx, int32_t dy) {
    if (CameraView* camera = gCurrentCamera) {
        if (Beyond(dy)) {
            // The step is held to 100 per pass and the sum is worked out in 32 bits, then limited
            // before it is narrowed. A pitch of 200 with dy at -60 would reach 260 and stops at
            // 227.
            const int32_t pitch = camera->m_pitch + std::clamp(-dy, -kCameraStep, kCameraStep);
            camera->m_pitch = static_cast<int16_t>(std::clamp(pitch, kPitchLowest, kPitchHighest));
        }
        // Yaw wraps where pitch stops: the mask keeps it in 0 to 2047, so yaw 30 with dx at 50
        // becomes -20 and is stored as 2028.
        if (Beyond(dx))
            camera->m_yaw =
                static_cast<int16_t>((camera->m_yaw + std::clamp(-dx, -kCameraStep, kCameraStep)) & 0x7ff);
    }
    if (gButtons) ReviveByChoice();
    // One press revives once: the press counts again only after the stick reports it anew.
    gButtons = 0;
}

void PowerScreenForceStick(int32_t dx, int32_t dy) {
    if (Beyond(dx)) MovePowerMarkerX(dx);
    if (Beyond(dy)) MovePowerMarkerY(dy);
    // This tests the held state, not the change, so the shares follow the marker while the button
    // stays down.
    if (gButtons & kBitPress) ComputePowerShares();
}

void MapForceStick(int32_t dx, int32_t dy) {
    // The pointer stays on the screen's pixels, 0 to width - 1, however far the stick pushes.
    if (Beyond(dx)) gPointerX = std::clamp(gPointerX + Eased(dx), 0, gScreenWidth - 1);
    if (Beyond(dy)) gPointerY = std::clamp(gPointerY + Eased(dy), 0, gScreenHeight - 1);
    // The shift bit counts only at the moment of the press; changing it later in the hold has no
    // effect here.
    if (TurnedOn(kBitPress))
        MapPointerPress((gButtons & kBitShift) != 0);
    else if (TurnedOff(kBitPress))
        MapPointerRelease();
    if (TurnedOn(kBitCloseMap)) ReturnToTank(kMapLeave);
}

} // namespace

void UpdateForceStick() {
    if (!gIForceBound || !gIForceKit.GetStickPosition) return;
    IForcePosition position{};
    // A pass without a fresh position keeps the stick where it was and its buttons as they were.
    if (!gIForceKit.GetStickPosition(&position)) return;
    // The old word must be kept before the new one replaces it, or the two would match and no
    // change would be seen. This runs in modes without a handler too, so a button held from the
    // map into driving isn't a new press there.
    gPreviousButtons = gButtons;
    gButtons = position.buttons;
    const int32_t dx = position.x - gStickRest[0];
    const int32_t dy = position.y - gStickRest[1];
    switch (gGameMode) {
    case kModeDriving:
        DriveWithForceStick(dx, dy);
        break;
    case kModeTowerView:
        TowerViewForceStick(dx, dy);
        break;
    case kModeWraithDestroyed:
        DeathScreenForceStick(dx, dy);
        break;
    case kModePowerScreen:
        PowerScreenForceStick(dx, dy);
        break;
    case kModeOverheadMap:
        MapForceStick(dx, dy);
        break;
    default:
        break;
    }
}
