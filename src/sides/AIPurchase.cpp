/*
 * Spends the Imperium's money on citadel buildings, one decision per period. BuyUpgradesStep tries
 * three sources in turn: a type the side lacks, the personality's building and upgrade, then a
 * booster. It relies on the slot counts left by RefreshPicture to decide between buying outright,
 * rearranging a citadel and selling first. Sales start at slot 1, because slot 0 belongs to the
 * tower.
 */
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "sides/AI.h"
#include "sides/ImperiumPlayer.h"
#include "sides/ImperiumSettings.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kPurchasePeriod = 160;
constexpr int32_t kBuildingsForUpgrade = 2;
// The personality rows: the building favoured and the upgrade it enables.
constexpr int32_t kPersonalityBuilding[] = {10, 2, 4, 3, 1};
// Read with the same row as kPersonalityBuilding, so both tables must keep the same order and
// length.
constexpr int32_t kPersonalityUpgrade[] = {5, 7, 9, 8, 6};

ImperiumPlayer* Imperium() {
    return dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]);
}

int32_t CountOf(int32_t type) {
    const ImperiumPlayer* side = Imperium();
    return side && type >= 0 && type < kUpgradeTypeCount ? side->m_upgradeCounts[type] : 0;
}

bool HasFreeSlot(const Citadel* citadel) {
    return citadel->m_slotCount > citadel->m_installed;
}

bool OwnedByImperium(const Citadel* citadel) {
    return citadel && citadel->m_owner && citadel->m_owner == gPlayerTable[kSideImperium];
}

// InstallUpgrade reports success as 0; this turns it into the type bought, or -1 on failure, which
// is what BuyUpgrade returns.
int32_t Install(Citadel* citadel, int32_t type) {
    return citadel->InstallUpgrade(type, -1) == 0 ? type : -1;
}

} // namespace

// Returns the type when it was installed and -1 when it is too dear, finds no place or fails to
// install. The first fitting citadel settles the result; no other is tried after it.
int32_t CommanderAI::BuyUpgrade(int32_t type) {
    ImperiumPlayer* side = Imperium();
    if (!side || !side->CanAfford(side->GetUpgradePrice(type))) return -1;
    m_assessment.Classify(false);
    Citadel* remembered = nullptr;
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        Citadel* citadel = CitadelByNumber(i);
        // Ownership is tested against gCurrentPlayer, so the call has to come while the Imperium
        // is the current player.
        if (!citadel || citadel->m_owner != gCurrentPlayer || !HasFreeSlot(citadel) || !IsCitadelSafe(i))
            continue;
        if (type == kUpgradeEnergyBuilding) {
            if (citadel->m_baseValue > 0) return Install(citadel, type);
            continue;
        }
        // Other types prefer a citadel with no base value, which keeps the slots that suit energy
        // buildings free. If there is none, the last usable citadel seen is taken.
        if (citadel->m_baseValue == 0) return Install(citadel, type);
        remembered = citadel;
    }
    return remembered ? Install(remembered, type) : -1;
}

// Used when slots are empty but none is in a citadel with base value: it sells one other building
// there and sets it up again elsewhere.
void CommanderAI::MakeRoomForEnergy() {
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        Citadel* citadel = CitadelByNumber(i);
        if (!OwnedByImperium(citadel) || citadel->m_baseValue == 0 || !IsCitadelSafe(i)) continue;
        for (int32_t s = 1; s < citadel->m_slotCount && s < kCitadelSlots; ++s) {
            const Upgrade* upgrade = citadel->m_slots[s];
            if (!upgrade || upgrade->m_type == kUpgradeEnergyBuilding) continue;
            const int32_t sold = upgrade->m_type;
            citadel->SellUpgrade(s);
            // The energy building goes first, so that it gets the freed slot; bought first, the
            // sold type could end up back in it.
            BuyUpgrade(kUpgradeEnergyBuilding);
            BuyUpgrade(sold);
            return;
        }
    }
}

// Sells at most one building of the given type, searching from the last citadel to the first, and
// then buys the wanted one. The sale has to come first because callers use this when no slot is
// empty.
void CommanderAI::SellThenBuy(int32_t sold, int32_t wanted, int32_t lodeTest) {
    for (int32_t i = m_citadelCount - 1; i >= 0; --i) {
        Citadel* citadel = m_ownCitadels[i];
        // One installed building or none leaves nothing to sell beside the tower.
        if (!citadel || citadel->m_installed <= 1 || !IsCitadelSafe(i)) continue;
        if (lodeTest && citadel->m_baseValue <= 0) continue;
        for (int32_t s = 1; s < citadel->m_slotCount && s < kCitadelSlots; ++s) {
            if (!citadel->m_slots[s] || citadel->m_slots[s]->m_type != sold) continue;
            citadel->SellUpgrade(s);
            BuyUpgrade(wanted);
            return;
        }
    }
}

// Works through its row in stages. Row 1 returns type 2 until two are owned, then type 7 until one
// is owned, then 0 for nothing more to do.
int32_t CommanderAI::PickPersonalityUpgrade() {
    const int32_t row = m_personality;
    if (row < 0 || row > 4) return 0;
    if (kPersonalityUpgrade[row] == kUpgradeKsatDish) {
        // The dish row is put off altogether, its building included, until an own citadel has a
        // tower, base value and a free slot.
        bool room = false;
        for (int32_t i = 0; i < m_citadelCount && !room; ++i) {
            const Citadel* citadel = CitadelByNumber(i);
            room = OwnedByImperium(citadel) && citadel->m_slots[0] && citadel->m_baseValue != 0 &&
                   HasFreeSlot(citadel);
        }
        if (!room) return 0;
    }
    if (CountOf(kPersonalityBuilding[row]) < kBuildingsForUpgrade) return kPersonalityBuilding[row];
    if (CountOf(kPersonalityUpgrade[row]) >= 1) return 0;
    return kPersonalityUpgrade[row];
}

