/*
 * Turns key records into commands, with one handler each for driving, the tower view, the power
 * screen and the map. A handler looks the key's action up with KeyAction; movement and fire need
 * both press and release, while nearly everything else runs on the press alone. Vehicle controls
 * go straight to a TurretControl, whereas orders of the side are queued on the HumanPlayer. The
 * power keys share gPowerShares and gPowerPreset: cycling changes them, and the Wraith learns of
 * it only when IssuePowerCommand runs.
 */
#include <bit>
#include <cstdio>

#include "frame/Display.h"
#include "sides/HumanPlayer.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudLayout.h"
#include "tank/HudMode.h"
#include "tank/HudSetUp.h"
#include "tank/HudTarget.h"
#include "tank/KeyMap.h"
#include "tank/MissionPort.h"
#include "tank/OtherCameras.h"
#include "tank/PointerInput.h"
#include "tank/Wraith.h"
#include "world/BasicObject.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/TurretControl.h"

namespace {

constexpr int32_t kHudModeSeconds = 1;
constexpr float kHeld = 1.0f; // a key's magnitude
// Upgrade types the building keys call: Shift turns the four unit buildings into their boosters.
constexpr int32_t kFirstUnitBuilding = 1, kFirstBooster = 6, kPowerBuilding = 10, kKsatDish = 5;
constexpr int32_t kUpgradeAccepted = 0;

struct Preset {
    const char* name;
    float weapons, speed, shields;
};
// The kPreset codes index this table, so the rows must stay in the order of those codes. The three
// shares of a row add up to 1, which is why the last share of the even split is 0.33334.
constexpr Preset kPresets[kPowerPresetCount] = {
    {"MAX WEAPONS", 1.0f, 0.0f, 0.0f},
    {"MAX SPEED", 0.0f, 1.0f, 0.0f},
    {"MAX SHIELDS", 0.0f, 0.0f, 1.0f},
    {"EQUALIZE POWER", 0.33333f, 0.33333f, 0.33334f},
};

// The preset must be a valid row, as it is used as an index unchecked. Only the shared values
// change here; the Wraith keeps its old shares until IssuePowerCommand sends the new ones.
void UsePreset(int32_t preset) {
    gPowerPreset = preset;
    gPowerShares[kShareWeapons] = kPresets[preset].weapons;
    gPowerShares[kShareSpeed] = kPresets[preset].speed;
    gPowerShares[kShareShields] = kPresets[preset].shields;
}

// The command carries the shields share first and the speed share second, as the raw bits of the
// floats. The weapons share is not sent; in a preset it is what the other two leave of 1, so
// shields 0 and speed 1 leave 0.
void IssuePowerCommand() {
    if (TurretControl* wraith = LocalWraithControls())
        wraith->IssueCommandLongs(kWraithPower, std::bit_cast<int32_t>(gPowerShares[kShareShields]),
                                  std::bit_cast<int32_t>(gPowerShares[kShareSpeed]));
}

// The movement keys, pressed or let go, on any vehicle's controls.
bool MoveKey(TurretControl* c, int32_t action, bool down) {
    // A movement action gives true for press and release alike, so the caller stops there and does
    // not try the key as anything else.
    switch (action) {
    case kActionForward:
        down ? c->PressForward(kHeld) : c->ReleaseForward();
        return true;
    case kActionBack:
        down ? c->PressBack(kHeld) : c->ReleaseBack();
        return true;
    case kActionStrafeRight:
        down ? c->PressStrafeRight(kHeld) : c->ReleaseStrafeRight();
        return true;
    case kActionStrafeLeft:
        down ? c->PressStrafeLeft(kHeld) : c->ReleaseStrafeLeft();
        return true;
    case kActionTurnRight:
        down ? c->PressTurnRight(kHeld) : c->ReleaseTurnRight();
        return true;
    case kActionTurnLeft:
        down ? c->PressTurnLeft(kHeld) : c->ReleaseTurnLeft();
        return true;
    case kActionLookUp:
        down ? c->PressLookUp(kHeld) : c->ReleaseLookUp();
        return true;
    case kActionLookDown:
        down ? c->PressLookDown(kHeld) : c->ReleaseLookDown();
        return true;
    default:
        return false;
    }
}

// Halves of a point's x and z, as the automatic call-in's command carries them.
[[maybe_unused]] int16_t Half(float v) {
    // The value is cut to a whole number before it is halved, then held to 0 to 65535. Going
    // through uint16_t keeps the bit pattern: 70000 becomes 35000, which is stored as -30536 and
    // reads as 35000 again when taken as unsigned. A negative value becomes 0.
    const int32_t h = static_cast<int32_t>(v) / 2;
    return static_cast<int16_t>(static_cast<uint16_t>(h < 0 ? 0 : (h > 0xffff ? 0xffff : h)));
}

// The two coordinates travel as the bits of their floats, so nothing is rounded, and the receiver
// has to turn the bits back into floats.
void QueuePoint(HumanPlayer* side, uint8_t code, float x, float z) {
    side->QueueCommandTwoInts(code, std::bit_cast<int32_t>(x), std::bit_cast<int32_t>(z));
}

void ToggleObjectCamera() {
    // The pointer is tested first because two null pointers would compare equal and pass for an
    // object view that is on.
    if (gObjectEyeView && gCurrentCamera == gObjectEyeView) {
        RestorePreviousCamera();
        ApplyHudViewInset();
        PostInputText("wraith view");
        return;
    }
    // HudTarget wants somewhere to put an id, but only the object it returns is used here.
    int32_t id = 0;
    BasicObject* target = HudTarget(&id);
    if (!target || !gObjectEyeView) {
        PostInputText("no object targeted");
        return;
    }
    gObjectEyeView->SetObject(target);
    SetCurrentCamera(gObjectEyeView);
    SetHudHeight(0.0f);
    PostInputText("object view");
}

void ChangeTankView(Wraith* wraith) {
    if (!wraith) return;
    // From the outer view the key goes back to the mounted one; from whatever other camera is on,
    // it goes to the outer view. The turret is freed on the way out and its lock restored on the
    // way back, so the two calls have to stay paired with the camera changes.
    if (gCurrentCamera && gCurrentCamera == gObjectView) {
        SetCurrentCamera(gMountedView);
        wraith->RestoreTurretLock();
    } else {
        SetCurrentCamera(gObjectView);
        wraith->FreeTurretForOuterView();
    }
    // The mode itself does not change; it is set again so that it is applied under the new camera.
    SetHudMode(gHudMode);
}

// What driving and the tower view share: call-ins, building calls, selling, radar, HUD type, target
// lock, the group order and the call-in keys. False for any other action.
bool SharedAction(int32_t action) {
    // Both callers come here only on a press. The toggles below depend on that, since a release
    // would flip them straight back.
    switch (action) {
    case kActionDeploySoldier:
    case kActionDeployTank:
    case kActionDeployAav:
    case kActionDeployBomber:
    case kActionCallInTurret:
    case kActionCallInSams:
    case kActionDeployKillerSat:
    case kActionAutoCallIn:
    case kActionSelectAiUnit:
        DoSideCommandAction(action);
        return true;
    case kActionSellBackUnit:
        if (HumanPlayer* side = LocalHumanSide()) side->SellBackUnit();
        return true;
    case kActionRadarUp:
        ZoomRadarOut();
        return true;
    case kActionRadarDown:
        ZoomRadarIn();
        return true;
    case kActionToggleHudType: {
        ToggleHudMode();
        char text[32];
        std::snprintf(text, sizeof text, "hud mode: %d", gHudMode);
        ShowCenterMessage(kHudModeSeconds, text);
        return true;
    }
    case kActionToggleTargetLock:
        ToggleTargetLock();
        return true;
    case kActionShowCallInKeys:
        gShowCallInKeys = !gShowCallInKeys;
        return true;
    default:
        // The building actions must keep consecutive codes, 52 to 57, for this range test to hold.
        if (action >= kActionSoldierBuilding && action <= kActionKsatBuilding) {
            CallBuildingByAction(action);
            return true;
        }
        return false;
    }
}

} // namespace

