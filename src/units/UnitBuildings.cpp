#include "units/UnitBuildings.h"

#include "objects/ProductionPad.h"
#include "units/UnitBuildingGroup.h"
#include "world/PlayerBase.h"

// Each native infantry, AAV and tank building gets a group of its own, in the order of the natives'
// static list, so the groups' draws of the shared table come in the same order on every machine.
void GroupUnitBuildings() {
    Player* natives = gPlayerTable[kSideNatives];
    if (!natives) return;
    for (BasicObject* o = natives->m_statics.m_sideNext; o; o = o->m_sideNext) {
        auto* pad = dynamic_cast<ProductionPad*>(o);
        if (!pad || UnitBuildingGroup::LimitIndex(pad->m_kind) < 0) continue;
        GiveUnitBuildingGroup(pad, natives);
    }
}

void GiveUnitBuildingGroup(ProductionPad* pad, Player* side) {
    auto* group = new UnitBuildingGroup(pad->m_position);
    group->AddBuilding();
    group->m_id = side->NewObjectId();
    group->SetKindSettings(pad->m_kind);
    pad->AdoptGroup(group);
}
