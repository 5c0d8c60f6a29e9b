/*
 * Switches the game between input modes and routes keyboard records to the code that acts on them.
 * HandleKeyboardRecord sends a record through a fixed row of gates (remapping, network pause menu,
 * pause, chat, general actions) before the current mode's handler sees it. SetGameMode settles the
 * prompt, power shares, HUD height, display and open panels by comparing the mode being left with
 * the new one, so it writes gGameMode only after that work. The lookups of the local Wraith and
 * turret return null when there is none, and callers must test for it.
 */
#include "tank/GameMode.h"

#include <cstdio>

#include "audio/SoundManager.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "platform/fs/GameFs.h"
#include "render/FrameDrawer.h"
#include "render/GlideServices.h"
#include "render/SkyLayer.h"
#include "render/SkyTexture.h"
#include "sides/HumanPlayer.h"
#include "tank/CameraSet.h"
#include "tank/Hud.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/HudSetUp.h"
#include "tank/KeyMap.h"
#include "tank/MissionPort.h"
#include "tank/PointerInput.h"
#include "tank/PointerPosition.h"
#include "tank/PowerDisplay.h"
#include "tank/ScreenLayout.h"
#include "tank/Wraith.h"
#include "world/BasicObject.h"
#include "world/MissionLink.h"
#include "world/TurretControl.h"

int32_t gGameMode = kModeNoMission;
int32_t gSavedGameMode = kModeDriving;
int32_t gCtrlDown = 0, gShiftDown = 0;
int32_t gReviveChoice = kReviveNewest;
int32_t gPowerPreset = kPresetEqual;
int32_t gShowCallInKeys = 1;
int32_t gCheatLevel = 0;
int32_t gUnlimitedAmmo = 0;
float gLaserFireVolume = 1.0f;
// ResetHudInputState leaves this alone, so the numbering runs on from one mission to the next.
int32_t gScreenshotCounter = 0;

namespace {

constexpr int32_t kMessageKindTicker = 1;
constexpr int32_t kUntilCleared = -1;
// Screenshot numbers are looked for this far past the last one taken.
constexpr int32_t kScreenshotSearchLimit = 100000;

// A citadel number may have no object behind it; such numbers are skipped.
bool OwnsACitadel(const HumanPlayer* side) {
    for (int32_t i = 0; i < CitadelCount(); ++i)
        if (Citadel* c = CitadelByNumber(i); c && c->m_owner == side) return true;
    return false;
}

void ShowRevivePrompt() {
    HumanPlayer* side = LocalHumanSide();
    if (!side || side->m_lives <= 0) {
        ShowCenterMessage(kUntilCleared, "\fWraith destroyed");
        return;
    }
    // Without a citadel the prompt names the starting location whatever the player chose.
    // gReviveChoice itself is kept, so the choice shows again once the side owns one.
    const int32_t choice = OwnsACitadel(side) ? gReviveChoice : kReviveStart;
    const char* where = choice == kReviveClosest  ? "closest citadel"
                        : choice == kReviveNewest ? "newest citadel"
                                                  : "starting location";
    char text[96];
    std::snprintf(text, sizeof text, "press %s to revive at %s", "Spacebar", where);
    ShowCenterMessage(kUntilCleared, text);
}

// The first screenshot of a run goes after the ones already there, so none is overwritten.
void TakeScreenshot() {
    char name[64];
    // Both counters advance together: with numbers 0 to 2 on disk and the counter at 0, the search
    // stops at 3, and a successful save leaves the counter at 4.
    for (int32_t tries = 0; tries < kScreenshotSearchLimit; ++tries, ++gScreenshotCounter) {
        std::snprintf(name, sizeof name, "scrshts\\scrsht%d.tga", gScreenshotCounter);
        if (!plat::Fs().Exists(name)) break;
    }
    // A failed save doesn't use up the number, so the next attempt tries it again.
    if (SaveGlideScreenshot(name))
        ++gScreenshotCounter;
    else
        PostInputText("screenshot not saved");
}

void SendKeyToRemapScreen(uint32_t keyCode) {
    if (gDispatcher) gDispatcher->Send(kRemapListReceiver, kRemapKeyMessage, static_cast<int32_t>(keyCode));
}

} // namespace

