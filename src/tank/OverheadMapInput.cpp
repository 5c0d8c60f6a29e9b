// The overhead map's buttons and pointer: what the buttons, the map's clicks and its keys do. Every
// action on the game is queued as a side command of the local side; the rest only selects and tells.
#include <cstdint>

#include "audio/SoundManager.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/OverheadMap.h"
#include "tank/OverheadMapParts.h"
#include "world/BasicObject.h"
#include "world/Geometry.h"
#include "world/TickLoop.h"

namespace {

// A click selects the nearest citadel point within 16 pixels.
constexpr int32_t kCitadelHitRadiusSquared = 256;

// Returns nothing, so a button's handler can write "return Refuse(...)" to sound, tell and leave
// in one statement, before anything is queued.
void Refuse(const char* text) {
    PlayInputSound(kSoundRefuse);
    PostInputText(text);
}

// Both values are cut to a byte, so a selection of -1 would go out as 255; the handlers rule that
// out before they call. Without a local side the command is dropped silently.
void Queue(uint8_t code, int32_t a, int32_t b) {
    if (HumanPlayer* side = MapSide())
        side->QueueCommandTwoBytes(code, static_cast<uint8_t>(a), static_cast<uint8_t>(b));
}

} // namespace

void ScrollUpgradesLeft(int32_t) {
    if (gOverheadMap.firstVisibleUpgrade <= 0) return;
    PlayInputSound(kSoundSwoosh);
    --gOverheadMap.firstVisibleUpgrade;
    EnableVisibleUpgrades();
    // The index and the strip's place must move together: one step of the index, one slide, with
    // the scroll to the right undoing both.
    gMapParts.upgradeButtons.Slide(kUpgradeButtonStep, 0);
}

void ScrollUpgradesRight(int32_t) {
    // The last allowed index is the button count less the buttons shown: with 9 buttons and 4
    // shown it would be 5. With no more buttons than are shown the limit is 0 or less, so the
    // strip stays where it is.
    if (gOverheadMap.firstVisibleUpgrade >= gOverheadMap.upgradeButtonCount - kUpgradeButtonsShown) return;
    PlayInputSound(kSoundSwoosh);
    ++gOverheadMap.firstVisibleUpgrade;
    EnableVisibleUpgrades();
    gMapParts.upgradeButtons.Slide(-kUpgradeButtonStep, 0);
}

// A slot out of range leaves the selection alone, while an empty slot or another side's citadel
// clears it to -1. The empty slot is tested first, so its message wins on a foreign citadel too.
void SelectSlot(int32_t slot) {
    Citadel* citadel = SelectedMapCitadel();
    if (!citadel || slot < 0 || slot >= citadel->m_slotCount) return;
    if (!citadel->m_slots[slot]) {
        PostInputText("that upgrade isn't valid");
        gOverheadMap.selectedSlot = -1;
    } else if (OwnedByMapSide(citadel)) {
        gOverheadMap.selectedSlot = slot;
    } else {
        PostInputText("this is not your citadel");
        gOverheadMap.selectedSlot = -1;
    }
}

void SellUpgrade(int32_t) {
    Citadel* citadel = SelectedMapCitadel();
    const int32_t slot = gOverheadMap.selectedSlot;
    if (!citadel) return Refuse("no citadel selected");
    if (!OwnedByMapSide(citadel)) return Refuse("you do not own this citadel");
    // Slot 0 holds the citadel's own tower, which may be repaired but not sold.
    if (slot == 0) return Refuse("you can't sell your citadel");
    if (slot == -1) return Refuse("no upgrade highlighted");
    PlayInputSound(kSoundAccept);
    Queue(kCommandSellUpgrade, gOverheadMap.selectedCitadel, slot);
    // The sale is only queued here, so clearing the row keeps a second press from queueing the
    // same slot again.
    gOverheadMap.selectedSlot = -1;
}

