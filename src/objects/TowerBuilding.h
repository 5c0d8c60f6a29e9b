#pragma once
#include <cstdint>

struct CitadelTurretUpgrade;

// The building of a citadel's slot 0, its tower, as its upgrade and the shots and effects see it. The
// citadel turret (units/CitadelTurret) is built on it: the upgrade places it and lands it, the tower
// rises for a while after it landed, a player may man it, and it can be taken away without a report.
class TowerBuilding {
public:
    virtual ~TowerBuilding() = default;

    // Placed by its upgrade: rising when play runs, else up at once.
    virtual void PlaceWithUpgrade(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                                  CitadelTurretUpgrade* upgrade) = 0;
    // Taken away without a report and without telling the upgrade.
    virtual void RemoveQuietly() = 0;
    // The full maximum of the side's stat, rising or not.
    virtual int32_t MaxHitPoints() = 0;
    virtual bool IsRising() const = 0;
    virtual bool IsManned() const = 0;
    // The tower's think of the tick, which its upgrade runs once it is installed.
    virtual void Think() = 0;
    // Landed in its slot: the lookout sweep starts again from the point, going down.
    virtual void LookOutFrom(const float* point) = 0;

    CitadelTurretUpgrade* m_upgrade = nullptr;
};

// What a citadel's tower and the effects read and write of a turret: the id of the citadel hard point's
// building that carries it or whose tower deployed it, 0 when it stands alone. The turrets
// (units/Turret) are built on it.
struct TowerLink {
    int32_t m_hardPointBuildingId = 0;
};
