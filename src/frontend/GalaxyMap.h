#pragma once
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/ScreenObject.h"

class BitmapButton;
class Picture;

// The campaign map's strip of star systems: a button per system, three to a column, under a fog
// that is drawn back (2 pixels every 25 ms) as systems are unlocked. A system's button answers once
// the fog has uncovered it.

constexpr int32_t kGalaxySystems = 7;
constexpr int32_t kGalaxyX = 22, kGalaxyY = 245;
constexpr int32_t kFogStep = 2, kFogStepMs = 25;
constexpr int32_t kSystemButtonFirstId = 380;
constexpr int32_t kSystemButtonWidth = 78, kSystemButtonHeight = 80;

constexpr int32_t kGalaxyIdle = 10;
constexpr int32_t kGalaxyDrawingBack = 12;

class GalaxyMap : public ScreenObject {
public:
    GalaxyMap();
    ~GalaxyMap() override;
    GalaxyMap(const GalaxyMap&) = delete;
    GalaxyMap& operator=(const GalaxyMap&) = delete;
    GAME_HEAP_OPERATORS

    // Shows the fog and the buttons (once).
    void Show();
    // Registers the tick and lets the unlocked systems' buttons answer (once).
    void Activate();
    // The fog's target from the last unlocked system; a fog short of it starts drawing back.
    void UpdateFogTarget();
    // The current system's button is the pressed one; any other that shows pressed lets go.
    void PressCurrentSystem();
    int32_t Tick(int32_t param);

    Picture* m_fog = nullptr;
    int32_t m_fogTarget = 0;
    int32_t m_state = kGalaxyIdle;
    BitmapButton* m_buttons[kGalaxySystems] = {};
    int32_t m_ticking = 0;
    int32_t m_shown = 0;

private:
    void ActivateUnlockedButtons();
    void ClipFog();
};

// Where the fog stands for a last unlocked system (its left edge drawn back that many pixels).
int32_t FogTargetFor(int32_t lastUnlockedSystem);
// A system button's top-left corner on the screen.
void SystemButtonPlace(int32_t system, int32_t* x, int32_t* y);
// The files of a system button's normal, rollover and pressed pictures for its picture number.
void SystemButtonPictureNames(int32_t picture, char names[3][64]);
// The colour a system button's face is filled with round its picture and name.
uint8_t SystemButtonGround();

// The map's galaxy while the map is shown, else null.
extern GalaxyMap* gGalaxyMap;