void FixUpgrade(int32_t) {
    Citadel* citadel = SelectedMapCitadel();
    if (!citadel) return Refuse("no citadel selected");
    if (!OwnedByMapSide(citadel)) return Refuse("you do not own this citadel");
    if (MapSide()->m_credits == 0) return Refuse("you have no energy");
    if (gOverheadMap.selectedSlot == -1) return Refuse("no upgrade building selected");
    PlayInputSound(kSoundAccept);
    Queue(kCommandRepairUpgrade, gOverheadMap.selectedCitadel, gOverheadMap.selectedSlot);
}

void FixAllUpgrades(int32_t) {
    Citadel* citadel = SelectedMapCitadel();
    if (!citadel) return Refuse("no citadel selected");
    if (!OwnedByMapSide(citadel)) return Refuse("you do not own this citadel");
    if (MapSide()->m_credits == 0) return Refuse("you have no energy");
    PlayInputSound(kSoundAccept);
    // One repair command goes out for each filled slot, whatever row is selected. The credits were
    // tested only once, before the loop, and nothing is deducted here.
    for (int32_t k = 0; k < citadel->m_slotCount; ++k)
        if (citadel->m_slots[k]) Queue(kCommandRepairUpgrade, gOverheadMap.selectedCitadel, k);
}

void BuyUpgrade(int32_t type) {
    if (type == 0) return;
    Citadel* citadel = SelectedMapCitadel();
    if (!citadel) return Refuse("no citadel selected");
    if (!OwnedByMapSide(citadel)) return Refuse("selected citadel is not owned by you");
    if (citadel->m_installed == citadel->m_slotCount) return Refuse("citadel is full");
    int32_t slot = -1;
    const int32_t status = citadel->CanInstall(type, &slot);
    if (status == kInstallDone) {
        // The type goes first and the citadel second, the reverse of the sell and repair commands.
        // The slot that CanInstall reports is not sent.
        Queue(kCommandInstallUpgrade, type, gOverheadMap.selectedCitadel);
        PlayInputSound(kSoundAccept);
    } else {
        PlayInputSound(kSoundRefuse);
    }
    ShowUpgradeResult(status, type);
}

void ToggleSwitch(int32_t) {
    PlayInputSound(kSoundSplash);
    gOverheadMap.switchState = !gOverheadMap.switchState;
}

void ToggleNavigationMode(int32_t) {
    PlayInputSound(kSoundAccept);
    gOverheadMap.navigationMode = !gOverheadMap.navigationMode;
}

// The map's keys and pointer.

void SetMapGridShown(int32_t shown) {
    gOverheadMap.gridShown = shown ? 1 : 0;
}

// The main list has first call on the pointer; the upgrade strip is asked only when no main button
// took the press. MapRelease keeps the same order.
int32_t MapPress(int32_t x, int32_t y) {
    if (gMapParts.buttons.Press(x, y)) return 1;
    return gMapParts.upgradeButtons.Press(x, y) ? 1 : 0;
}

int32_t MapRelease(int32_t x, int32_t y) {
    if (gMapParts.buttons.Release(x, y)) return 1;
    return gMapParts.upgradeButtons.Release(x, y) ? 1 : 0;
}

// Bits are only added here; the select-under-view bit is cleared by BeginOverheadMapFrame once it
// has acted on it.
void SetMapFlags(int32_t flags) {
    gOverheadMap.flags |= flags;
}

