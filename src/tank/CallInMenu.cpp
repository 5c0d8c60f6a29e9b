/*
 * Runs the sliding column of call-in buttons, from building and placing it to pointer input and
 * the drawing of each frame. BuildCallInMenu fills the panel from a fixed table and notes which
 * entry each button stands for, because entries the side cannot order are left out.
 * UpdateCallInMenu moves and draws the column and refreshes the ready counts, which CallInFromMenu
 * later reads to pick its sound. A choice ends in a command queued on the local side; nothing is
 * produced or paid for here.
 */
#include "tank/CallInMenu.h"

#include <bit>
#include <cstdio>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Upgrade.h"
#include "render/GlideBlits.h"
#include "render/GlideStart.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/HudLayout.h"
#include "tank/HudSetUp.h"
#include "tank/PointerPosition.h"
#include "tank/SlidingPanel.h"
#include "world/AngleHelpers.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"
#include "world/TurretControl.h"

HudRect gCallInMenuRect = {0, 0, 0, 0};

namespace {

constexpr int32_t kLeftFromEdge = 62;
constexpr int32_t kLowLeftFromEdge = 43; // the 320 x 200 layout
constexpr int32_t kRightFromEdge = 2;
constexpr int32_t kCountColour = 246;
constexpr float kTowerReach = 14000.0f; // a tower farther from the view places no turrets
constexpr int32_t kTowerType = 0;
constexpr int32_t kLastUnitBuildingType = 5;
constexpr uint8_t kSoldiersPerCall = 4;
constexpr int32_t kAlways = -1;

struct EntryRecord {
    const char* label;
    int32_t pricedKind;
    int32_t levelKind; // on the menu when the side's level for it is 0 or more; kAlways for always
};

// The rows must stay in the order of CallInEntry, since a row's index is used as its entry number.
// The killsat is priced by its strike but offered by the level of its dish, which is why a row has
// two kinds.
constexpr EntryRecord kEntries[kCallInEntryCount] = {
    {"soldier", kKindSoldier, kKindSoldier},
    {"tank", kKindAITank, kKindAITank},
    {"aav", kKindAav, kKindAav},
    {"bomber", kKindBomber, kKindBomber},
    {"killsat", kKindKsatStrike, kKindKsatDish},
    {"turret", kKindTurret, kAlways},
    {"sams", kKindSamSite, kAlways},
};

SlidingPanel gMenu(gCallInMenuRect);
// Indexed by button, while gReady is indexed by entry. If only the aav is left out, the bomber is
// button 2 but still entry 3, so a button must be translated here before its count is looked up.
int32_t gEntryOfButton[kCallInEntryCount] = {};
int32_t gReady[kCallInEntryCount] = {};

int32_t Left() {
    return gModeWidth - kLeftFromEdge;
}
int32_t Right() {
    return gModeWidth - kRightFromEdge;
}

// The floats travel as their raw bits in two integers, so whatever reads the command must turn the
// bits back: 1.0f is queued as 1065353216, not as 1.
void QueuePoint(HumanPlayer* side, uint8_t code, float x, float z) {
    side->QueueCommandTwoInts(code, std::bit_cast<int32_t>(x), std::bit_cast<int32_t>(z));
}

} // namespace

SlidingPanel& CallInMenu() {
    return gMenu;
}

int32_t CallInButtonEntry(int32_t button) {
    // The bound is the current button count, not the array size, because slots past it may still
    // hold entries from an earlier build.
    return button >= 0 && button < gMenu.Count() ? gEntryOfButton[button] : -1;
}

const int32_t* CallInReadyCounts() {
    return gReady;
}

int32_t BuildCallInMenu() {
    gMenu.Reset(CallInFromMenu);
    HumanPlayer* side = LocalHumanSide();
    for (int32_t entry = 0; entry < kCallInEntryCount; ++entry) {
        const EntryRecord& e = kEntries[entry];
        // Without a local side only the turret and sams entries pass, and they are priced at 0.
        if (e.levelKind != kAlways && (!side || side->GetLevel(e.levelKind) < 0)) continue;
        char price[64];
        // The price is padded to four places so that the figures line up: 850 gives "$ 850".
        std::snprintf(price, sizeof price, "$%4d", side ? side->GetUnitPrice(e.pricedKind) : 0);
        // Read before Add, so it is the index the new button will take. If Add fails, the buttons
        // already added stay in the panel.
        const int32_t button = gMenu.Count();
        if (!gMenu.Add(e.label, price, entry)) return 0;
        gEntryOfButton[button] = entry;
    }
    return 1;
}

void FreeCallInMenu() {
    gMenu.Reset(CallInFromMenu);
}

// At a mode width of 640 in high resolution the column runs from 578 to 638; at 320 in low
// resolution, from 277 to 318.
void LayoutCallInMenu(int32_t highResolution) {
    gCallInMenuRect.right = Right();
    gCallInMenuRect.left = gModeWidth - (highResolution ? kLeftFromEdge : kLowLeftFromEdge);
    gMenu.Place(gCallInMenuRect.left, gCallInMenuRect.right);
}

int32_t CallInMenuFlag(int32_t which) {
    return which == 0 ? gMenu.m_open : gMenu.m_closing;
}

void OpenCallInMenu() {
    if (TurretControl* wraith = LocalWraithControls()) wraith->IssueCommand(kWraithFireOff);
    gMenu.Place(Left(), Right());
    gMenu.Open(gCurrentTick);
    int32_t dx, dy;
    // The pointer is brought into the menu before Hover tests it. The call needs somewhere to
    // write dx and dy, but neither is used here.
    ClampPointerToCallInMenu(&dx, &dy);
    gMenu.Hover(gPointerX, gPointerY);
}

