// Citadel towers, the overhead map and the Wraith's revival: the side commands
// a human side uses to man its citadels' towers, look at its citadels and come
// back after its Wraith is destroyed. What changes the world (vehicle, view,
// lives, the Wraith's place) happens on every machine; the camera, sounds,
// screen mode, HUD layout and texts only for the machine's own side.
#include <cstdio>
#include <vector>

#include "objects/Citadel.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Upgrade.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "sides/WraithPort.h"
#include "world/TickLoop.h"
#include "world/TurretControl.h"

namespace {

// A tower left behind lets go of its pilot's held controls; a tower taken
// forgets latched ones.
void ClearHeld(BasicObject* vehicle) {
    // The cast gives null both for a null vehicle and for one without tower controls, so callers
    // may pass whatever the side is in, the Wraith included.
    if (auto* control = dynamic_cast<TurretControl*>(vehicle)) control->ClearHeld();
}

void ClearLatched(BasicObject* vehicle) {
    if (auto* control = dynamic_cast<TurretControl*>(vehicle)) control->ClearLatched();
}

// The world is shown on the map as ten columns J to A and ten rows 0 to 9.

char MapColumn(float x) {
    // 74 is the letter J, and the letters run backwards as x grows: at 0.35 of the world's width,
    // 3.5 is cut to 3 and the column is G. x must lie from 0 to just under kWorldSize to stay
    // within J to A.
    return static_cast<char>(74 - static_cast<int32_t>(x * 10.0f / kWorldSize));
}

int32_t MapRow(float z) {
    return static_cast<int32_t>(z * 10.0f / kWorldSize);
}

// The tower of a citadel's slot 0 when it is online, else null.
BasicObject* OnlineTower(Citadel* citadel) {
    // Accepts a null citadel, so the result of OwnedCitadel can be passed straight in.
    Upgrade* item = citadel ? citadel->m_slots[0] : nullptr;
    if (!item || !item->m_structure || !IsTowerOnline(item)) return nullptr;
    return item->m_structure;
}

// The tower's item names its citadel; a tower the items do not know is looked
// for in the side's own citadels.
Citadel* CitadelOfTower(BasicObject* tower, const std::vector<Citadel*>& owned) {
    if (!tower) return nullptr;
    // This answer is not checked against the side's own list, so the citadel may be one the side
    // does not hold. NextTower looks it up in the list for that reason.
    if (Upgrade* item = HardPointItemOf(tower)) return item->m_citadel;
    for (Citadel* citadel : owned)
        if (citadel->m_slots[0] && citadel->m_slots[0]->m_structure == tower) return citadel;
    return nullptr;
}

} // namespace

bool HumanPlayer::IsLocal() const {
    return gLocalPlayer == this;
}

Citadel* HumanPlayer::OwnedCitadel(int32_t number) {
    Citadel* citadel = CitadelByNumber(number);
    // The test for null keeps an unknown number from matching, and a citadel held by another side
    // gives null as well.
    for (Citadel* owned : m_citadels)
        if (owned == citadel && citadel) return citadel;
    return nullptr;
}

void HumanPlayer::ControlTower(BasicObject* tower) {
    if (!tower) return;
    // The old vehicle must let go before m_vehicle is overwritten, since afterwards nothing here
    // points to it.
    ClearHeld(m_vehicle);
    m_vehicle = tower;
    SetViewObject(tower);
    ClearLatched(tower);
}

void HumanPlayer::ControlWraith() {
    // Returns without touching the view, so a caller that has moved only the view must set it back
    // itself, as OverheadMapChoice does.
    if (m_vehicle == m_wraith) return;
    ClearHeld(m_vehicle);
    m_vehicle = m_wraith;
    SetViewObject(m_wraith);
}

void HumanPlayer::ReturnToWraith() {
    ControlWraith();
    // Cleared on every machine even when the side already sits in its Wraith, as ControlWraith may
    // have done nothing.
    m_overheadMapOpen = 0;
    if (!IsLocal()) return;
    LocalScreenPort& screen = LocalScreen();
    screen.LocalEffect(kEffectCloseMapIfShown, nullptr);
    screen.LocalEffect(kEffectTankLoop, nullptr);
    screen.LocalEffect(kEffectRestoreCamera, nullptr);
    screen.LocalEffect(kEffectDrivingMode, nullptr);
    screen.LocalEffect(kEffectDrivingLayout, nullptr);
    screen.LocalEffect(kEffectSplineSound, nullptr);
    screen.LocalText("RETURNED TO WRAITH");
}

