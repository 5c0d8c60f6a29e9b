#pragma once
#include <cstdint>

#include "objects/Structure.h"

class PadGarrison;
struct Citadel;

// A building of the level that releases units by itself on the level's timer: the natives' pads
// through their garrison group, any other side's near a human Wraith (a few over its life), the
// bomber pad at the buildings of enemy citadels.
class ProductionPad : public Structure {
public:
    // Units a pad of a side other than the natives releases near a Wraith over its life.
    static constexpr int32_t kMostProximityReleases = 8;
    // Draws of a launch point before the release is skipped for the tick: the same bound on every
    // machine, so a pad ringed by blockers never spins.
    static constexpr int32_t kMostPointDraws = 16;

    ProductionPad(const float* halfExtents, float radius, const CollisionPolygon* faces, int32_t faceCount,
                  const PointList& aimPoints, const PointList& firePoints, Art* art);
    explicit ProductionPad(const ProductionPad* prototype);
    ~ProductionPad() override;

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void Remove() override;
    void HandleUniverseTick() override;
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void OnLoaded() override;

    // The kind of unit the pad makes, and one taken from the bank with the updated side's model.
    virtual uint8_t UnitKind() const = 0;
    BasicObject* MakeUnit();
    // Ticks between releases, from the level.
    int32_t ReleaseRate() const;
    // The group the pad owns from now on (any earlier one is let go first).
    void AdoptGroup(PadGarrison* group);
    // A free launch point on the circle round the pad for the unit (y on the ground plus its
    // height offset); false when the bounded draws found none.
    bool DrawLaunchPoint(BasicObject* unit, float* point) const;

    int32_t m_lastReleaseTick = 0;
    int32_t m_releaseCount = 0;
    PadGarrison* m_group = nullptr;
    int32_t m_citadelMask = 0; // bit set of citadels by index whose buildings the units may attack

protected:
    // The release of the tick, once the rate has run out.
    void Release();

private:
    void ReleaseNearWraith();
    void DropGroup(bool tellUnits);
};

class InfantryBuilding : public ProductionPad {
public:
    using ProductionPad::ProductionPad;
    uint8_t UnitKind() const override;
};

class AavBuilding : public ProductionPad {
public:
    using ProductionPad::ProductionPad;
    uint8_t UnitKind() const override;
};

class TankBuilding : public ProductionPad {
public:
    using ProductionPad::ProductionPad;
    uint8_t UnitKind() const override;
};

// Launches bombers at a building of an enemy citadel, as often as the level's rate lets it.
class BombBuilding : public ProductionPad {
public:
    using ProductionPad::ProductionPad;
    uint8_t UnitKind() const override;
    void HandleUniverseTick() override;

private:
    BasicObject* ChooseTarget();
};

// The building on a citadel's hard point that one draw of the shared table picks: the n-th occupied
// slot counting from slot 0, n = (installed x r) + 1. Null when there is none.
BasicObject* DrawCitadelBuilding(const Citadel* citadel);
// A point's 512-unit cell is free in the placement map and not closed in on all four sides.
bool IsCellOpen(const float* point);
