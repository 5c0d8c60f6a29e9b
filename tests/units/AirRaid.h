#pragma once
// Bombers over the battle's world: the sides' tail guns from their weapon tables, the bomber, its bombs
// and flares of their own classes without model files, and plain flying units of the gunship kind
// where no gunship class is filed. For the tests and the benchmark.
#include "Battle.h"
#include "objects/Bomb.h"
#include "objects/Flare.h"
#include "units/Bomber.h"
#include "units/MissionState.h"
#include "world/Targeting.h"

namespace battle {

// The side's WeaponSpec entries of the bomber's tail gun.
constexpr int32_t kTailGunEntry = 18, kTailGunBoostedEntry = 19;

inline void FileBombers() {
    ResetUnitsMissionState();
    for (Player* side : gPlayerTable) {
        WeaponSpec** e = side->m_weaponSpecs;
        e[kTailGunEntry - 1] = TableSpec(side, kKindLaserShot, kKindBomber, 0);
        e[kTailGunBoostedEntry - 1] = TableSpec(side, kKindLaserShot, kKindBomber, 1);
        FileShot(e[kTailGunEntry - 1]);
        FileShot(e[kTailGunBoostedEntry - 1]);
        const auto bomber = static_cast<int16_t>(side->GetStat(kKindBomber, kStatModel, 0));
        const auto bomb = static_cast<int16_t>(side->GetStat(kKindBomber, kStatShotModel, 0));
        if (!ObjectBank::FindPrototype(kKindBomber, bomber))
            ObjectBank::AddPlainPrototype(kKindBomber, bomber, kFlagUnit, true);
        if (!ObjectBank::FindPrototype(kKindBomb, bomb))
            ObjectBank::AddPlainPrototype(kKindBomb, bomb, 0, true);
        if (!ObjectBank::FindPrototype(kKindFlare, bomb))
            ObjectBank::AddPlainPrototype(kKindFlare, bomb, 0, true);
        const auto aav = static_cast<int16_t>(side->GetStat(kKindAav, kStatModel, 0));
        if (!ObjectBank::FindPrototype(kKindAav, aav))
            ObjectBank::AddPlainPrototype(kKindAav, aav, uint32_t{kFlagUnit} | kFlagFlying | kFlagTargetable,
                                          true);
    }
}

// A bomber of the side taken from the bank at (x, z), sent on its run to (toX, toZ) as a side sends one.
inline Bomber* LaunchBomber(int32_t side, float x, float z, float toX, float toZ) {
    Player* owner = gPlayerTable[side];
    auto* bomber = dynamic_cast<Bomber*>(
        ObjectBank::Take(kKindBomber, static_cast<int16_t>(owner->GetStat(kKindBomber, kStatModel, 0))));
    if (!bomber) return nullptr;
    const float at[3] = {x, 0.0f, z};
    ::LaunchBomber(bomber, owner->NewObjectId(), at, toX, toZ);
    owner->AddObject(bomber);
    return bomber;
}

// A flying unit of the gunship kind for the side, hovering at the height.
inline AI* PlaceGunship(int32_t side, float x, float z, float height) {
    Player* owner = gPlayerTable[side];
    auto* aav = dynamic_cast<AI*>(
        ObjectBank::Take(kKindAav, static_cast<int16_t>(owner->GetStat(kKindAav, kStatModel, 0))));
    if (!aav) return nullptr;
    const float at[3] = {x, height, z};
    aav->Place(owner->NewObjectId(), at, 0, 0, 0);
    owner->AddObject(aav);
    return aav;
}

} // namespace battle