// The cast also gives null when the side has no vehicle stored in m_wraith or one of another type.
Wraith* LocalWraith() {
    HumanPlayer* side = LocalHumanSide();
    return side ? dynamic_cast<Wraith*>(side->m_wraith) : nullptr;
}

TurretControl* LocalWraithControls() {
    return LocalWraith();
}

TurretControl* MannedTowerControls() {
    HumanPlayer* side = LocalHumanSide();
    // A side driving its own Wraith has the same object in both fields, so only a different
    // vehicle can be a manned turret.
    if (!side || !side->m_vehicle || side->m_vehicle == side->m_wraith) return nullptr;
    return dynamic_cast<TurretControl*>(side->m_vehicle);
}

void PostInputText(const char* text) {
    if (gHudMessages) gHudMessages->Post(text, kMessageKindTicker);
}

void PlayInputSound(int32_t row, float pitch) {
    gSoundManager.Play(row, 0.0f, 1.0f, pitch, 0, 0);
}

void SetGameMode(int32_t mode) {
    // gGameMode still holds the old mode here. Setting the destroyed mode again rebuilds the
    // prompt; any other mode hides it if it was up.
    if (mode == kModeWraithDestroyed)
        ShowRevivePrompt();
    else if (gGameMode == kModeWraithDestroyed)
        HideCenterMessage();

    // Away from driving the Wraith puts its power into its shields; back at the wheel it gets the
    // choice it had.
    if (gGameMode == kModeDriving && mode != kModeDriving && mode != kModePowerEntering) {
        // The shares must be saved before they are overwritten. The power screen's opening is left
        // out of this branch because EnterPowerScreen has saved them already and the screen needs
        // the real values.
        SavePowerShares();
        gPowerShares[kShareShields] = 1.0f;
        gPowerShares[kShareSpeed] = 0.0f;
        gPowerShares[kShareWeapons] = 0.0f;
    }
    // Depends on the mode being left, not the new one. Leaving the power screen is excepted, or
    // the saved shares would replace those just chosen there.
    if (gGameMode != kModeDriving && gGameMode != kModePowerScreen) RestorePowerShares();

    // Modes named in neither branch, such as the overhead map, keep the HUD height they find.
    if (mode == kModeWraithDestroyed || mode == kModeDeparture)
        SetHudHeight(0.0f);
    else if (mode == kModeDriving || mode == kModeTowerView || mode == kModePowerScreen ||
             mode == kModePowerEntering)
        ApplyHudViewInset();

    if (MissionDisplayUp()) {
        switch (mode) {
        case kModeDriving:
            // With the HUD mode at 0 there is a plain buffer swap in place of the overlay screen;
            // the tower view below makes the same choice.
            gHudMode != 0 ? GlideShowOverlayScreen() : GlideSwapBuffers();
            break;
        case kModeTowerView:
            gHudMode != 0 ? GlideShowCitadelScreen() : GlideSwapBuffers();
            break;
        case kModeWraithDestroyed:
        case kModeDeparture:
            GlideSwapBuffers();
            break;
        case kModeOverheadMap:
            GlideShowMapScreen();
            break;
        default:
            break;
        }
    }

    // The call-in menu and weapon panel don't outlast driving. They are closed while gGameMode
    // still names the old mode.
    if (mode != kModeDriving) {
        if (CallInMenuFlag(0)) CloseCallInMenu();
        if (WeaponPanelFlag(0)) CloseWeaponPanel();
    }
    gGameMode = mode;
    if (mode != kModeNoMission && gHudMessages) gHudMessages->Reset();
}