void HumanPlayer::JumpToFirstTower() {
    if (m_vehicle != m_wraith || m_overheadMapOpen || !WraithAlive()) return;
    bool towerSeen = false;
    BasicObject* tower = nullptr;
    for (Citadel* citadel : m_citadels) {
        if (!citadel->m_slots[0]) continue;
        tower = OnlineTower(citadel);
        if (tower) break;
        // Reached when slot 0 is filled but gives no online tower. It picks between the two
        // refusal texts: towers that are all offline, or no towers at all.
        towerSeen = true;
    }
    LocalScreenPort& screen = LocalScreen();
    if (!tower) {
        if (IsLocal()) screen.LocalText(towerSeen ? "NO CITADELS ONLINE" : "YOU OWN NO CITADEL TOWERS");
        return;
    }
    ControlTower(tower);
    if (!IsLocal()) return;
    screen.LocalEffect(kEffectTowerLayout, nullptr);
    screen.LocalEffect(kEffectStopTank, nullptr);
    screen.LocalEffect(kEffectTowerCamera, tower);
    screen.LocalEffect(kEffectSplineSound, nullptr);
    screen.LocalEffect(kEffectTowerMode, nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "CITADEL TOWER LOCATION: %c %d", MapColumn(tower->m_position[0]),
                  MapRow(tower->m_position[2]));
    screen.LocalText(text);
}

// The walk starts after the current tower's citadel and goes round the list
// once.
void HumanPlayer::NextTower() {
    if (!WraithAlive() || m_vehicle == m_wraith || !m_vehicle || m_overheadMapOpen) return;
    Citadel* start = CitadelOfTower(m_vehicle, m_citadels);
    const int32_t count = static_cast<int32_t>(m_citadels.size());
    int32_t at = -1;
    for (int32_t i = 0; i < count; ++i)
        if (m_citadels[i] == start) at = i;
    // The current tower's citadel is not in the side's list, so there is no place to start the
    // walk from.
    if (at < 0) return;
    BasicObject* tower = nullptr;
    Citadel* found = nullptr;
    // Steps from 1 to count - 1 leave out the starting citadel: with four citadels and at = 2 the
    // order is 3, 0, 1. With one citadel the loop does not run. It stops as soon as a tower is
    // found, so found is the citadel of that tower.
    for (int32_t step = 1; step < count && !tower; ++step) {
        found = m_citadels[(at + step) % count];
        tower = OnlineTower(found);
    }
    if (!tower || tower == m_vehicle) return;
    ClearHeld(m_vehicle);
    m_vehicle = tower;
    ClearLatched(tower);
    SetViewObject(tower);
    if (!IsLocal()) return;
    LocalScreenPort& screen = LocalScreen();
    screen.LocalEffect(kEffectStopTurning, nullptr);
    screen.LocalEffect(kEffectTowerCamera, tower);
    screen.LocalEffect(kEffectSplineSound, nullptr);
    char text[48];
    std::snprintf(text, sizeof text, "CITADEL TOWER: %d", found->m_index);
    screen.LocalText(text);
}

void HumanPlayer::ViewCitadel(int16_t number) {
    if (!m_overheadMapOpen || !WraithAlive()) return;
    // Only the view moves; the side stays in its Wraith. The tower need not be online to be looked
    // at, and -1, a citadel not owned or an empty slot all show the Wraith.
    BasicObject* viewed = m_wraith;
    if (number != -1) {
        Citadel* citadel = OwnedCitadel(number);
        Upgrade* item = citadel ? citadel->m_slots[0] : nullptr;
        if (item && item->m_structure) viewed = item->m_structure;
    }
    SetViewObject(viewed);
    m_viewTick = gCurrentTick;
}

