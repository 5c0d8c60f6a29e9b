/*
 * Keeps a side's upgrade counts and its list of owned citadels. The counts decide whether an
 * upgrade's prerequisite is met, and type numbers are range-checked before they index an array.
 * The citadel list holds each pointer at most once, newest first.
 */
#include "world/CitadelSideState.h"

#include <algorithm>

#include "frame/DebugPrint.h"

namespace {

// The type whose count of two or more a type needs, or -1 for none.
int32_t PrerequisiteOf(int32_t type) {
    // Each booster depends on its own building type, and the dish on energy buildings.
    switch (type) {
    case kUpgradeKsatDish:
        return kUpgradeEnergyBuilding;
    case kUpgradeInfantryBooster:
        return kUpgradeInfantryBuilding;
    case kUpgradeTankBooster:
        return kUpgradeTankBuilding;
    case kUpgradeAavBooster:
        return kUpgradeAavBuilding;
    case kUpgradeBomberBooster:
        return kUpgradeBomberBuilding;
    default:
        return -1;
    }
}

bool IsUpgradeType(int32_t type) {
    return type >= 0 && type < kUpgradeTypeCount;
}

} // namespace

int32_t CitadelSideState::HasPrerequisite(int32_t type) const {
    if (!IsUpgradeType(type)) {
        DebugPrint("Unknown Upgrade Type");
        return 0;
    }
    const int32_t needed = PrerequisiteOf(type);
    // The test for a negative value must come first, since -1 would index before the array.
    return needed < 0 || m_upgradeCounts[needed] >= 2 ? 1 : 0;
}

const char* CitadelSideState::PrerequisiteText(int32_t type) const {
    // Indexed by upgrade type, so the order must follow the type numbers, and the wording must be
    // kept in step with PrerequisiteOf and its threshold of two.
    static const char* const kTexts[kUpgradeTypeCount] = {
        "No prereqs", "No prereqs",  "No prereqs", "No prereqs", "No prereqs", "2 Enrg bldg",
        "2 inf bldg", "2 tank bldg", "2 aav bldg", "2 bmb bldg", "No prereqs"};
    if (!IsUpgradeType(type)) {
        DebugPrint("Unknown Upgrade Type");
        return "AAAHHAHAHAH";
    }
    return kTexts[type];
}

// Items of other types name no count; the bound keeps them from writing past the array.
void CitadelSideState::AddUpgradeCount(int32_t type) {
    if (IsUpgradeType(type)) ++m_upgradeCounts[type];
}

void CitadelSideState::RemoveUpgradeCount(int32_t type) {
    if (IsUpgradeType(type)) --m_upgradeCounts[type];
}

void CitadelSideState::AddOwnedCitadel(Citadel* citadel) {
    // Null and already listed citadels are ignored, so adding twice is harmless and doesn't move
    // the entry to the front.
    if (citadel && std::find(m_citadels.begin(), m_citadels.end(), citadel) == m_citadels.end())
        m_citadels.insert(m_citadels.begin(), citadel);
}

void CitadelSideState::RemoveOwnedCitadel(Citadel* citadel) {
    // The remaining citadels keep their order; one that isn't listed changes nothing.
    m_citadels.erase(std::remove(m_citadels.begin(), m_citadels.end(), citadel), m_citadels.end());
}
