#pragma once
// Production pads for the tests that need one releasing: the bank gets a plain pad prototype of
// each pad class for every model index a side's levels can name, walled like the citadel scene's
// buildings.
#include "CitadelScene.h"
#include "objects/Explosion.h"
#include "objects/ProductionPad.h"
#include "sides/Player.h"
#include "units/UnitBuildingGroup.h"
#include "units/UnitBuildings.h"
#include "units/UnitsLinkService.h"
#include "world/StatRecords.h"

namespace pad_scene {

// A copy of a prototype of the class.
template <class T> BasicObject* CopyOf(const BasicObject* p) {
    return new T(static_cast<const T*>(p));
}

template <class T> void FileKind(uint8_t kind) {
    const float extents[3] = {100, 100, 100};
    for (int16_t model = 0; model < citadel_scene::ModelsOf(kind); ++model) {
        if (ObjectBank::FindPrototype(kind, model)) continue;
        auto* p = new T(extents, 150, &citadel_scene::gWall, 1, PointList{}, PointList{}, nullptr);
        p->m_kind = kind;
        p->m_hitPoints = 3000;
        ObjectBank::AddPrototype(kind, model, p, CopyOf<T>);
    }
}

// The pads, and the teleport and the blast a released unit arrives in; the pads' groups and bombers
// are the units' (as the game's start-up puts them in).
inline void FilePrototypes() {
    InstallUnitsLink();
    InitUnitStats(); // the sides' model indices
    FileKind<InfantryBuilding>(kKindSoldierGenerator);
    FileKind<TankBuilding>(kKindTankGenerator);
    FileKind<BombBuilding>(kKindBomberGenerator);
    if (!ObjectBank::FindPrototype(kKindTeleportExplosion, 0))
        ObjectBank::AddPrototype(kKindTeleportExplosion, 0, new TeleportExplosion(),
                                 citadel_scene::CopyTeleport);
    if (!ObjectBank::FindPrototype(kKindExplosion, 0))
        ObjectBank::AddPrototype(kKindExplosion, 0, new Explosion(), CopyOf<Explosion>);
}

// A pad of the kind placed for the side at the point, in its static list; the side's model.
inline ProductionPad* PlacePad(uint8_t kind, int32_t side, const float* at) {
    Player* owner = gPlayerTable[side];
    auto* pad = static_cast<ProductionPad*>(
        ObjectBank::Take(kind, static_cast<int16_t>(owner->GetStat(kind, kStatModel, 0))));
    if (!pad) return nullptr;
    pad->Place(owner->NewObjectId(), at, 0, 0, 0);
    owner->AddObject(pad);
    return pad;
}

} // namespace pad_scene
