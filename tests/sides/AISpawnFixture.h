#pragma once
// What the strategist makes, filed in the object bank for tests that run it without model files:
// plain AI units with a collision radius for every model index a side's levels can name, both
// defence turrets, and the teleport effect. ObjectBank::FreeAll takes them down again.
#include "objects/TeleportExplosion.h"
#include "render/AngleTables.h"
#include "sides/AITaskFixture.h"
#include "sides/UnitStats.h"
#include "units/AI.h"
#include "units/Turret.h"
#include "units/TurretKinds.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/PlayerBase.h"

namespace spawn_fixture {

constexpr float kUnitRadius = 100.0f;
constexpr int16_t kModels = 4;
// The flag of the units that fly, which a teleport lifts into the air.
constexpr uint32_t kAirUnitFlag = 0x4000;

template <typename T> BasicObject* CopyOf(const BasicObject* prototype) {
    return new T(static_cast<const T*>(prototype));
}

inline int16_t ModelsOf(uint8_t kind) {
    const ObjectKindEntry* entry = FindObjectKind(kind);
    if (!entry) return kModels;
    return entry->single ? 1 : static_cast<int16_t>(entry->capacity < kModels ? entry->capacity : kModels);
}

inline void FileSpawnPrototypes() {
    const float extents[3] = {50.0f, 40.0f, 50.0f};
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    for (uint8_t kind : {kKindSoldier, kKindAITank, kKindAav, kKindBomber})
        for (int16_t model = 0; model < ModelsOf(kind); ++model) {
            if (ObjectBank::FindPrototype(kind, model)) continue;
            auto* unit = new AI(extents, kUnitRadius, nullptr, 0, nullptr);
            unit->m_kind = kind;
            if (kind == kKindAav || kind == kKindBomber) unit->m_flags |= kAirUnitFlag;
            ObjectBank::AddPrototype(kind, model, unit, CopyOf<AI>);
        }
    for (int16_t model = 0; model < ModelsOf(kKindTurret); ++model)
        if (!ObjectBank::FindPrototype(kKindTurret, model))
            if (!ObjectBank::FindPrototype(kKindTurret, model)) {
                auto* turret = new Turret(extents, kUnitRadius, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
                turret->m_kind = kKindTurret;
                ObjectBank::AddPrototype(kKindTurret, model, turret, CopyOf<Turret>);
            }
    for (int16_t model = 0; model < ModelsOf(kKindSamSite); ++model)
        if (!ObjectBank::FindPrototype(kKindSamSite, model)) {
            auto* sam = new SamSite(extents, kUnitRadius, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
            sam->m_kind = kKindSamSite;
            ObjectBank::AddPrototype(kKindSamSite, model, sam, CopyOf<SamSite>);
        }
    if (!ObjectBank::FindPrototype(kKindTeleportExplosion, 0))
        ObjectBank::AddPrototype(kKindTeleportExplosion, 0, new TeleportExplosion(),
                                 CopyOf<TeleportExplosion>);
}

// Every side's objects go before the bank that made them.
inline void ClearSpawned() {
    for (Player* side : gPlayerTable)
        if (side) side->ClearMission();
    ObjectBank::FreeAll();
}

} // namespace spawn_fixture

// The strategist's tasks over open ground, making units of their own from the prototypes above.
class SpawningTaskTest : public AITaskTest {
protected:
    void SetUp() override {
        AITaskTest::SetUp();
        InitAngleTables();
        InitUnitStats();
        Imperium().ResetLevels();
        ClearPassabilityGrid();
        spawn_fixture::FileSpawnPrototypes();
        gCurrentTick = 1000;
    }
    void TearDown() override {
        spawn_fixture::ClearSpawned();
        AITaskTest::TearDown();
    }
};
