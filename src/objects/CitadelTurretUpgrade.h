#pragma once
#include <cstdint>

#include "objects/Upgrade.h"

class TowerBuilding;

// The upgrade of slot 0, the citadel's tower. Besides the tower it owns up to three defence turrets
// that its side calls in near the citadel: it counts how many more may come, brings each in with a
// teleport, refunds them by their health when the tower is sold and destroys them when it falls.
struct CitadelTurretUpgrade : Upgrade {
    static constexpr int32_t kMaxTurrets = 3;
    // Results of a deployment.
    static constexpr int32_t kDeployed = 0;
    static constexpr int32_t kNoRoom = 6;

    CitadelTurretUpgrade(Citadel* citadel, BasicObject* tower);

    void Begin(int32_t tick, int32_t instant) override;
    void Think() override;
    void Tick() override;
    void OnStructureRemoved() override;
    const char* GetName() const override { return "CITADEL TURRET"; }
    void Remove(int32_t mode) override;
    void SetSwitchedOff(int32_t) override {}
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void Relink() override;

    // A turret of the kind near (x, z): kDeployed when one is on its way, kNoRoom when no free cell
    // was found. Draws from the shared table: one always, one more for each point on a circle.
    int32_t DeployTurret(int32_t kind, float x, float z);
    // The teleport enters an arriving turret; a removed turret leaves its entry.
    void AddDeployed(BasicObject* turret);
    void OnTurretLost(BasicObject* turret);
    // The tower, or null while the building is a plain stand-in.
    TowerBuilding* Tower() const;
    // Up and standing: installed and fully risen.
    bool IsOnline() const;

    int32_t m_turretsAvailable = kMaxTurrets;
    BasicObject* m_deployed[kMaxTurrets] = {};
    int32_t m_deployedIds[kMaxTurrets] = {};

private:
    void Arrive();
    void Land();
    void HitContacts();
    void PlaceTower(const float* position);
    // The search's test of a point snapped to its cell centre, height from the terrain.
    bool IsGoodSpot(BasicObject* turret, float* point) const;
};

// The tower upgrade of the citadel hard point whose building has the id, among the side's citadels.
CitadelTurretUpgrade* TowerUpgradeById(Player* side, int32_t towerId);
// A tower's hard-point item is active and its tower has landed and finished rising.
int32_t IsTowerOnline(const Upgrade* item);
// The turrets a tower's item may still place (0 for any other item), and the placing of one of a kind
// near (a, b): CitadelTurretUpgrade::kDeployed, or kNoRoom also when the item is no tower's or has none
// left.
int32_t TurretsAvailable(const Upgrade* item);
int32_t PlaceTurret(Upgrade* item, int32_t kind, int32_t a, int32_t b);