void CloseCallInMenu() {
    gMenu.Close(gCurrentTick);
}

int32_t CallInMenuPress() {
    return gMenu.Press(gPointerX, gPointerY);
}

int32_t CallInMenuRelease() {
    return gMenu.Release(gPointerX, gPointerY);
}

void ClampPointerToCallInMenu(int32_t* dx, int32_t* dy) {
    gMenu.ClampPointer(&gPointerX, &gPointerY, dx, dy);
}

// The caller's array must have room for kCallInEntryCount values. It is cleared first, so without
// a local side all counts are 0.
void CountReadyCallIns(int32_t* counts) {
    for (int32_t i = 0; i < kCallInEntryCount; ++i) counts[i] = 0;
    HumanPlayer* side = LocalHumanSide();
    if (!side) return;
    // Tower distance is measured from the viewed object if there is one, else from the Wraith.
    // With neither, towers are skipped but unit buildings still count.
    const BasicObject* viewer = side->m_viewed ? side->m_viewed : side->m_wraith;
    for (Citadel* citadel : side->OwnedCitadels()) {
        for (Upgrade* item : citadel->m_slots) {
            if (!item) continue;
            if (item->m_type >= 1 && item->m_type <= kLastUnitBuildingType) {
                // Types 1 to 5 match entries 0 to 4, so a ready building of type 4 adds one to the
                // bomber's count.
                if (item->GetTimeToReady() == 0) ++counts[item->m_type - 1];
            } else if (item->m_type == kTowerType && viewer) {
                float at[3];
                item->GetPosition(at);
                if (ApproxDistance2D(at[0], at[2], viewer->m_position[0], viewer->m_position[2]) <=
                    kTowerReach) {
                    const int32_t turrets = TurretsAvailable(item);
                    // Turrets and sams draw on the same stock: a tower with 3 left adds 3 to both
                    // counts, which does not mean 6 can be placed.
                    counts[kCallInTurret] += turrets;
                    counts[kCallInSams] += turrets;
                }
            }
        }
    }
}

void CallInFromMenu(int32_t entry) {
    if (entry < 0 || entry >= kCallInEntryCount) return;
    // The count from the last drawn frame only picks the sound. The command is queued even when it
    // is 0, as the side makes the real check.
    PlayInputSound(gReady[entry] != 0 ? kSoundAccept : kSoundBeep);
    HumanPlayer* side = LocalHumanSide();
    if (!side) return;
    float x = 0.0f, z = 0.0f;
    switch (entry) {
    case kCallInSoldier:
        side->QueueCommandByte(kCommandDeploySoldiers, kSoldiersPerCall);
        break;
    case kCallInTank:
        side->QueueCommand(kCommandDeployTank);
        break;
    case kCallInAav:
        side->QueueCommand(kCommandDeployAav);
        break;
    case kCallInBomber:
    case kCallInKillsat:
        if (GetTargetPoint(&x, &z))
            QueuePoint(side, entry == kCallInBomber ? kCommandDeployBomber : kCommandKsatStrike, x, z);
        else
            PostInputText("no target found");
        break;
    // Only turret and sams get here, since the range was checked above. With no deploy point,
    // nothing is queued and no text is shown.
    default:
        if (GetDeployPoint(&x, &z))
            QueuePoint(side, entry == kCallInTurret ? kCommandCallInTurret : kCommandCallInSam, x, z);
        break;
    }
}

void UpdateCallInMenu() {
    // Many small fills and texts: drawn straight through rather than each finishing the card's queue.
    const CardDrawnAtOnce atOnce(GameCard());
    // The text window and clipping are shared by other drawing, so they are saved here and put
    // back at the end; the clip rectangle is simply reset to the whole screen.
    const int32_t savedText[4] = {gTextWindowLeft, gTextWindowTop, gTextWindowRight, gTextWindowBottom};
    const int32_t savedClipping = gTextClipping;
    const HudRect& r = gCallInMenuRect;
    // The column shows only above the HUD strip: below it, it is hidden.
    SetClipRect(r.left, 0, r.right + 2, kPanelRestTop + 3);
    SetTextWindow(r.left, 0, r.right + 1, kPanelRestTop + 2);
    SetTextClipping(1);
    // The column is moved and its buttons laid out before Hover and Draw, so the highlight fits
    // where the buttons appear in this frame.
    gMenu.Slide(gCurrentTick);
    gMenu.LayOutButtons();
    gMenu.Hover(gPointerX, gPointerY);
    gMenu.Draw();
    CountReadyCallIns(gReady);
    SetTextColor(static_cast<uint8_t>(kCountColour));
    for (int32_t k = 0; k < gMenu.Count(); ++k) {
        const HudRect b = gMenu.ButtonRect(k);
        // Printed after the panel so that the count lies on top of its button, near the lower left
        // corner.
        PrintTextAt(b.left + 1, b.bottom - 6, "%d", gReady[gEntryOfButton[k]]);
    }
    if (gMenu.m_open) DrawPanelPointer(gPointerX, gPointerY);
    SetClipRect(0, 0, gScreenWidth, gScreenHeight);
    SetTextWindow(savedText[0], savedText[1], savedText[2], savedText[3]);
    SetTextClipping(savedClipping);
}