// Orders that need a place ask for the point first and queue nothing when none is found. Without a
// local human side the call does nothing.
void DoSideCommandAction(int32_t action) {
    HumanPlayer* side = LocalHumanSide();
    if (!side) return;
    float x = 0.0f, z = 0.0f;
    switch (action) {
    case kActionDeploySoldier:
        side->QueueCommandByte(kCommandDeploySoldiers, 4);
        break;
    case kActionDeployTank:
        side->QueueCommand(kCommandDeployTank);
        break;
    case kActionDeployAav:
        side->QueueCommand(kCommandDeployAav);
        break;
    case kActionDeployBomber:
        if (GetGroundTargetPoint(&x, &z))
            QueuePoint(side, kCommandDeployBomber, x, z);
        else
            PostInputText("no target found");
        break;
    case kActionCallInTurret:
    case kActionCallInSams:
        if (GetDeployPoint(&x, &z))
            QueuePoint(side, action == kActionCallInTurret ? kCommandCallInTurret : kCommandCallInSam, x, z);
        break;
    case kActionDeployKillerSat:
        if (GetTargetPoint(&x, &z))
            QueuePoint(side, kCommandKsatStrike, x, z);
        else
            PostInputText("no target found");
        break;
    case kActionAutoCallIn: {
        float aimX = 0.0f, aimZ = 0.0f;
        // Both points are asked for before either result is tested, so one of them is enough to
        // let the command through.
        const int32_t deploy = GetDeployPoint(&x, &z);
        const int32_t aim = GetGroundAimPoint(&aimX, &aimZ);
        if (!deploy && !aim) break;
#if PYXEN_BUILD
        // The earlier build sends the turret point alone, as the bits of its two floats.
        QueuePoint(side, kCommandAutoCallIn, x, z);
#else
        // Four coordinates go out as shorts, which is why they are halved: an x of 1501 is sent as
        // 750, so up to two units are lost.
        side->QueueCommandShorts(kCommandAutoCallIn, Half(x), Half(z), Half(aimX), Half(aimZ));
#endif
        break;
    }
    case kActionOverheadMap:
        side->QueueCommand(kCommandOpenOverheadMap);
        break;
    case kActionJumpToCitadel:
        side->QueueCommand(kCommandFirstTower);
        break;
    case kActionSelectAiUnit:
        side->QueueCommand(kCommandGroupOrder);
        break;
    default:
        break;
    }
}

