/*
 * Runs the column of weapon buttons at the right of the screen. The functions share one
 * SlidingPanel, gPanel, set on gWeaponPanelRect, and the global pointer position. BuildWeaponPanel
 * fills it from what the local side owns, opening and the mouse calls pass to it, and
 * UpdateWeaponPanel moves and draws it. A released button comes back through
 * SelectWeaponFromPanel, which sends the Wraith a command and closes the column.
 */
#include "tank/WeaponPanel.h"

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "render/GlideBlits.h"
#include "render/GlideStart.h"
#include "sides/HumanPlayer.h"
#include "sides/SideLevels.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudLayout.h"
#include "tank/HudSetUp.h"
#include "tank/PointerPosition.h"
#include "tank/SlidingPanel.h"
#include "tank/Wraith.h"
#include "world/TickLoop.h"
#include "world/TurretControl.h"

HudRect gWeaponPanelRect = {0, 0, 0, 0};

namespace {

constexpr int32_t kPanelLeft = 578;
constexpr int32_t kPanelRight = 638;
constexpr int32_t kLowLeft = 277; // the 320 x 200 layout
constexpr int32_t kLowRight = 318;
constexpr int32_t kLowRestTop = 146;
constexpr int32_t kAlways = -1;

struct WeaponEntry {
    const char* label;
    const char* tooltip;
    int32_t levelEntry; // the side's technology level that brings the weapon; kAlways for none
};

// In the Wraith's slot order.
constexpr WeaponEntry kWeapons[kWraithSlotCount] = {
    {"laser", "laser", kAlways},    {"missile", "missile", kAlways},
    {"rmt hlth", "rmt hlth", 20},   {"spline", "spline", 21},
    {"helix", "helix", 23},         {"cupid", "cupid", 22},
    {"grenade", "grenade", 24},     {"mine", "mine", 16},
    {"molemine", "molemine", 25},   {"flame", "flame", 26},
    {"mine lyr", "mine layer", 27}, {"disc", "disc", 28},
    {"hive", "hive", 29},           {"tomahawk", "biG-1", 30},
    {"anvil", "ANVIL", 31},
};

SlidingPanel gPanel(gWeaponPanelRect);

// Without a side the kAlways weapons still count as owned, so the laser and the missile get their
// buttons. For the others a level of 0 or more means owned.
bool Owns(const HumanPlayer* side, int32_t entry) {
    if (entry == kAlways) return true;
    return side && entry < kHumanLevelCount && side->m_levels[entry] >= 0;
}

} // namespace

SlidingPanel& WeaponPanel() {
    return gPanel;
}

int32_t BuildWeaponPanel() {
    gPanel.Reset(SelectWeaponFromPanel);
    const HumanPlayer* side = LocalHumanSide();
    for (int32_t slot = 0; slot < kWraithSlotCount; ++slot) {
        const WeaponEntry& w = kWeapons[slot];
        // The button carries its slot number, so skipped weapons do not shift the rest: with helix
        // the one extra weapon owned, the buttons carry 0, 1 and 4. A failed Add leaves the
        // earlier buttons in place.
        if (Owns(side, w.levelEntry) && !gPanel.Add(w.label, w.tooltip, slot)) return 0;
    }
    return 1;
}

void FreeWeaponPanel() {
    gPanel.Reset(SelectWeaponFromPanel);
}

void LayoutWeaponPanel(int32_t highResolution) {
    if (highResolution) {
        gPanel.Place(kPanelLeft, kPanelRight);
    } else {
        gWeaponPanelRect = {kLowLeft, kLowRestTop, kLowRight, kLowRestTop};
        gPanel.LayOutButtons();
    }
}

int32_t WeaponPanelFlag(int32_t which) {
    return which == 0 ? gPanel.m_open : gPanel.m_closing;
}

void OpenWeaponPanel() {
    if (TurretControl* wraith = LocalWraithControls()) wraith->IssueCommand(kWraithFireOff);
    gPanel.Place(kPanelLeft, kPanelRight);
    gPanel.Open(gCurrentTick);
    int32_t dx, dy;
    // The pointer is clamped first, so that Hover tests the place it ends up in.
    ClampPointerToWeaponPanel(&dx, &dy);
    gPanel.Hover(gPointerX, gPointerY);
}

void CloseWeaponPanel() {
    gPanel.Close(gCurrentTick);
}

int32_t WeaponPanelPress() {
    return gPanel.Press(gPointerX, gPointerY);
}

int32_t WeaponPanelRelease() {
    return gPanel.Release(gPointerX, gPointerY);
}

void ClampPointerToWeaponPanel(int32_t* dx, int32_t* dy) {
    gPanel.ClampPointer(&gPointerX, &gPointerY, dx, dy);
}

void SelectWeaponFromPanel(int32_t slot) {
    PlayInputSound(kSoundAccept);
    if (TurretControl* wraith = LocalWraithControls())
        wraith->IssueCommandByte(kWraithSelectSecondary, static_cast<uint8_t>(slot));
    gPanel.ClearPressed();
    CloseWeaponPanel();
}

void UpdateWeaponPanel() {
    // Many small fills and texts: drawn straight through rather than each finishing the card's queue.
    const CardDrawnAtOnce atOnce(GameCard());
    // The text window and clipping are shared globals, so they are put back at the end. The clip
    // rectangle is not saved: it is left covering the whole screen.
    const int32_t savedText[4] = {gTextWindowLeft, gTextWindowTop, gTextWindowRight, gTextWindowBottom};
    const int32_t savedClipping = gTextClipping;
    // The column shows only above the HUD strip: below it, it is hidden.
    SetClipRect(kPanelLeft, 0, kPanelRight + 2, kPanelRestTop + 3);
    SetTextWindow(kPanelLeft, 0, kPanelRight + 1, kPanelRestTop + 2);
    SetTextClipping(1);
    // Slide comes first because the buttons are laid out on the moved column, and Hover must test
    // them where Draw will show them.
    gPanel.Slide(gCurrentTick);
    gPanel.LayOutButtons();
    gPanel.Hover(gPointerX, gPointerY);
    gPanel.Draw();
    if (gPanel.m_open) DrawPanelPointer(gPointerX, gPointerY);
    SetClipRect(0, 0, gScreenWidth, gScreenHeight);
    SetTextWindow(savedText[0], savedText[1], savedText[2], savedText[3]);
    SetTextClipping(savedClipping);
}