void HandleKeyboardRecord(const InputRecord& record) {
    const bool down = IsKeyDown(record);
    // Modifiers are tracked ahead of the early returns below, so letting go of Ctrl or Shift
    // during a pause, in chat or on the remapping screen isn't missed.
    if (record.ofs == kScanLeftCtrl || record.ofs == kScanRightCtrl) gCtrlDown = down;
    if (record.ofs == kScanLeftShift || record.ofs == kScanRightShift) gShiftDown = down;

    // The remapping screen takes key presses alone and blocks what follows, screenshots and pause
    // included. Space is held back and so can't be assigned there.
    if (gGameMode == kModeKeyRemap) {
        if (down && record.ofs != kScanSpace) SendKeyToRemapScreen(record.ofs);
        return;
    }
    const int32_t action = KeyAction(static_cast<int32_t>(record.ofs));
    MissionPort& mission = MissionKeys();
    // A network game goes on under its pause menu; only the menu key does anything there.
    if (gNetworkGame && mission.PauseMenuShown()) {
        if (down && action == kActionMenu) mission.ClosePauseMenu();
        return;
    }
    if (gPaused) {
        if (down && (action == kActionMenu || action == kActionPause)) mission.Resume();
        return;
    }
    // Returning at once keeps the key that opens the chat from also reaching HandleChatKey as
    // typed input.
    if (!gChatOn && down && action == kActionChat) {
        StartChat();
        return;
    }
    // Chat takes releases as well as presses, so nothing typed drives the Wraith.
    if (gChatOn) {
        PostChatPrompt();
        HandleChatKey(record);
        return;
    }

    // Apart from pause, these actions don't end the routing: the same record still goes to the
    // mode's handler. Releases skip this block and reach the handler too.
    if (down) {
        switch (action) {
        case kActionSnapshot:
            TakeScreenshot();
            break;
        case kActionResolution:
            ResetScreenLayout(0);
            break;
        case kActionSkyToggle:
            SetSkyLayerEnabled(!gSkyLayerEnabled);
            break;
        case kActionPause:
            mission.Pause();
            return;
        default:
            break;
        }
    }

    switch (gGameMode) {
    case kModeDriving:
        HandleDrivingInput(record);
        break;
    case kModeTowerView:
        HandleTowerViewInput(record);
        break;
    case kModeWraithDestroyed:
        // Space is read by scan code, so remapping the keys can't take the revive key away.
        if (down && record.ofs == kScanSpace) ReviveByChoice();
        break;
    case kModePowerScreen:
        HandlePowerScreenKeys(record);
        break;
    case kModeOverheadMap:
        HandleMapKeys(record);
        break;
    default:
        break;
    }
}

void ReviveByChoice() {
    HumanPlayer* side = LocalHumanSide();
    if (!side) return;
    // Both citadel revivals carry the camera's yaw, or 0 without a camera; the starting location's
    // command carries none.
    const int16_t yaw = gCurrentCamera ? gCurrentCamera->m_yaw : 0;
    if (gReviveChoice == kReviveClosest)
        side->QueueCommandShort(kCommandReviveAtNearestCitadel, yaw);
    else if (gReviveChoice == kReviveNewest)
        side->QueueCommandShort(kCommandReviveAtNewestCitadel, yaw);
    else
        side->QueueCommand(kCommandReviveAtStart);
}

void EnterPowerScreen() {
    if (TurretControl* wraith = LocalWraithControls()) {
        // Held controls are let go first, because after the switch their key releases no longer go
        // to the driving handler and the Wraith would keep moving or firing.
        wraith->ReleaseAll();
        wraith->IssueCommand(kWraithFireOff);
    }
    BeginPowerAnimation();
    // SetGameMode doesn't save the shares on the way into this mode, so it has to happen here,
    // before the call.
    SavePowerShares();
    PlacePowerMarker();
    // Must be read before SetGameMode replaces gGameMode, or the screen would return to its own
    // opening.
    gSavedGameMode = gGameMode;
    SetGameMode(kModePowerEntering);
    gPointerX = gScreenWidth / 2;
    gPointerY = gScreenHeight / 2;
}

// gGameMode isn't touched: the caller has to set the mode itself through SetGameMode.
void ResetHudInputState() {
    gCtrlDown = gShiftDown = 0;
    gReviveChoice = kReviveNewest;
    gSavedGameMode = kModeDriving;
    gPowerPreset = kPresetEqual;
    gShowCallInKeys = 1;
    gCheatLevel = 0;
    gUnlimitedAmmo = 0;
    gLaserFireVolume = 1.0f;
    gArmourCheat = 0;
    gPointerX = gScreenWidth / 2;
    gPointerY = gScreenHeight / 2;
    ResetPointerInput();
}
