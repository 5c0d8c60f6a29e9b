#pragma once
// Plain buildings and upgrade carriers in the object bank, of the models a side names, so that
// buildings installed in play come without model files. ObjectBank::FreeAll takes them down again.
#include "world/BasicObject.h"
#include "world/CitadelSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"

inline void FilePlainBuildings(Player& side) {
    constexpr int32_t kModelStat = 3;
    auto file = [&](uint8_t kind, bool hardPoint) {
        const auto model = static_cast<int16_t>(side.GetStat(kind, kModelStat, 0));
        if (!ObjectBank::FindPrototype(kind, model))
            ObjectBank::AddPlainPrototype(kind, model, hardPoint ? uint32_t{kFlagHardPoint} : 0u, !hardPoint);
    };
    for (int32_t type = 1; type < kUpgradeTypeCount; ++type) file(kUpgradeTypeKinds[type], true);
    file(kKindUpgradeCarrier, false);
}
