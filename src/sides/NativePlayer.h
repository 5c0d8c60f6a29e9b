#pragma once
#include <cstdint>

#include "sides/SideLevels.h"
#include "world/PlayerBase.h"

// Side 5, the natives: no citadels, no credits, no strategist. Their units and unit buildings act
// on their own; the side adds its own levels and finds the buildings' group controllers.
class NativePlayer : public Player {
public:
    explicit NativePlayer(int32_t side) : Player(side) {}

    BasicObject* FindObject(int32_t id) override;
    int32_t Checksum() override;
    int32_t ResetLevels() override;
    int32_t CountObjects(int32_t kind) override;

    // Stores a level from outside, pulled into the range of the entry's tables.
    void SetLevel(int32_t entry, int32_t level);
    int32_t GetStat(int32_t kind, int32_t stat, int32_t boosted) override;
    int32_t GetWeaponStat(int32_t shotKind, int32_t ownerKind, int32_t word) override;
    UnitStatRecord* GetStatRecord(int32_t kind) override;
    int32_t GetLevel(int32_t kind) override;
    // The weapon row a shot kind and its shooter read at this side's levels; null for none.
    WeaponStatRecord* GetWeaponRecord(int32_t shotKind, int32_t ownerKind);

    int32_t m_levels[kNativeLevelCount] = {};
};