// Expects one of the six building actions; both callers test the range first. The upgrade type is
// settled before the search for a citadel, because the search depends on it.
void CallBuildingByAction(int32_t action) {
    HumanPlayer* side = LocalHumanSide();
    if (!side) return;
    int32_t type;
    if (action == kActionKsatBuilding) {
        type = kKsatDish;
        // A level below zero counts as not having the technology. This is tested before the
        // search, so the player hears the actual reason and not that no citadel fits.
        if (side->GetLevel(kKindKsatDish) < 0) {
            PlayInputSound(kSoundBeep);
            PostInputText("you do not own ksat technology");
            return;
        }
    } else if (action == kActionPowerBuilding) {
        type = kPowerBuilding;
    } else {
        // The action's distance from the soldier building is added to the first type of the row.
        // The tank building (53) gives 1 + 53 - 52 = 2, or 6 + 1 = 7 with Shift. The four units
        // thus cover 1 to 4 and their boosters 6 to 9, which leaves 5 for the dish and 10 for
        // power.
        type = (gShiftDown ? kFirstBooster : kFirstUnitBuilding) + action - kActionSoldierBuilding;
    }
    const int32_t citadel = NearestOwnedCitadel(type);
    if (citadel < 0) {
        PlayInputSound(kSoundBeep);
        PostInputText("can't call this upgrade on any of your citadels");
        return;
    }
    side->QueueCommandTwoBytes(kCommandInstallUpgrade, static_cast<uint8_t>(type),
                               static_cast<uint8_t>(citadel));
    PlayInputSound(kSoundAccept);
    // The acceptance is shown as soon as the command is queued, without waiting for an answer.
    ShowUpgradeResult(kUpgradeAccepted, type);
}

// Moves to the next preset, and from the last back to the first. It does not send the shares:
// driving and the map do so right after, while the power screen waits until the choice is
// confirmed.
void CyclePowerPreset() {
    UsePreset((gPowerPreset + 1) % kPowerPresetCount);
    PostInputText(kPresets[gPowerPreset].name);
}