// Prefers the type owned in the greatest number above one: with two of type 4 and three of type 2
// it picks 2. Otherwise it falls back to a single building, and a result below 1 means nothing to
// sell.
int32_t CommanderAI::PickUpgradeToSell(int32_t wanted) {
    int32_t fallback = 0, best = -1;
    for (int32_t i = kUpgradeOrderLength - 1; i >= 0; --i) {
        const int32_t type = m_sellOrder[i];
        // Reaching the wanted type first blocks the fallback, so a single building is given up
        // only if it stands nearer the end of the sell order than the wanted one.
        if (type == wanted && fallback == 0) fallback = -1;
        if (CountOf(type) < 1 || (type == kUpgradeKsatDish && !m_ksatFar)) continue;
        if (fallback == 0) fallback = type;
        if (CountOf(type) > 1 && (best == -1 || CountOf(best) < CountOf(type))) best = type;
    }
    return best >= 0 ? best : fallback;
}

// The spare type of the personality: the last of the buy order, not the personality's own, of which
// the side owns more than one; 0 for none.
static int32_t SpareType(int32_t personality) {
    // The personality indexes the tables unchecked, so it must be 0 to 4; BuyUpgradesStep passes a
    // row already brought into that range.
    for (int32_t i = kUpgradeOrderLength - 1; i >= 0; --i) {
        const int32_t type = CommanderAI::m_buyOrder[i];
        if (type <= 0 || type == kPersonalityBuilding[personality] ||
            type == kPersonalityUpgrade[personality])
            continue;
        if (CountOf(type) > 1) return type;
    }
    return 0;
}

void CommanderAI::BuyUpgradesStep() {
    const int32_t tick = gCurrentTick;
    if (tick < m_nextPurchaseTick) return;
    // Set before any decision, so a step that buys nothing also waits out the full period.
    m_nextPurchaseTick = TickPlus(tick, kPurchasePeriod);
    if (m_ownCount < 1) {
        EndTask(kTaskBuyUpgrades);
        return;
    }
    const int32_t want = PickUpgradeToBuy();
    if (want != 0) {
        if (want == kUpgradeEnergyBuilding) {
            if (m_citadelsWithRoom != 0)
                BuyUpgrade(kUpgradeEnergyBuilding);
            else if (m_emptySlots != 0)
                MakeRoomForEnergy();
            else if (const int32_t r = PickUpgradeToSell(kUpgradeEnergyBuilding); r >= 1)
                SellThenBuy(r, kUpgradeEnergyBuilding, 1);
        } else if (m_emptySlots != 0) {
            BuyUpgrade(want);
        } else if (const int32_t r = PickUpgradeToSell(want); r >= 1) {
            SellThenBuy(r, want, 0);
        }
        // A missing type holds back the later stages, even when it could not be bought this time.
        return;
    }
    const int32_t row = m_personality >= 0 && m_personality <= 4 ? m_personality : 0;
    const int32_t choice = PickPersonalityUpgrade();
    if (choice != 0) {
        if (choice == kUpgradeEnergyBuilding) {
            if (m_citadelsWithRoom != 0)
                BuyUpgrade(kUpgradeEnergyBuilding);
            else if (m_emptySlots != 0)
                MakeRoomForEnergy();
            else if (const int32_t r = SpareType(row); r > 0)
                SellThenBuy(r, kUpgradeEnergyBuilding, 1);
            return;
        }
        // With every slot filled, one spare building is sold before the purchase below; without a
        // spare type the step ends.
        if (m_emptySlots == 0) {
            const int32_t r = SpareType(row);
            if (r <= 0) return;
            bool soldOne = false;
            for (int32_t i = m_citadelCount - 1; i >= 0 && !soldOne; --i) {
                Citadel* citadel = m_ownCitadels[i];
                if (!citadel || citadel->m_installed <= 1 || !IsCitadelSafe(i)) continue;
                for (int32_t s = 1; s < citadel->m_slotCount && s < kCitadelSlots; ++s) {
                    if (!citadel->m_slots[s] || citadel->m_slots[s]->m_type != r) continue;
                    citadel->SellUpgrade(s);
                    soldOne = true;
                    break;
                }
            }
        }
        // The strike timer is set only once the dish is really installed, since BuyUpgrade returns
        // the type on success alone.
        if (BuyUpgrade(choice) == choice && choice == kUpgradeKsatDish)
            m_nextKsatTick = TickPlus(tick, gImperiumSettings.m_ksatAttackRate);
        return;
    }
    // Boosters are bought just when a slot is empty; nothing is given up for good to fit one in.
    if (m_emptySlots == 0) return;
    const int32_t booster = PickBooster();
    if (booster == kUpgradeEnergyBuilding) {
        if (m_citadelsWithRoom != 0)
            BuyUpgrade(kUpgradeEnergyBuilding);
        else
            MakeRoomForEnergy();
    } else if (booster > 0) {
        if (BuyUpgrade(booster) == booster && booster == kUpgradeKsatDish)
            m_nextKsatTick = TickPlus(tick, gImperiumSettings.m_ksatAttackRate);
    }
}
