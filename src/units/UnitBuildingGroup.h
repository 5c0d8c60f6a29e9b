#pragma once
#include <cstdint>

#include "objects/PadGarrison.h"
#include "units/AI.h"

class ProductionPad;
struct PadSquadSettings;

// The garrison of a native unit building: up to five squads of the units it releases. The home
// squads fill first; once they are full, further squads go to attack what the group has seen, or a
// building of a citadel of the pad's mask. It never moves and is in no side's list or the world
// grid: its pad owns it, thinks it and saves it.
class UnitBuildingGroup : public AI, public PadGarrison {
public:
    static constexpr int32_t kSquads = 5;
    static constexpr int32_t kUnitKinds = 3; // soldiers, tanks, AAVs
    static constexpr int32_t kRange = 21900;
    static constexpr int32_t kThinkPeriod = 32;
    static constexpr uint32_t kFlags = 0x3860;

    // Takes one draw of the shared table (besides the reset's), so groups think on different ticks.
    explicit UnitBuildingGroup(const float* position);

    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void OnLoaded() override;
    void Move() override {}
    void Think() override;
    void NotifyGroupOfRemoval() override;
    void SetGroupLeader(AI*) override {}
    void SetGroupFollower(AI* unit) override;
    void UnlinkFromGroup(AI* unit) override;
    int32_t DefaultRange() override { return kRange; }
    void LoadTuning() override {}
    void OnFollowerIdle(AI* unit) override;

    void AddBuilding();
    void SetKindSettings(int32_t padKind);
    void AddSettings(int32_t padKind, const PadSquadSettings& settings);
    // Units of the kind lose a quarter of their limit; answers the buildings left.
    int32_t RemoveBuilding(int32_t padKind) override;
    // The squad that got a unit, or -1 (nothing to attack, the limit reached, every squad busy, no room).
    int32_t Release(ProductionPad* pad) override;
    // 1 when the release counts (a unit placed, or an AAV whose launch spot is blocked), else 0.
    int32_t PlaceUnit(int32_t squad, uint8_t kind, ProductionPad* pad, const float* point);

    // The unit-limit index of a pad kind (-1 for none).
    static int32_t LimitIndex(int32_t padKind);
    // Units in each squad now, by walking its chain; an emptied squad may be sent again.
    void Recount();
    AI* SquadHead(int32_t squad) const;

    AI* m_heads[kSquads] = {};
    int32_t m_headIds[kSquads] = {};
    int32_t m_sizes[kSquads] = {};
    int32_t m_sent[kSquads] = {};
    int32_t m_limits[kUnitKinds] = {};
    int32_t m_defenceSquads = 0;
    int32_t m_defenceSize = 0;
    int32_t m_attackSize = 0;
    int32_t m_buildingCount = 0;
    int32_t m_buildingCountCopy = 0;
    int32_t m_lastThinkTick = 0;

private:
    void SetHead(int32_t squad, AI* unit);
    int32_t SquadOfHead(const AI* unit) const;
    BasicObject* CitadelTarget(ProductionPad* pad);
    AI* PlaceSoldier(AI* unit, ProductionPad* pad, const float* point);
    int32_t PlaceVehicle(AI* unit, ProductionPad* pad, const float* point, bool* placed);
};

// The garrison group of a native unit building; null for a building without one and any other object.
UnitBuildingGroup* UnitBuildingGroupOf(BasicObject* building);
