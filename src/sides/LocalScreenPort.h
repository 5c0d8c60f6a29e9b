#pragma once
#include <cstdint>

class BasicObject;

// What only the machine's own side shows: layouts, modes, cameras, the overhead map and sounds.
enum LocalEffectKind : int32_t {
    kEffectDrivingLayout,   // the HUD's driving layout
    kEffectTowerLayout,     // the HUD's layout for a manned tower
    kEffectDrivingMode,     // game mode 1
    kEffectTowerMode,       // game mode 2
    kEffectTowerCamera,     // the tower camera attached to the object and made current
    kEffectRestoreCamera,   // back to the previous driving camera
    kEffectOpenMap,         // the overhead map opens
    kEffectCloseMap,        // the overhead map closes
    kEffectCloseMapIfShown, // the overhead map closes when it is the current view
    kEffectSplineSound,     // sound 14 at full volume
    kEffectOkSound,         // the accept sound at full volume
    kEffectTankLoop,        // the tank engine looped at 0.88
    kEffectStopTank,        // sound 9 stopped
    kEffectStopTurning,     // the turning sound stopped
};

// This machine's screen and sound, as far as a side's commands show on them: the screen, camera and
// sound changes, the texts and the speech. Nothing here changes the shared world, and nothing here is
// the local side itself (that is LocalHumanSide()). The game's screen (tank/LocalPlayerScreen) is put
// in at start-up; without it (tests, tools) nothing is shown or heard.
class LocalScreenPort {
public:
    virtual ~LocalScreenPort() = default;
    // Screen, camera and sound changes for the machine's own side, and a text on the HUD lines.
    virtual void LocalEffect(int32_t effect, BasicObject* object);
    virtual void LocalText(const char* text);
    // The target camera follows the object the side's view went to.
    virtual void FollowWithTargetCamera(BasicObject* object);
    // A text in the centred message box for a while.
    virtual void ShowCenterText(int32_t milliseconds, const char* text);
    // A row of the sound list at full volume, as heard at the camera.
    virtual void PlaySound(int32_t row);
    virtual void UpdateSpeech();
    // The object under the local player's sight and the id recorded for it (0 when none).
    virtual BasicObject* SightedObject(int32_t* recordedId);
    // The building's name or the reason it was not installed, for the local player.
    virtual void ReportUpgradeResult(int32_t status, int32_t type);
};

// The port in use; null puts the defaults back.
LocalScreenPort& LocalScreen();
void SetLocalScreenPort(LocalScreenPort* port);
