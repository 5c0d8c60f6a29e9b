#pragma once
#include <cstdint>

class BasicObject;
class HumanPlayer;
class Player;
struct Upgrade;

// What a side asks of the buildings installed in its citadels (the upgrade records): what they
// produce and when, the call-ins they serve, the turrets a citadel turret places, their price, hit
// points and repairs, and the group a unit building holds.
class UpgradePort {
public:
    virtual ~UpgradePort() = default;
    virtual void ThinkUpgrade(Upgrade* item);
    // The unit kind a hard-point item produces (0 for none), and bringing its next unit forward by
    // up to a fraction of a production period; answers the part of the fraction left over.
    virtual int32_t ProducedKind(Upgrade* item);
    virtual float CreditProduction(Upgrade* item, float fraction);
    // The item's object with that id, or null.
    virtual BasicObject* FindUpgradeObject(Upgrade* item, int32_t id);
    // How long an item's building still needs before it is ready.
    virtual int32_t ProductionWait(Upgrade* item);
    // The building serves a call-in for the side: 0 done, else the side's refusal code.
    virtual int32_t Produce(Upgrade* item, HumanPlayer& side, int32_t a, int32_t b);
    // A citadel turret's turrets still to place, and the placing of one near (a, b): 0 done, 6 no room.
    virtual int32_t TurretsAvailable(Upgrade* item);
    virtual int32_t PlaceTurret(Upgrade* item, HumanPlayer& side, int32_t kind, int32_t a, int32_t b);
    // An item's price for a side, its building's hit points, and the repair bought and not yet applied.
    virtual int32_t UpgradePrice(Upgrade* item, Player& side);
    virtual int32_t UpgradeHitPoints(Upgrade* item);
    virtual int32_t UpgradeMaxHitPoints(Upgrade* item);
    virtual int32_t PendingRepair(Upgrade* item);
    virtual void AddRepair(Upgrade* item, int32_t amount);
    // The group controller a unit building holds, or null.
    virtual BasicObject* UnitBuildingGroupOf(BasicObject* building);
};

// The port in use; null puts the defaults back.
UpgradePort& Upgrades();
void SetUpgradePort(UpgradePort* port);