// The confirmed way out of the power screen: the shares are sent as they stand, then the mode from
// before the screen comes back.
void ApplyPowerScreen() {
    IssuePowerCommand();
    SetGameMode(gSavedGameMode);
}

// The order of the tests matters: movement takes both press and release, then the remaining
// releases are dealt with, and only presses reach the shared and the driving actions. Without
// Wraith controls no key does anything here.
void HandleDrivingInput(const InputRecord& record) {
    TurretControl* wraith = LocalWraithControls();
    if (!wraith) return;
    const int32_t action = KeyAction(static_cast<int32_t>(record.ofs));
    const bool down = IsKeyDown(record);
    if (MoveKey(wraith, action, down)) return;
    // Fire is the only other action with a release of its own, as it is switched on and off by
    // separate commands.
    if (!down) {
        if (action == kActionFire1) wraith->IssueCommand(kWraithFire1Off);
        if (action == kActionFire2) wraith->IssueCommand(kWraithFire2Off);
        return;
    }
    if (SharedAction(action)) return;
    switch (action) {
    case kActionFire1:
        wraith->IssueCommand(kWraithFire1On);
        break;
    case kActionFire2:
        wraith->IssueCommand(kWraithFire2On);
        break;
    case kActionOverheadMap:
    case kActionJumpToCitadel:
        DoSideCommandAction(action);
        break;
    case kActionChangeTankView:
        ChangeTankView(LocalWraith());
        break;
    case kActionToggleTurretLock:
        if (Wraith* own = LocalWraith()) own->ToggleTurretLock();
        break;
    case kActionCallInCitadel:
        wraith->IssueCommand(kWraithGrabCitadel);
        break;
    case kActionWeapon1Up:
        wraith->IssueCommand(kWraithNextPrimary);
        break;
    case kActionWeapon1Down:
        wraith->IssueCommand(kWraithPreviousPrimary);
        break;
    case kActionWeapon2Up:
        wraith->IssueCommand(kWraithNextSecondary);
        break;
    case kActionWeapon2Down:
        wraith->IssueCommand(kWraithPreviousSecondary);
        break;
    case kActionRepair:
        wraith->IssueCommand(kWraithRepair);
        break;
    case kActionPowerTriangle:
        EnterPowerScreen();
        break;
    case kActionCyclePower:
        // The cycling comes first, or the command would carry the shares of the old preset.
        CyclePowerPreset();
        IssuePowerCommand();
        break;
    case kActionUnitMenu:
        // The call-in menu and the weapon panel are not left open together: each key closes its
        // own if it is open, and otherwise closes the other before opening.
        if (CallInMenuFlag(0)) {
            CloseCallInMenu();
        } else {
            if (WeaponPanelFlag(0)) CloseWeaponPanel();
            OpenCallInMenu();
        }
        break;
    case kActionObjectCamera:
        ToggleObjectCamera();
        break;
    case kActionWeaponMenu:
        if (WeaponPanelFlag(0)) {
            CloseWeaponPanel();
        } else {
            if (CallInMenuFlag(0)) CloseCallInMenu();
            OpenWeaponPanel();
        }
        break;
    case kActionMenu:
        // A network game brings up the menu without asking for a pause; otherwise the pause itself
        // is requested.
        if (gNetworkGame)
            MissionKeys().ShowPauseMenu();
        else
            MissionKeys().Pause();
        break;
    default:
        // The slot is the distance from the first slot's code, so action 60 selects slot 2 and the
        // range 58 to 72 gives 0 to 14.
        if (action >= kActionFirstWeaponSlot && action <= kActionLastWeaponSlot)
            wraith->IssueCommandByte(kWraithSelectSecondary,
                                     static_cast<uint8_t>(action - kActionFirstWeaponSlot));
        break;
    }
}

