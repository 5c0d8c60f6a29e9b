/*
 * Carries out a human player's call-ins and upgrade repairs and fills the tables that the
 * automatic call-in reads. CallIn sends turret kinds to CallInTurret and other kinds to
 * ProduceCallIn, falling back on CallInFreeUnit when production cannot serve the order. These
 * helpers hand back a CallInResult; credits are taken only for kDone, and free units cost nothing.
 * A refusal ends as a beep and a text on the ordering player's own machine.
 */
#include <cfloat>
#include <cstdio>

#include "audio/SoundList.h"
#include "objects/Citadel.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Upgrade.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "units/Bomber.h"
#include "world/AngleHelpers.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomPoints.h"
#include "world/StatRecords.h"

namespace {

// PlaceTurret, Produce and DeliverUnit results are passed on unchanged and compared with these
// values, so the numbers must agree with theirs.
enum CallInResult : int32_t {
    kDone = 0,
    kNotReady = 1,
    kNoUpgrade = 2,
    kNoTurrets = 3,
    kTowerTooFar = 4,
    kNoTower = 5,
    kNoRoom = 6,
    kNoCredits = 7,
    kOverMax = 8,
};

// Ready counts in m_callInCounts.
enum ReadyEntry : int32_t {
    // The numbers match the actions of the automatic call-in, which reads the same counts by
    // action number.
    kReadySoldiers = 1,
    kReadyTanks = 2,
    kReadyAavs = 3,
    kReadyBombers = 4,
    kReadyTurrets = 5,
    kReadySams = 6,
    kReadyStrikes = 7,
};

constexpr float kTowerReach = 14000.0f;
constexpr float kFreeBomberRing = 15000.0f;
constexpr int32_t kSlots = 4;
constexpr float kRepairShare = 0.6f;

int32_t Trunc(float v) {
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
    return static_cast<int32_t>(v);
}

bool IsTurretKind(int32_t kind) {
    return kind == kKindTurret || kind == kKindSamSite || kind == kKindLightTurret ||
           kind == kKindHeavyTurret;
}

// Slots a walk may look at: the citadel's hard points, as far as the record holds them.
int32_t SlotCount(Citadel* citadel) {
    // The smaller of the two limits, so a walk neither leaves the slot array nor looks at slots
    // the citadel does not have.
    const int32_t n = citadel->m_slotCount;
    return n < kSlots ? n : kSlots;
}

const char* RefusalText(int32_t result, int32_t kind) {
    switch (result) {
    case kNotReady:
        // Lack of credits has no entry here because its message contains the price and is built in
        // CallIn. A null result means that no text is shown.
        return "Production not ready";
    case kNoUpgrade:
        return "You do not have that upgrade";
    case kNoTurrets:
        return "No turrets available";
    case kTowerTooFar:
        return "Citadel tower too far away";
    case kNoTower:
        return "You don't own a citadel tower";
    case kNoRoom:
        return "No room to place unit";
    case kOverMax:
        return kind == kKindAITank    ? "Tanks Over Max"
               : kind == kKindAav     ? "AAVs Over Max"
               : kind == kKindSoldier ? "Soldiers Over Max"
                                      : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

// Zero makes CallIn skip production altogether. Buildings and boosters count alike, as both may
// sit in a slot and produce the kind.
int32_t HumanPlayer::CountProductionUpgrades(int32_t kind) const {
    switch (kind) {
    case kKindKsatStrike:
        return m_upgradeCounts[kUpgradeKsatDish];
    case kKindAITank:
        return m_upgradeCounts[kUpgradeTankBuilding] + m_upgradeCounts[kUpgradeTankBooster];
    case kKindBomber:
        return m_upgradeCounts[kUpgradeBomberBuilding] + m_upgradeCounts[kUpgradeBomberBooster];
    case kKindAav:
        return m_upgradeCounts[kUpgradeAavBuilding] + m_upgradeCounts[kUpgradeAavBooster];
    case kKindSoldier:
        return m_upgradeCounts[kUpgradeInfantryBuilding] + m_upgradeCounts[kUpgradeInfantryBooster];
    default:
        return 0;
    }
}

// The nearest citadel turret with turrets to place, within reach of the driven vehicle.
int32_t HumanPlayer::CallInTurret(int32_t kind, int32_t a, int32_t b, int32_t price) {
    float best = kTowerReach;
    Upgrade* chosen = nullptr;
    bool ownsTower = false, near = false;
    for (Citadel* citadel : m_citadels) {
        Upgrade* tower = citadel->m_slots[0];
        if (!tower) continue;
        ownsTower = true;
        // Without a vehicle there is nothing to measure from, yet the tower still counts as owned,
        // so the answer is "too far" and not "no tower".
        if (!m_vehicle) continue;
        const int32_t points = citadel->m_slotCount;
        for (int32_t j = 0; j < points; ++j) {
            float xz[2];
            citadel->HardPointPosition(j, xz);
            const float d =
                ApproxDistance2D(xz[0], xz[1], m_vehicle->m_position[0], m_vehicle->m_position[2]);
            // The limit shrinks with each usable find: after a hard point at 9000, one at 12000 is
            // passed over and one at 5000 takes its place. Any hard point of a citadel can bring
            // its tower into reach.
            if (d > best) continue;
            near = true;
            if (TurretsAvailable(tower) == 0) continue;
            // Money is looked at only once a tower could deliver, so distance and lack of turrets
            // are reported ahead of the price.
            if (!CanAfford(price)) return kNoCredits;
            best = d;
            chosen = tower;
        }
    }
    // The reasons go from general to specific. The near flag is reliable here because the limit is
    // still kTowerReach as long as nothing was chosen.
    if (!chosen) return !ownsTower ? kNoTower : near ? kNoTurrets : kTowerTooFar;
    const int32_t result = PlaceTurret(chosen, kind, a, b);
    if (result == kDone) Spend(price);
    return result;
}

// Bombers go from the ready building nearest the target; other kinds from the first ready one that
// delivers. A building still producing, looked at last, makes the answer "not ready".
int32_t HumanPlayer::ProduceCallIn(int32_t kind, int32_t a, int32_t b, int32_t price) {
    int32_t result = kNoUpgrade;
    int32_t lastWait = 0;
    Upgrade* nearest = nullptr;
    float nearestSq = FLT_MAX;
    for (Citadel* citadel : m_citadels) {
        // Slot 0 belongs to the tower, so the search for producing buildings begins at 1.
        for (int32_t slot = 1; slot < SlotCount(citadel); ++slot) {
            Upgrade* item = citadel->m_slots[slot];
            if (!item || item->GetProducedKind() != kind) continue;
            lastWait = item->ProductionWait();
            // Each matching building overwrites lastWait. If a ready one refuses with kNoRoom and
            // a later one is still waiting, the final answer is kNotReady, which opens the way to
            // a free unit; in the opposite order kNoRoom is returned.
            if (lastWait != 0) continue;
            if (kind == kKindBomber) {
                // The building stands on its hard point.
                float at[2];
                citadel->HardPointPosition(slot, at);
                const float dx = at[0] - static_cast<float>(a);
                const float dz = at[1] - static_cast<float>(b);
                // Squared distances are enough for finding the smallest, so no root is taken. On a
                // tie the first building stays chosen.
                if (dx * dx + dz * dz < nearestSq) {
                    nearestSq = dx * dx + dz * dz;
                    nearest = item;
                }
                // Bombers are only compared in this loop; the chosen building produces after all
                // citadels have been seen.
                continue;
            }
            // A refusal does not end the search: the next ready building gets its turn, and the
            // latest refusal is remembered.
            result = item->Produce(*this, a, b);
            if (result == kDone) {
                Spend(price);
                return kDone;
            }
        }
    }
    if (nearest) {
        result = nearest->Produce(*this, a, b);
        if (result == kDone) Spend(price);
        return result;
    }
    return lastWait != 0 ? kNotReady : result;
}

// Free units are used when the side could not pay, had no building or none was ready.
int32_t HumanPlayer::CallInFreeUnit(int32_t kind, int32_t a, int32_t b, int32_t result) {
    switch (kind) {
    case kKindAITank:
    case kKindAav: {
        // A reference, so the decrement below reaches the member of the right kind. It happens
        // only after a successful delivery, and a refused unit stays available.
        int32_t& free = kind == kKindAITank ? m_freeTanks : m_freeAavs;
        // With no free unit left, the reason production failed is handed back, so the player still
        // hears why.
        if (!free) return result;
        result = DeliverUnit(static_cast<uint8_t>(kind), 1, 199, 6000.0f, 1000.0f);
        if (result == kDone) --free;
        return result;
    }
    case kKindSoldier:
        if (!m_freeSoldiers) return result;
        // For soldiers, a is the number ordered (the automatic call-in passes 4), whereas tanks
        // and AAVs are delivered singly.
        result = DeliverUnit(kKindSoldier, a, 128, 6000.0f, 500.0f);
        if (result == kDone) --m_freeSoldiers;
        return result;
    case kKindBomber: {
        if (!m_freeBombers) return result;
        float start[3] = {0.0f, 0.0f, 0.0f};
        // A free bomber has no building to start from, so it begins at a random point near the
        // target. Only x and z are filled in; the start height stays 0.
        RandomPointNear(static_cast<float>(a), static_cast<float>(b), kFreeBomberRing, &start[0], &start[2]);
        BasicObject* bomber =
            ObjectBank::Take(kKindBomber, static_cast<int16_t>(GetStat(kKindBomber, kStatModel, 0)));
        if (bomber) {
            LaunchBomber(bomber, NewObjectId(), start, static_cast<float>(a), static_cast<float>(b));
            AddObject(bomber);
        }
        // The ready count was seeded with the free bombers in InitCallIns, so both numbers go down
        // together.
        DecreaseReady(kKindBomber);
        --m_freeBombers;
        return kDone;
    }
    default:
        return result;
    }
}

void HumanPlayer::CallIn(uint8_t kind, int32_t a, int32_t b) {
    const int32_t price = GetUnitPrice(kind);
    int32_t result = kNoUpgrade;
    if (IsTurretKind(kind)) {
        result = CallInTurret(kind, a, b, price);
    } else {
        if (CountProductionUpgrades(kind) == 0)
            result = kNoUpgrade;
        else if (!CanAfford(price))
            result = kNoCredits;
        else
            result = ProduceCallIn(kind, a, b, price);
        // Only these three reasons lead to a free unit. A lack of room or a full unit limit is
        // reported as it is.
        if (result == kNoCredits || result == kNoUpgrade || result == kNotReady)
            result = CallInFreeUnit(kind, a, b, result);
    }
    // Everything before this line changes the game and runs on each machine; what follows is sound
    // and text for the local player, and must not touch shared state.
    if (result == kDone || !IsLocal()) return;
    LocalScreen().PlaySound(kSoundBeep);
    if (result == kNoCredits) {
        char text[64];
        std::snprintf(text, sizeof text, "Unit costs $%d to produce", price);
        LocalScreen().LocalText(text);
    } else if (const char* text = RefusalText(result, kind)) {
        LocalScreen().LocalText(text);
    }
}

void HumanPlayer::RepairUpgrade(uint8_t citadelNumber, uint8_t slot) {
    Citadel* citadel = nullptr;
    // Only the side's own citadels are searched, so a number belonging to another owner finds
    // nothing and the order is ignored.
    for (Citadel* c : m_citadels)
        if (c->m_index == citadelNumber) citadel = c;
    if (!citadel || slot >= SlotCount(citadel) || !citadel->m_slots[slot]) return;
    Upgrade* item = citadel->m_slots[slot];
    const int32_t most = item->GetMaxHitPoints();
    // Repairs already ordered count as done, so repeating the command does not charge for the same
    // damage twice.
    const int32_t missing = most - item->GetHitPoints() - item->m_pendingRepair;
    // The test of most also keeps the division below from dividing by zero.
    if (missing <= 0 || most <= 0) {
        if (IsLocal()) LocalScreen().LocalText("no repair needed");
        return;
    }
    // Credits per hit point. With a price of 1000, 500 hit points at most, 200 left and 100
    // pending, 200 are missing at a rate of 1.2, which costs 240.
    const float rate = static_cast<float>(item->GetPrice(this)) / static_cast<float>(most) * kRepairShare;
    int32_t cost = Trunc(static_cast<float>(missing) * rate);
    int32_t amount = missing;
    // Too little money buys a partial repair: with 130 credits in that example, all 130 are spent
    // on 108 points.
    if (cost > m_credits) {
        cost = m_credits;
        amount = Trunc(static_cast<float>(m_credits) / rate);
    }
    // Stops an order whose credits do not cover a single point, and one from a side whose balance
    // is below zero.
    if (amount <= 0 || cost < 0) return;
    item->AddRepair(amount);
    Spend(cost);
    if (IsLocal()) {
        char text[64];
        std::snprintf(text, sizeof text, "Repaired upgrade for $%d", cost);
        LocalScreen().LocalText(text);
    }
}

void HumanPlayer::InitCallIns() {
    m_callInCounts[0] = 0;
    // The free unit counts must be set before this runs, since they become the first ready counts.
    // Turrets, SAM sites and strikes start at 0, as they depend on towers and dishes.
    m_callInCounts[kReadySoldiers] = m_freeSoldiers;
    m_callInCounts[kReadyTanks] = m_freeTanks;
    m_callInCounts[kReadyAavs] = m_freeAavs;
    m_callInCounts[kReadyBombers] = m_freeBombers;
    m_callInCounts[kReadyTurrets] = m_callInCounts[kReadySams] = m_callInCounts[kReadyStrikes] = 0;
    m_callInCounts[8] = m_callInCounts[9] = m_callInCounts[10] = 1;
    // The forces preferred against each category of locked target, tried in order.
    static const uint8_t kResponses[14][7] = {
        {5, 3, 2, 1, 6, 4, 0}, {3, 2, 1, 7, 4, 5, 0}, {3, 2, 2, 4, 5, 0, 0}, {3, 2, 4, 1, 5, 0, 0},
        {7, 1, 4, 2, 3, 5, 0}, {2, 1, 7, 5, 3, 4, 0}, {2, 3, 4, 7, 1, 5, 0}, {6, 3, 2, 5, 1, 0, 0},
        {6, 3, 2, 5, 1, 0, 0}, {4, 3, 2, 5, 1, 7, 0}, {2, 5, 3, 1, 4, 0, 0}, {7, 1, 4, 2, 3, 5, 0},
        {7, 1, 4, 2, 3, 5, 0}, {7, 1, 4, 2, 3, 5, 0},
    };
    // The row is the target category worked out for the automatic call-in, and each entry is an
    // action number, with 0 ending the row. Row 9, the heavy turret, begins 4, 3, 2: bombers
    // first, then AAVs, then tanks.
    for (int32_t row = 0; row < 14; ++row)
        for (int32_t j = 0; j < 7; ++j) m_autoTable[row][j] = kResponses[row][j];
}