int32_t SelectCitadelAt(int32_t x, int32_t y) {
    // Squared distances avoid a root. The comparison is strict, so an offset of (15, 5) gives 250
    // and hits, while (16, 0) gives 256 and misses; of two equally near points the lower number
    // wins.
    int32_t hit = -1, best = kCitadelHitRadiusSquared;
    for (size_t k = 0; k < gCitadelPoints.size(); ++k) {
        const CitadelPoint& p = gCitadelPoints[k];
        if (!p.revealed) continue;
        const int32_t d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
        if (d < best) best = d, hit = static_cast<int32_t>(k);
    }
    if (hit < 0) {
        gOverheadMap.selectedSlot = -1;
        gOverheadMap.lastClickTick = -1;
        gOverheadMap.selectedCitadel = -1;
        return 0;
    }
    Citadel* citadel = CitadelByNumber(hit);
    const bool own = OwnedByMapSide(citadel);
    // A second click on the same own citadel within the double-click time queues the map choice
    // instead of selecting again. The tick is then reset to -1, so a third quick click counts as a
    // first one.
    if (hit == gOverheadMap.selectedCitadel && own && gOverheadMap.lastClickTick != -1 &&
        gCurrentTick - gOverheadMap.lastClickTick <= kDoubleClickTicks) {
        gOverheadMap.lastClickTick = -1;
        Queue(kCommandOverheadMapChoice, 2, hit);
        return 1;
    }
    gOverheadMap.selectedCitadel = hit;
    gOverheadMap.lastClickTick = gCurrentTick;
    if (!citadel || !citadel->m_owner) {
        PostInputText("command bunker is unowned");
    } else if (!own) {
        PostInputText("citadel already owned");
    } else {
        gOverheadMap.selectedSlot = 0;
        const Upgrade* tower = citadel->m_slots[0];
        BasicObject* building = tower ? tower->GetStructure() : nullptr;
        if (building) {
            Queue(kCommandViewCitadel, hit, 0);
            HumanPlayer* side = MapSide();
            // The speech needs the tower's building itself to be on the local side, not just the
            // citadel. Any running speech is stopped first, and the side's last speech is noted
            // only if the new one started.
            if (side && SideOfId(building->m_id) == side) {
                int32_t column = 0, row = 0;
                WorldToOverheadCell(building, &column, &row);
                gSoundManager.StopSpeech();
                if (gSoundManager.StartSpeech(kSoundSpeechCitadel, column, row)) {
                    side->m_lastSpeech = kSoundSpeechCitadel;
                    side->m_lastSpeechTick = gCurrentTick;
                }
            }
        }
        PostInputText("citadel is yours");
    }
    return 1;
}

// The right and bottom edges count as inside, as in MapGridReference; DrawMapPointer leaves them
// out.
int32_t InsideMapWindow(int32_t x, int32_t y) {
    const MapWindowRect& w = gMapWindow;
    return x >= w.left && x <= w.right && y >= w.top && y <= w.bottom ? 1 : 0;
}

int32_t MapNavigationMode() {
    return gOverheadMap.navigationMode;
}

void EndMapNavigationMode() {
    gOverheadMap.navigationMode = 0;
    // The button's pressed state is dropped along with the mode, or it would go on showing a mode
    // that has ended.
    if (gMapParts.navigationButton) gMapParts.navigationButton->ClearPressed();
}

void ToggleNavPointAtPixel(int32_t x, int32_t y) {
    float u = 0.0f, v = 0.0f;
    if (MapPixelToMapPoint(x, y, &u, &v)) ToggleNavPoint(u, v);
}

void ReturnToTank(int32_t mode) {
    // With no citadel selected the mode doubles as the number: mode 1 queues (1, 1), but (1, 3)
    // when citadel 3 is selected.
    const int32_t number = gOverheadMap.selectedCitadel >= 0 ? gOverheadMap.selectedCitadel : mode;
    Queue(kCommandOverheadMapChoice, mode, number);
    // The switch is a lasting setting that also drives the lamps, so its pressed state is kept
    // across the clearing of the lists and put back afterwards.
    const int32_t switchPressed = gMapParts.switchButton ? gMapParts.switchButton->Pressed() : 0;
    gMapParts.buttons.ClearButtonStates();
    gMapParts.upgradeButtons.ClearButtonStates();
    gMapParts.upgradeButtonsLow.ClearButtonStates();
    if (gMapParts.switchButton) gMapParts.switchButton->SetPressed(switchPressed);
}