// A tower does not drive, so forward and back tilt the view just as the look keys do, and the turn
// keys work its extra axis. Both fire keys send the same pair of commands.
void HandleTowerViewInput(const InputRecord& record) {
    TurretControl* tower = MannedTowerControls();
    if (!tower) return;
    const int32_t action = KeyAction(static_cast<int32_t>(record.ofs));
    const bool down = IsKeyDown(record);
    switch (action) {
    case kActionForward:
    case kActionLookUp:
        down ? tower->PressLookUp(kHeld) : tower->ReleaseLookUp();
        return;
    case kActionBack:
    case kActionLookDown:
        down ? tower->PressLookDown(kHeld) : tower->ReleaseLookDown();
        return;
    case kActionTurnRight:
        down ? tower->PressExtraPlus(kHeld) : tower->ReleaseExtraPlus();
        return;
    case kActionTurnLeft:
        down ? tower->PressExtraMinus(kHeld) : tower->ReleaseExtraMinus();
        return;
    case kActionFire1:
    case kActionFire2:
        tower->IssueCommand(down ? kTowerFireOn : kTowerFireOff);
        return;
    default:
        break;
    }
    // The release test has to come first: it keeps SharedAction from being called when a key is
    // let go.
    if (!down || SharedAction(action)) return;
    HumanPlayer* side = LocalHumanSide();
    if (!side) return;
    // These keys differ from driving: the jump goes to the next tower instead of the first, and
    // the menu key returns to the Wraith instead of pausing.
    if (action == kActionOverheadMap)
        side->QueueCommand(kCommandOpenOverheadMap);
    else if (action == kActionJumpToCitadel)
        side->QueueCommand(kCommandNextTower);
    else if (action == kActionMenu)
        side->QueueCommand(kCommandReturnToWraith);
}

void HandlePowerScreenKeys(const InputRecord& record) {
    if (!IsKeyDown(record)) return;
    // With a shields share of 0.96 the confirm key makes it 1 and the others 0. Shares of 0.5, 0.3
    // and 0.2 keep their values and only gPowerPreset changes, which sets where the next cycling
    // starts.
    switch (KeyAction(static_cast<int32_t>(record.ofs))) {
    case kActionPowerTriangle:
        // The choice snaps to the preset it is nearest to; a mixed choice stays as it is.
        if (gPowerShares[kShareShields] >= 0.95f)
            UsePreset(kPresetShields);
        else if (gPowerShares[kShareSpeed] >= 0.95f)
            UsePreset(kPresetSpeed);
        else if (gPowerShares[kShareWeapons] < 0.95f)
            gPowerPreset = kPresetEqual;
        else
            UsePreset(kPresetWeapons);
        ApplyPowerScreen();
        break;
    case kActionCyclePower:
        CyclePowerPreset();
        break;
    case kActionMenu:
        // Leaving by the menu key puts the earlier shares back and sends no command, so the Wraith
        // never hears of the abandoned choice.
        RestorePowerShares();
        SetGameMode(gSavedGameMode);
        break;
    default:
        break;
    }
}

void HandleMapKeys(const InputRecord& record) {
    const bool down = IsKeyDown(record);
    // Space is recognised by its raw scan code before the key map is asked, so it shows the grid
    // while held, whatever action it is mapped to.
    if (record.ofs == kScanSpace) {
        SetMapGridShown(down);
        return;
    }
    const int32_t action = KeyAction(static_cast<int32_t>(record.ofs));
    HumanPlayer* side = LocalHumanSide();
    // Missing Wraith controls do not end the handling, as they do while driving: the map can still
    // be left and buildings called. The cases below therefore test the pointer themselves.
    TurretControl* wraith = LocalWraithControls();
    // The Wraith drives on under the map, unless the side mans a tower.
    if (wraith && side->m_vehicle == side->m_wraith && MoveKey(wraith, action, down)) return;
    if (!down) return;
    switch (action) {
    case kActionOverheadMap:
    case kActionMenu:
        ReturnToTank(kMapLeave);
        break;
    case kActionCallInCitadel:
        if (wraith) wraith->IssueCommand(kWraithGrabCitadel);
        break;
    case kActionRepair:
        if (wraith) wraith->IssueCommand(kWraithRepair);
        break;
    case kActionCyclePower:
        CyclePowerPreset();
        SavePowerShares(); // the choice made here outlasts the map
        IssuePowerCommand();
        break;
    default:
        // Of the shared actions only the building calls and the power cycling above are taken on
        // the map by this handler; deploying, selling and the radar keys do nothing in it.
        if (action >= kActionSoldierBuilding && action <= kActionKsatBuilding) CallBuildingByAction(action);
        break;
    }
}
