#pragma once
#include <cstdint>
#include <vector>

#include "world/ObjectKinds.h"

class WeaponSpec;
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

// What the citadels and their buildings read and write of a side that can own citadels and buy
// upgrades for their hard points (the Imperium and the human sides): the owned citadels, the installed
// upgrades by type and the WeaponSpec of the mines the side lays. The citadel side (sides/CitadelPlayer)
// is built on it; Player::CitadelSide() answers it for such a side, null for any other.
struct CitadelSideState {
    // 1 when the side may install an upgrade of the type: types 5 to 9 need two of another type.
    int32_t HasPrerequisite(int32_t type) const;
    const char* PrerequisiteText(int32_t type) const;
    void AddUpgradeCount(int32_t type);
    void RemoveUpgradeCount(int32_t type);
    // The owned citadels, newest capture first; the citadels' own code keeps the chain.
    void AddOwnedCitadel(Citadel* citadel);
    void RemoveOwnedCitadel(Citadel* citadel);
    const std::vector<Citadel*>& OwnedCitadels() const { return m_citadels; }

    WeaponSpec* m_mineWeapon = nullptr;
    int32_t m_upgradeCounts[kUpgradeTypeCount] = {};
    std::vector<Citadel*> m_citadels;
};
