#include "sides/NativePlayer.h"

#include "units/UnitBuildingGroup.h"
#include "world/ObjectKinds.h"

namespace {

bool IsUnitBuildingKind(int32_t kind) {
    return kind == kKindSoldierGenerator || kind == kKindAavGenerator || kind == kKindTankGenerator ||
           kind == kKindBomberGenerator;
}

} // namespace

// The buildings' group controllers are in no list of the side; they are found through their building.
BasicObject* NativePlayer::FindObject(int32_t id) {
    for (BasicObject* o = m_statics.m_sideNext; o; o = o->m_sideNext) {
        if (!(o->m_flags & kFlagUnitBuilding)) continue;
        BasicObject* group = UnitBuildingGroupOf(o);
        if (group && group->m_id == id) return group;
    }
    return Player::FindObject(id);
}

int32_t NativePlayer::Checksum() {
    uint32_t sum = static_cast<uint32_t>(Player::Checksum());
    for (int32_t i = 0; i < kNativeLevelCount; ++i)
        sum += static_cast<uint32_t>(i) * static_cast<uint32_t>(m_levels[i]);
    return static_cast<int32_t>(sum);
}

// Unit buildings are counted by a raw walk of the static objects, live or not.
int32_t NativePlayer::CountObjects(int32_t kind) {
    if (!IsUnitBuildingKind(kind)) return Player::CountObjects(kind);
    int32_t n = 0;
    for (BasicObject* o = m_statics.m_sideNext; o; o = o->m_sideNext) n += o->m_kind == kind;
    return n;
}
