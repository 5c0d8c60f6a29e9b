#pragma once
#include <cstdint>

#include "world/CitadelSideState.h"
#include "world/PlayerBase.h"

// A side that can own citadels and buy upgrades for their hard points: the Imperium and the human
// sides. It adds the credits and the citadel turret's WeaponSpec to the record the citadels read of
// it (world/CitadelSideState: the owned citadels, the installed upgrades by type and the WeaponSpec
// of the mines the side lays).
class CitadelPlayer : public Player, public CitadelSideState {
public:
    explicit CitadelPlayer(int32_t side) : Player(side) {}

    CitadelSideState* CitadelSide() override { return this; }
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

    int32_t m_credits = 0;

protected:
    // Each owned citadel's items in slot order, then the per-tick parts shared by the subclasses.
    BasicObject* FindInCitadels(int32_t id);
    void ThinkCitadelItems();
    void UpdateCitadels();
    int32_t SumCitadels();
    void ForgetCitadels();
};
