/*
 * Carries out on the local machine what the player's side asks of the screen and the speakers.
 * Each port call goes straight on to the game mode, camera, map, HUD or sound code, and the class
 * adds no fields of its own. The HUD message list and the cameras it uses may be absent, and a
 * request that needs one of them is then dropped.
 */
#include "tank/LocalPlayerScreen.h"

#include "audio/SoundManager.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/HudTarget.h"
#include "tank/OtherCameras.h"
#include "tank/OverheadMap.h"
#include "tank/VehicleCameras.h"
#include "world/Mover.h"

namespace {
LocalPlayerScreen gScreen;
} // namespace

// The port gets the address of a static object, so the pointer stays valid for the whole run and
// nobody has to free it.
void InstallLocalPlayerScreen() {
    SetLocalScreenPort(&gScreen);
}

// The effect code alone picks the action, and only the tower camera case looks at the object. A
// code without a case does nothing.
void LocalPlayerScreen::LocalEffect(int32_t effect, BasicObject* object) {
    constexpr int32_t kLoopChannel = 0; // the one channel a looped engine sound plays on
    switch (effect) {
    case kEffectDrivingMode:
        SetGameMode(kModeDriving);
        break;
    case kEffectTowerMode:
        SetGameMode(kModeTowerView);
        break;
    // A null object is covered as well, since dynamic_cast gives null for it. The camera gets its
    // turret before it becomes the current one.
    case kEffectTowerCamera:
        // The camera rides a turret; an object that is none leaves the camera where it is.
        if (auto* turret = dynamic_cast<Mover*>(object); turret && gAttachedView) {
            gAttachedView->SetObject(turret);
            SetCurrentCamera(gAttachedView);
        }
        break;
    case kEffectDrivingLayout:
        SetHudSize(0);
        break;
    case kEffectTowerLayout:
        SetHudSize(1);
        break;
    case kEffectRestoreCamera:
        RestorePreviousCamera();
        break;
    case kEffectSplineSound:
        gSoundManager.Play(kSoundSpline, 0.0f, 1.0f, 1.0f, 0, 0);
        break;
    case kEffectOkSound:
        gSoundManager.Play(kSoundAccept, 0.0f, 1.0f, 1.0f, 0, 0);
        break;
    // This sound is started with the loop flag, and kEffectStopTank is its counterpart that stops
    // it.
    case kEffectTankLoop:
        gSoundManager.Play(kSoundTankEngine, 0.0f, 0.88f, 1.0f, kSoundPlayLoop, 0);
        break;
    case kEffectStopTank:
        gSoundManager.Stop(kSoundTankEngine, kLoopChannel);
        break;
    case kEffectStopTurning:
        gSoundManager.Stop(kSoundCitadelTurn, kLoopChannel);
        break;
    case kEffectOpenMap:
        OpenOverheadMap();
        break;
    case kEffectCloseMap:
        CloseOverheadMap();
        break;
    // Unlike kEffectCloseMap, this one may be sent in whatever mode is on, because the mode is
    // tested first.
    case kEffectCloseMapIfShown:
        if (gGameMode == kModeOverheadMap) CloseOverheadMap();
        break;
    default:
        break;
    }
}

void LocalPlayerScreen::LocalText(const char* text) {
    constexpr int32_t kTickerKind = 1;
    if (gHudMessages) gHudMessages->Post(text, kTickerKind);
}

void LocalPlayerScreen::FollowWithTargetCamera(BasicObject* object) {
    if (gTargetView) gTargetView->SetTarget(object);
}

void LocalPlayerScreen::ShowCenterText(int32_t milliseconds, const char* text) {
    constexpr int32_t kMsPerSecond = 1000;
    // The message box counts in whole seconds, and the division drops the rest: 2500 gives 2 and
    // 999 gives 0. A negative time keeps the text up until it is cleared.
    ShowCenterMessage(milliseconds < 0 ? kCenterUntilCleared : milliseconds / kMsPerSecond, text);
}

void LocalPlayerScreen::PlaySound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

void LocalPlayerScreen::UpdateSpeech() {
    gSoundManager.UpdateSpeech();
}

BasicObject* LocalPlayerScreen::SightedObject(int32_t* recordedId) {
    return HudTarget(recordedId);
}

void LocalPlayerScreen::ReportUpgradeResult(int32_t status, int32_t type) {
    ShowUpgradeResult(status, type);
}
