#pragma once
#include <cstdint>
#include <vector>

#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"

struct Citadel;

// Upgrade types of the hard-point items.
enum UpgradeType : int32_t {
    kUpgradeCitadelTurret = 0,
    kUpgradeInfantryBuilding = 1,
    kUpgradeTankBuilding = 2,
    kUpgradeAavBuilding = 3,
    kUpgradeBomberBuilding = 4,
    kUpgradeKsatDish = 5,
    kUpgradeInfantryBooster = 6,
    kUpgradeTankBooster = 7,
    kUpgradeAavBooster = 8,
    kUpgradeBomberBooster = 9,
    kUpgradeEnergyBuilding = 10,
    kUpgradeTypeCount = 11,
};
// The object kind each upgrade type installs.
constexpr uint8_t kUpgradeTypeKinds[kUpgradeTypeCount] = {
    kKindCitadelTurret, kKindInfantryUpgrade, kKindTankUpgrade,     kKindAavUpgrade,
    kKindBomberUpgrade, kKindKsatDish,        kKindInfantryBooster, kKindTankBooster,
    kKindAavBooster,    kKindBomberBooster,   kKindEnergyBuilding,
};

// A side that can own citadels and buy upgrades for their hard points: the Imperium and the human
// sides. It adds credits, the owned citadels, the installed upgrades by type and the WeaponSpecs
// of the citadel turret and of the mines the side lays.
class CitadelPlayer : public Player {
public:
    explicit CitadelPlayer(int32_t side) : Player(side) {}

    // 1 when the side may install an upgrade of the type: types 5 to 9 need two of another type.
    int32_t HasPrerequisite(int32_t type) const;
    const char* PrerequisiteText(int32_t type) const;
    void AddUpgradeCount(int32_t type);
    void RemoveUpgradeCount(int32_t type);
    // The owned citadels, in chain order; the citadels' own code keeps the chain.
    void AddOwnedCitadel(Citadel* citadel);
    void RemoveOwnedCitadel(Citadel* citadel);
    const std::vector<Citadel*>& OwnedCitadels() const { return m_citadels; }

    void HandleUniverseTick() override;
    BasicObject* FindObject(int32_t id) override;
    int32_t Checksum() override;
    void ThinkUnits() override;
    void ClearMission() override;
    void PrepareUnits() override;
    int32_t HasForcesLeft() override;
    int32_t GetBoosterCount(int32_t kind) override;
    int32_t CountObjects(int32_t kind) override;
    int32_t CanAfford(int32_t amount) override { return m_credits >= amount ? 1 : 0; }
    int32_t Spend(int32_t amount) override;
    void EarnBounty(int32_t amount) override;
    int32_t EarnCredits(int32_t amount) override;
    void SetMoney(int32_t amount) override { m_credits = amount; }
    // The price of an upgrade type (low 16 bits, signed): 0 for an item the side cannot have, -1
    // for no type.
    int32_t GetUpgradePrice(int32_t type) override;
    // Brings forward the next unit of the kind in the side's buildings, citadel by citadel and slot
    // by slot, until the fraction of a production period is used up.
    void CreditProductionTime(int32_t kind, float fraction) override;
    // The credits and the owned citadels in front of the side's own record.
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;

    WeaponSpec* m_mineWeapon = nullptr;
    int32_t m_upgradeCounts[kUpgradeTypeCount] = {};
    int32_t m_credits = 0;

protected:
    // Each owned citadel's items in slot order, then the per-tick parts shared by the subclasses.
    BasicObject* FindInCitadels(int32_t id);
    void ThinkCitadelItems();
    void UpdateCitadels();
    int32_t SumCitadels();
    void ForgetCitadels();

    std::vector<Citadel*> m_citadels;
};
