/*
 * Joins citadels and credits to the behaviour of Player. The per-tick, lookup, checksum and
 * mission routines combine the base class's result with what the owned citadels in m_citadels and
 * the items in their slots contribute. PrepareUnits zeroes the upgrade counts and sets up the
 * object prototypes and the turret spec; ClearMission later empties the citadel list and releases
 * that spec. Questions about buildings are answered from m_upgradeCounts, without walking the
 * slots.
 */
#include "sides/CitadelPlayer.h"

#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "objects/WeaponSpec.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"

namespace {

constexpr int32_t kSlotsPerCitadel = 4;

} // namespace

// Empty slots are null and skipped. The first item that recognises the id ends the walk; null
// tells FindObject to go on to the base class's search.
BasicObject* CitadelPlayer::FindInCitadels(int32_t id) {
    for (Citadel* citadel : m_citadels)
        for (Upgrade* item : citadel->m_slots)
            if (item)
                if (BasicObject* found = item->FindStructure(id)) return found;
    return nullptr;
}

void CitadelPlayer::ThinkCitadelItems() {
    for (Citadel* citadel : m_citadels)
        for (Upgrade* item : citadel->m_slots)
            if (item) item->Think();
}

void CitadelPlayer::UpdateCitadels() {
    for (Citadel* citadel : m_citadels) citadel->UpdateAll();
}

// Added up unsigned, because signed overflow is undefined in C++ while the unsigned sum wraps
// alike everywhere. The order of the citadels does not change the result.
int32_t CitadelPlayer::SumCitadels() {
    uint32_t sum = 0;
    for (Citadel* citadel : m_citadels) sum += static_cast<uint32_t>(citadel->SumUpgrades());
    return static_cast<int32_t>(sum);
}

// Only the pointers are dropped; the citadels themselves are not destroyed here.
void CitadelPlayer::ForgetCitadels() {
    m_citadels.clear();
    // Spec entries are numbered from 1 and the array from 0. The reference makes the null below
    // land in the array itself, so a second call does not release the same spec again.
    WeaponSpec*& turret = m_weaponSpecs[kCitadelTurretSpecEntry - 1];
    if (turret) gWeaponSpecPool.Release(turret);
    turret = nullptr;
}

void CitadelPlayer::HandleUniverseTick() {
    Player::HandleUniverseTick();
    UpdateCitadels();
}

BasicObject* CitadelPlayer::FindObject(int32_t id) {
    if (BasicObject* found = FindInCitadels(id)) return found;
    return Player::FindObject(id);
}

int32_t CitadelPlayer::Checksum() {
    return static_cast<int32_t>(static_cast<uint32_t>(SumCitadels()) +
                                static_cast<uint32_t>(Player::Checksum()));
}

void CitadelPlayer::ThinkUnits() {
    Player::ThinkUnits();
    ThinkCitadelItems();
}

void CitadelPlayer::ClearMission() {
    // The base class clears first, while the citadel list and the turret spec are still in place.
    Player::ClearMission();
    ForgetCitadels();
}

void CitadelPlayer::PrepareUnits() {
    Player::PrepareUnits();
    for (int32_t& count : m_upgradeCounts) count = 0;
    // Makes the prototype of a kind and model, then the requested number of spare instances; 0
    // spares leaves just the prototype.
    auto prototype = [](int32_t kind, int32_t model, int32_t spares) {
        const auto kind8 = static_cast<uint8_t>(kind);
        const auto model16 = static_cast<int16_t>(model);
        ObjectBank::MakePrototype(kind8, model16);
        if (spares > 0) ObjectBank::MakeInstances(kind8, model16, spares);
    };
    prototype(kKindUpgradeCarrier, GetStat(kKindUpgradeCarrier, kStatModel, 0), 0);
    prototype(kKindCitadelTurret, GetStat(kKindCitadelTurret, kStatModel, 0), 0);
    // The turret's shot has its own kind and model, both read from the turret's stats.
    prototype(GetStat(kKindCitadelTurret, kStatShotKind, 0), GetStat(kKindCitadelTurret, kStatShotModel, 0),
              2);
    TakeRecordSpec(kCitadelTurretSpecEntry, 0, kKindCitadelTurret, 0);
    for (int32_t kind :
         {kKindInfantryUpgrade, kKindTankUpgrade, kKindAavUpgrade, kKindBomberUpgrade, kKindInfantryBooster,
          kKindTankBooster, kKindAavBooster, kKindBomberBooster, kKindKsatDish, kKindEnergyBuilding}) {
        // A kind with a negative level gets neither prototype nor spares.
        if (GetLevel(kind) < 0) continue;
        prototype(kind, GetStat(kind, kStatModel, 0), 2);
        // The strike is no building of its own in the list above, so it is prepared along with the
        // dish that provides it.
        if (kind == kKindKsatDish) prototype(kKindKsatStrike, 0, 2);
    }
}

int32_t CitadelPlayer::HasForcesLeft() {
    // One owned citadel is enough to keep the side in play, even with no units left.
    return m_citadels.empty() ? Player::HasForcesLeft() : 1;
}

int32_t CitadelPlayer::GetBoosterCount(int32_t kind) {
    switch (kind) {
    case kKindSoldier:
        return m_upgradeCounts[kUpgradeInfantryBooster];
    case kKindAITank:
        return m_upgradeCounts[kUpgradeTankBooster];
    case kKindAav:
        return m_upgradeCounts[kUpgradeAavBooster];
    case kKindBomber:
        return m_upgradeCounts[kUpgradeBomberBooster];
    default:
        return 0;
    }
}

int32_t CitadelPlayer::CountObjects(int32_t kind) {
    if (kind == kKindCitadelTurret) return m_upgradeCounts[kUpgradeCitadelTurret];
    // The offset carries over from kind to upgrade type, so both enumerations must keep the same
    // order: the second upgrade kind reads the second building count. The boosters below work the
    // same way.
    if (kind >= kKindInfantryUpgrade && kind <= kKindBomberUpgrade)
        return m_upgradeCounts[kUpgradeInfantryBuilding + (kind - kKindInfantryUpgrade)];
    if (kind >= kKindInfantryBooster && kind <= kKindBomberBooster)
        return m_upgradeCounts[kUpgradeInfantryBooster + (kind - kKindInfantryBooster)];
    if (kind == kKindEnergyBuilding) return m_upgradeCounts[kUpgradeEnergyBuilding];
    if (kind == kKindKsatDish) return m_upgradeCounts[kUpgradeKsatDish];
    return Player::CountObjects(kind);
}

// Wrap-around sums: the credits are lock-step state and must agree on every machine.
int32_t CitadelPlayer::Spend(int32_t amount) {
    // There is no check against the balance; callers ask CanAfford first or limit the amount
    // themselves.
    m_credits = static_cast<int32_t>(static_cast<uint32_t>(m_credits) - static_cast<uint32_t>(amount));
    return amount;
}

void CitadelPlayer::EarnBounty(int32_t amount) {
    EarnCredits(amount);
}

int32_t CitadelPlayer::EarnCredits(int32_t amount) {
    m_credits = static_cast<int32_t>(static_cast<uint32_t>(m_credits) + static_cast<uint32_t>(amount));
    // The running total of income grows with the balance, but Spend leaves it alone.
    m_stats.m_creditsEarned =
        static_cast<int32_t>(static_cast<uint32_t>(m_stats.m_creditsEarned) + static_cast<uint32_t>(amount));
    return amount;
}