void HumanPlayer::ReviveWraith(int32_t code, int16_t heading) {
    if (!m_wraith || m_wraith->m_hitPoints != 0 || m_lives <= 0) return;
    // Relies on the revive codes being consecutive, with the safe place lowest and the newest
    // citadel highest. The check comes before the life is taken, so a wrong code costs nothing.
    if (code < kCommandReviveAtSafePlace || code > kCommandReviveAtNewestCitadel) return;
    --m_lives;
    float point[3] = {0.0f, 0.0f, 0.0f};
    Citadel* chosen = nullptr;
    if (code == kCommandReviveAtNearestCitadel) {
        float best = 0.0f;
        for (Citadel* citadel : m_citadels) {
            float centre[3];
            CitadelCentre(citadel, centre);
            const float dx = centre[0] - m_wraith->m_position[0];
            const float dz = centre[2] - m_wraith->m_position[2];
            // Squared distance on the ground, without height; the square root is not needed to
            // compare.
            const float d = dx * dx + dz * dz;
            // The first citadel is taken whatever its distance, and on a tie the earlier one in
            // the list stays. The search for the newest works the same way.
            if (!chosen || d < best) {
                chosen = citadel;
                best = d;
            }
        }
    } else if (code == kCommandReviveAtNewestCitadel) {
        int32_t newest = 0;
        for (Citadel* citadel : m_citadels) {
            const int32_t tick = citadel->m_captureTick;
            if (!chosen || tick > newest) {
                chosen = citadel;
                newest = tick;
            }
        }
    }
    if (code == kCommandReviveAtSafePlace) {
        Wraiths().LastSafePosition(*this, point);
    } else if (chosen) {
        CitadelCentre(chosen, point);
    } else {
        // Used when no citadel was chosen, for instance because the side owns none. It is given
        // the address of heading and so can replace the commanded one, which the other two
        // branches keep.
        Wraiths().StartPoint(m_colourIndex, point, &heading);
    }
    Wraiths().RespawnWraith(*this, point, heading);
}

void HumanPlayer::OpenOverheadMap() {
    if (!WraithAlive() || m_overheadMapOpen) return;
    Wraiths().ClearWraithControls(*this);
    m_rememberedCitadel = -1;
    if (m_vehicle && m_vehicle != m_wraith) {
        // Must run before ControlWraith, which replaces m_vehicle and with it the tower to
        // remember.
        if (Citadel* citadel = CitadelOfTower(m_vehicle, m_citadels)) m_rememberedCitadel = citadel->m_index;
        ControlWraith();
    }
    m_overheadMapOpen = 1;
    if (IsLocal()) LocalScreen().LocalEffect(kEffectOpenMap, nullptr);
}

void HumanPlayer::OverheadMapChoice(uint8_t action, uint8_t number) {
    if (!m_overheadMapOpen) return;
    constexpr uint8_t kChooseCitadel = 2;
    constexpr uint8_t kLeaveMap = 3;
    int32_t n = -1;
    if (action == kLeaveMap && m_rememberedCitadel != -1)
        n = m_rememberedCitadel;
    else if (action == kChooseCitadel)
        n = number;
    // Ownership and online state are looked up now, not when the map opened, so a remembered tower
    // lost in the meantime falls back to the Wraith. An action other than 2 or 3 leaves n at -1
    // and also ends there.
    BasicObject* tower = n != -1 ? OnlineTower(OwnedCitadel(n)) : nullptr;
    m_overheadMapOpen = 0;
    LocalScreenPort& screen = LocalScreen();
    if (!tower) {
        // Opening the map already put the side in its Wraith, so ControlWraith would return early
        // and leave the view on the citadel last looked at.
        SetViewObject(m_wraith);
        if (!IsLocal()) return;
        screen.LocalEffect(kEffectOkSound, nullptr);
        screen.LocalEffect(kEffectCloseMap, nullptr);
        screen.LocalEffect(kEffectDrivingMode, nullptr);
        screen.LocalEffect(kEffectRestoreCamera, nullptr);
        screen.LocalEffect(kEffectDrivingLayout, nullptr);
        return;
    }
    ControlTower(tower);
    if (!IsLocal()) return;
    screen.LocalEffect(kEffectStopTank, nullptr);
    screen.LocalEffect(kEffectOkSound, nullptr);
    screen.LocalEffect(kEffectCloseMap, nullptr);
    screen.LocalEffect(kEffectTowerCamera, tower);
    screen.LocalEffect(kEffectTowerMode, nullptr);
    screen.LocalEffect(kEffectTowerLayout, nullptr);
}
