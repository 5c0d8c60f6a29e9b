#pragma once
#include <cstdint>

#include "sides/CitadelPlayer.h"
#include "sides/SideLevels.h"

class CommanderAI;

// Side 4, the Imperium: a citadel side played by its strategist, with its own levels.
class ImperiumPlayer : public CitadelPlayer {
public:
    explicit ImperiumPlayer(int32_t side) : CitadelPlayer(side) {}
    ~ImperiumPlayer() override;

    // Makes the strategist with the side's next id and its starting credits; only for a level that
    // plays the Imperium. Answers 0 when no strategist could be made.
    int32_t StartStrategist();

    BasicObject* FindObject(int32_t id) override;
    int32_t Checksum() override;
    void ThinkUnits() override;
    void ClearMission() override;
    void PrepareUnits() override;
    int32_t ResetLevels() override;
    int32_t HasForcesLeft() override;
    int32_t IsAlive() override;
    // The strategist's record before the citadel side's.
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    void AfterLoad() override;

    // Stores a level from outside, pulled into the range of the entry's tables.
    void SetLevel(int32_t entry, int32_t level);
    int32_t GetUnitPrice(int32_t kind) override;
    int32_t GetStat(int32_t kind, int32_t stat, int32_t boosted) override;
    int32_t GetWeaponStat(int32_t shotKind, int32_t ownerKind, int32_t word) override;
    UnitStatRecord* GetStatRecord(int32_t kind) override;
    int32_t GetLevel(int32_t kind) override;
    // The weapon row a shot kind and its shooter read at this side's levels; null for none.
    WeaponStatRecord* GetWeaponRecord(int32_t shotKind, int32_t ownerKind);
    // The strategist, when there is one, hears of the attack and of the lost tower.
    void NoteAttack(Citadel* citadel, BasicObject* attacker) override;
    void NoteTurretLost(int32_t id) override;

    int32_t m_levels[kImperiumLevelCount] = {};
    CommanderAI* m_strategist = nullptr;
};
