/*
 * Turns mouse records into actions for the current game mode. HandleMouseRecord picks a handler by
 * gGameMode, and the handler sends shaped movement and fire commands to the Wraith or the manned
 * tower, moves the power marker, or moves gPointerX and gPointerY over the map. Those two
 * variables also serve as the pointer of an open menu in driving mode. The held-button flags
 * outlive single records, so ResetPointerInput has to clear them for a new mission.
 */
#include "tank/PointerInput.h"

#include <cstdlib>

#include "frame/Display.h"
#include "sides/HumanPlayer.h"
#include "tank/Hud.h"
#include "tank/HudSetUp.h"
#include "tank/PointerPosition.h"
#include "tank/Wraith.h"
#include "world/TurretControl.h"

namespace {

// Indexed by button and kept between records, so that letting go of one button can tell whether
// the other still fires.
bool gTowerButtonHeld[2] = {false, false};
bool gPowerMarkerHeld = false;

// Multiplying by the absolute value keeps the sign, so both directions speed up alike. With
// gMouseAcceleration 1, a d of 4 gives 4 + 4 = 8 and -4 gives -8; a d of 1 stays 1 because 0.25 is
// cut to 0.
int32_t Shaped(int32_t d) {
    return d + static_cast<int32_t>(static_cast<float>(d) * static_cast<float>(std::abs(d)) *
                                    gMouseAcceleration * 0.25f);
}

// A missing side, or one without a Wraith, counts as unlocked.
bool TurretLocked() {
    HumanPlayer* side = LocalHumanSide();
    auto* wraith = side ? dynamic_cast<Wraith*>(side->m_wraith) : nullptr;
    return wraith && (wraith->m_wraithFlags & kWraithTurretLocked);
}

bool MenuOpen() {
    return CallInMenuFlag(0) || WeaponPanelFlag(0);
}

// The open menu's pointer moves by half the movement; what it pushes past the menu's edge comes back.
int32_t MoveMenuPointer(int32_t* pointer, int32_t move, bool vertical) {
    *pointer += move / 2;
    int32_t dx = 0, dy = 0;
    // The call-in menu goes before the weapon panel, as in the button cases, so movement and
    // clicks reach the same menu.
    if (CallInMenuFlag(0))
        ClampPointerToCallInMenu(&dx, &dy);
    else
        ClampPointerToWeaponPanel(&dx, &dy);
    return vertical ? dy : dx;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

int32_t ShapeMouseMove(int32_t move) {
    // Sensitivity is cut to a whole number before the acceleration: with 0.5 and 1, a move of 9
    // becomes 4, then 8.
    return Shaped(static_cast<int32_t>(static_cast<float>(move) * gMouseSensitivity));
}

void ResetPointerInput() {
    gTowerButtonHeld[0] = gTowerButtonHeld[1] = false;
    gPowerMarkerHeld = false;
}

void HandleMouseRecord(const InputRecord& record) {
    switch (gGameMode) {
    case kModeDriving:
        HandleDrivingMouse(record);
        break;
    case kModeTowerView:
        HandleTowerViewMouse(record);
        break;
    case kModePowerScreen:
        HandlePowerScreenMouse(record);
        break;
    case kModeOverheadMap:
        HandleMapMouse(record);
        break;
    default:
        break;
    }
}

void HandleDrivingMouse(const InputRecord& record) {
    TurretControl* wraith = LocalWraithControls();
    if (!wraith) return;
    // Read as signed, so that movement in the negative direction comes out below zero.
    const int32_t move = static_cast<int32_t>(record.data);
    const bool down = IsKeyDown(record);
    switch (record.ofs) {
    case plat::kMouseX: {
        int32_t turn = move;
        // With a menu open, only the part the menu hands back turns the Wraith; zero means the
        // menu took it all.
        if (MenuOpen() && (turn = MoveMenuPointer(&gPointerX, move, false)) == 0) break;
        // The turret turns; with the turret locked the hull turns instead.
        if (TurretLocked())
            wraith->AddAxis1(-ShapeMouseMove(turn));
        else
            wraith->AddAxes23(0, -ShapeMouseMove(turn));
        break;
    }
    case plat::kMouseY:
        if (MenuOpen()) {
            const int32_t through = MoveMenuPointer(&gPointerY, move, true);
            if (through) wraith->AddAxes23(ShapeMouseMove(through), 0);
        } else {
            const int32_t pitch = ShapeMouseMove(move);
            wraith->AddAxes23(gInvertMouse ? -pitch : pitch, 0);
        }
        break;
    case plat::kMouseButton0:
        // A press or release goes to whichever menu is open when the record arrives, and becomes a
        // fire command only when none is.
        if (CallInMenuFlag(0))
            down ? CallInMenuPress() : CallInMenuRelease();
        else if (WeaponPanelFlag(0))
            down ? WeaponPanelPress() : WeaponPanelRelease();
        else
            wraith->IssueCommand(down ? kWraithFire1On : kWraithFire1Off);
        break;
    case plat::kMouseButton1:
        // The menus don't look at down: a press or a release closes the open one.
        if (CallInMenuFlag(0))
            CloseCallInMenu();
        else if (WeaponPanelFlag(0))
            CloseWeaponPanel();
        else
            wraith->IssueCommand(down ? kWraithFire2On : kWraithFire2Off);
        break;
    default:
        break;
    }
}

void HandleTowerViewMouse(const InputRecord& record) {
    TurretControl* tower = MannedTowerControls();
    if (!tower) return;
    const int32_t move = static_cast<int32_t>(record.data);
    switch (record.ofs) {
    case plat::kMouseX:
        tower->AddAxes23(0, -ShapeMouseMove(move));
        break;
    case plat::kMouseY: {
        const int32_t pitch = ShapeMouseMove(move);
        tower->AddAxes23(gInvertMouse ? -pitch : pitch, 0);
        break;
    }
    case plat::kMouseButton0:
    case plat::kMouseButton1: {
        // Either button fires; the fire stops only when neither is held.
        const int32_t b = static_cast<int32_t>(record.ofs - plat::kMouseButton0);
        // The flag is stored before the decision. With both buttons held, letting go of button 0
        // sends nothing because button 1 is still down; letting go of button 1 then sends
        // kTowerFireOff.
        gTowerButtonHeld[b] = IsKeyDown(record);
        if (gTowerButtonHeld[b])
            tower->IssueCommand(kTowerFireOn);
        else if (!gTowerButtonHeld[1 - b])
            tower->IssueCommand(kTowerFireOff);
        break;
    }
    default:
        break;
    }
}

void HandlePowerScreenMouse(const InputRecord& record) {
    const int32_t move = static_cast<int32_t>(record.data);
    switch (record.ofs) {
    case plat::kMouseX:
        MovePowerMarkerX(move);
        break;
    case plat::kMouseY:
        MovePowerMarkerY(move);
        break;
    case plat::kMouseButton0:
        gPowerMarkerHeld = IsKeyDown(record);
        break;
    case plat::kMouseButton1:
        if (IsKeyDown(record)) ComputePowerShares(); // the marker's place becomes the choice
        break;
    default:
        break;
    }
    // Placed after the switch so that the press itself and each movement of a drag refresh the
    // shares. After the release the last shares stay.
    if (gPowerMarkerHeld) ComputePowerShares();
}

void HandleMapMouse(const InputRecord& record) {
    const int32_t move = static_cast<int32_t>(record.data);
    const bool down = IsKeyDown(record);
    switch (record.ofs) {
    case plat::kMouseX:
        gPointerX = Clamp(gPointerX + move, 0, gScreenWidth - 1);
        break;
    case plat::kMouseY:
        gPointerY = Clamp(gPointerY + move, 0, gScreenHeight - 1);
        break;
    case plat::kMouseButton0:
        if (down)
            MapPointerPress(gShiftDown != 0);
        else
            MapPointerRelease();
        break;
    case plat::kMouseButton1:
        // Button 1 acts on release: it ends the navigation mode if that is on, and otherwise
        // leaves the map.
        if (down) break;
        if (MapNavigationMode()) {
            EndMapNavigationMode();
            PlayInputSound(kSoundAccept);
        } else {
            ReturnToTank(kMapLeave);
        }
        break;
    default:
        break;
    }
}

// Inside the map window the navigation point comes first, so no citadel is selected while
// placeNavPoint or the navigation mode is on.
void MapPointerPress(bool placeNavPoint) {
    if (!InsideMapWindow(gPointerX, gPointerY))
        MapPress(gPointerX, gPointerY);
    else if (placeNavPoint || MapNavigationMode())
        ToggleNavPointAtPixel(gPointerX, gPointerY);
    else if (SelectCitadelAt(gPointerX, gPointerY))
        PlayInputSound(kSoundKeyClick);
}

void MapPointerRelease() {
    MapRelease(gPointerX, gPointerY);
    SetMapFlags(1);
}
