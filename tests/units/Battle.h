#pragma once
// A battle of the computer's tanks and soldiers on open ground, for the tests, the saved-game fuzzing
// and the benchmark: the sides with their real stat tables, their weapons as their records give them,
// the shots flying as plain shots, and the effects of the scenario world.
#include <deque>

#include "../world/WorldScenario.h"
#include "objects/Shot.h"
#include "sides/HumanPlayer.h"
#include "sides/UnitStats.h"
#include "units/AITank.h"
#include "units/Soldier.h"
#include "world/StatRecords.h"

namespace battle {

// The records the sides' weapon entries point at; kept until the process ends.
inline std::deque<WeaponSpec>& Specs() {
    static std::deque<WeaponSpec> specs;
    return specs;
}

// A unit's own gun from its stat record, in the order the sides take it.
inline WeaponSpec* RecordSpec(Player* side, int32_t kind, int32_t boosted) {
    const UnitStatRecord* record = side->GetStatRecord(kind);
    if (!record) return nullptr;
    const int32_t* w = boosted ? record->m_boosted : record->m_base;
    const int32_t p[WeaponSpec::kParameterCount] = {w[9], w[14], w[10], w[13], w[4],  w[12], w[11],
                                                    -1,   w[15], w[17], w[18], w[16], w[19], 0};
    Specs().emplace_back().Set(p);
    return &Specs().back();
}

// A weapon of the side's weapon table.
inline WeaponSpec* TableSpec(Player* side, int32_t shotKind, int32_t ownerKind, int32_t boosted) {
    int32_t w[kWeaponStatCount];
    for (int32_t i = 0; i < kWeaponStatCount; ++i)
        w[i] = side->GetWeaponStat(shotKind, ownerKind, i + (boosted ? kWeaponStatCount : 0));
    const int32_t ammunition = shotKind == kKindTomahawkMissile ? w[6] : -1;
    const int32_t p[WeaponSpec::kParameterCount] = {shotKind,   w[5], w[0], w[4],  w[1], w[3],  w[2],
                                                    ammunition, w[7], w[9], w[10], w[8], w[11], 0};
    Specs().emplace_back().Set(p);
    return &Specs().back();
}

// What a weapon sends out flies as a plain shot.
inline void FileShot(const WeaponSpec* spec) {
    if (!spec || spec->m_shotKind == 0) return;
    const auto model = static_cast<int16_t>(spec->m_shotModel);
    if (ObjectBank::FindPrototype(spec->m_shotKind, model)) return;
    const float extents[3] = {10.0f, 10.0f, 30.0f};
    auto* shot = new Shot(extents, 30.0f, nullptr, 0, new scenario::TestArt());
    shot->m_kind = spec->m_shotKind;
    ObjectBank::AddPrototype(spec->m_shotKind, model, shot, CopyShot);
}

// Over the scenario's world: sides that answer from the game's stat tables, the prototypes of the
// tank (model index of each side's level), the soldier, their shots and the satchel charge, and each
// side's weapon entries.
inline void FileSides() {
    static bool stats = false;
    if (!stats) InitUnitStats();
    stats = true;
    gPlayerList = nullptr;
    for (int32_t i = 0; i < kSideCount; ++i) {
        delete gPlayerTable[i];
        gPlayerTable[i] = NewSide(i);
        gPlayerTable[i]->SetActive();
        gPlayerTable[i]->SetColour(i);
        gPlayerTable[i]->ResetLevels();
        gPlayerTable[i]->m_next = gPlayerList;
        gPlayerList = gPlayerTable[i];
    }
    gLocalPlayer = gPlayerTable[0];
    scenario::FileEffects();
    for (Player* side : gPlayerTable) {
        WeaponSpec** e = side->m_weaponSpecs;
        e[0] = RecordSpec(side, kKindSoldier, 0);
        e[1] = RecordSpec(side, kKindSoldier, 1);
        e[2] = RecordSpec(side, kKindAITank, 0);
        e[3] = RecordSpec(side, kKindAITank, 1);
        e[4] = TableSpec(side, kKindTomahawkMissile, kKindAITank, 0);
        e[5] = TableSpec(side, kKindTomahawkMissile, kKindAITank, 1);
        e[8] = TableSpec(side, kKindGroundMine, kKindSoldier, 0);
        e[9] = TableSpec(side, kKindGroundMine, kKindSoldier, 1);
        e[10] = TableSpec(side, kKindTomahawkMissile, kKindSoldier, 0);
        e[11] = TableSpec(side, kKindTomahawkMissile, kKindSoldier, 1);
        for (int32_t i : {0, 1, 2, 3, 4, 5, 10, 11}) FileShot(e[i]);
        const auto tankModel = static_cast<int16_t>(side->GetStat(kKindAITank, kStatModel, 0));
        if (!ObjectBank::FindPrototype(kKindAITank, tankModel)) {
            const float extents[3] = {120.0f, 80.0f, 160.0f};
            const float zero[3] = {0.0f, 0.0f, 0.0f};
            const float turret[3] = {0.0f, 120.0f, 0.0f};
            // A hull with its turret and the barrel in it, each a small mesh that flies off as a wreck piece.
            ModelArt* hull = scenario::FragmentNode(150.0f);
            hull->m_firstChild = scenario::FragmentNode(80.0f);
            hull->m_firstChild->m_firstChild = scenario::FragmentNode(60.0f);
            auto* tank =
                new AITank(extents, 170.0f, scenario::TankSpheres(), 2, 0, 0, hull, turret, turret, zero);
            tank->m_flags |= kFlagUnit;
            ObjectBank::AddPrototype(kKindAITank, tankModel, tank, scenario::CopyOf<AITank>);
        }
        const auto soldierModel = static_cast<int16_t>(side->GetStat(kKindSoldier, kStatModel, 0));
        if (!ObjectBank::FindPrototype(kKindSoldier, soldierModel)) {
            const float extents[3] = {50.0f, 100.0f, 50.0f};
            auto* sphere = static_cast<CollisionSphere*>(GameAlloc(sizeof(CollisionSphere)));
            *sphere = CollisionSphere{{50.0f, 100.0f, 50.0f}, {0.0f, 0.0f, 0.0f}, 100.0f};
            auto* soldier = new Soldier(extents, 100.0f, sphere, 1, new scenario::TestArt());
            soldier->m_flags |= kFlagUnit;
            ObjectBank::AddPrototype(kKindSoldier, soldierModel, soldier, scenario::CopyOf<Soldier>);
        }
        const auto mineModel =
            static_cast<int16_t>(side->GetWeaponStat(kKindGroundMine, kKindSoldier, kWeaponModel));
        if (!ObjectBank::FindPrototype(kKindGroundMine, mineModel))
            ObjectBank::AddPlainPrototype(kKindGroundMine, mineModel, 0, false);
    }
}

inline void Start() {
    scenario::StartWorld();
    FileSides();
}

inline void Stop() {
    scenario::StopWorld();
}

// A unit of the kind (tank or soldier) taken from the bank and placed for the side.
template <typename T> T* Place(int32_t side, uint8_t kind, float x, float z, int32_t yaw = 0) {
    Player* owner = gPlayerTable[side];
    auto* unit =
        dynamic_cast<T*>(ObjectBank::Take(kind, static_cast<int16_t>(owner->GetStat(kind, kStatModel, 0))));
    if (!unit) return nullptr;
    const float at[3] = {x, 0.0f, z};
    unit->Place(owner->NewObjectId(), at, yaw, 0, 0);
    owner->AddObject(unit);
    return unit;
}

inline AITank* PlaceTank(int32_t side, float x, float z, int32_t yaw = 0) {
    return Place<AITank>(side, kKindAITank, x, z, yaw);
}
inline Soldier* PlaceSoldier(int32_t side, float x, float z, int32_t yaw = 0) {
    return Place<Soldier>(side, kKindSoldier, x, z, yaw);
}

// What the human side 0 watches the field from: the middle of the world, in no list.
inline BasicObject& Watcher() {
    static BasicObject watcher;
    watcher.m_kind = kKindWraith;
    watcher.m_hitPoints = 100;
    watcher.m_position[0] = watcher.m_position[2] = 65536.0f;
    return watcher;
}

// Two lines facing each other `gap` apart across the middle of the world: the human side 0 to the
// south, the Imperium to the north, `perSide` units each, every third a tank. Side 0 watches the
// field from its middle, so the fights are seen and their shots fly.
inline void LineUp(int32_t perSide, float gap, float spacing = 300.0f) {
    const float middle = 65536.0f;
    const float width = spacing * static_cast<float>(perSide - 1);
    for (int32_t i = 0; i < perSide; ++i) {
        const float x = middle - width / 2 + spacing * static_cast<float>(i);
        for (int32_t side : {0, static_cast<int32_t>(kSideImperium)}) {
            const float z = side == 0 ? middle - gap / 2 : middle + gap / 2;
            const int32_t yaw = side == 0 ? 0 : 1024;
            if (i % 3 == 0)
                PlaceTank(side, x, z, yaw);
            else
                PlaceSoldier(side, x, z, yaw);
        }
    }
    auto* human = static_cast<HumanPlayer*>(gPlayerTable[0]);
    human->m_present = 1;
    human->m_viewed = &Watcher();
}

} // namespace battle
