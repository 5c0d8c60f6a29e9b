/*
 * Decides which class stands for a building kind, in two switches that run side by side. One
 * builds the prototype from a loaded model set, the other hands out the function that copies such
 * a prototype. Both must name the same class for a kind, because the copy casts the prototype to
 * that class without a check.
 */
#include "objects/StructureClasses.h"

#include "objects/NamedStructure.h"
#include "objects/ProductionPad.h"
#include "objects/UnitStructure.h"
#include "render/ModelArt.h"
#include "world/ObjectKinds.h"
#include "world/PrototypeModels.h"

namespace {

template <class T> BasicObject* CopyOf(const BasicObject* prototype) {
    return new T(static_cast<const T*>(prototype));
}

template <class T> BasicObject* Make(const BuildingModelSet& set, ModelArt* model) {
    return new T(set.extents, set.radius, set.collision, set.collisionCount, set.shots, set.fires, model);
}

bool IsUnitStructureKind(uint8_t kind) {
    // An inclusive range, so it depends on the order of the kind constants.
    return kind >= kKindInfantryUpgrade && kind <= kKindBomberBooster;
}

} // namespace

BasicObject* MakeStructurePrototype(uint8_t kind, const BuildingModelSet& set, ModelArt* model) {
    BasicObject* building = nullptr;
    switch (kind) {
    case kKindSoldierGenerator:
        building = Make<InfantryBuilding>(set, model);
        break;
    case kKindAavGenerator:
        building = Make<AavBuilding>(set, model);
        break;
    case kKindTankGenerator:
        building = Make<TankBuilding>(set, model);
        break;
    case kKindBomberGenerator:
        building = Make<BombBuilding>(set, model);
        break;
    default:
        // Tested before anything is allocated, so a refused kind leaves nothing to free.
        if (!IsUnitStructureKind(kind)) return nullptr;
        building = Make<UnitStructure>(set, model);
        break;
    }
    // The constructors are not told the kind, and one UnitStructure class serves a whole range of
    // them.
    building->m_kind = kind;
    return building;
}

ObjectBank::CopyConstructor StructureCopier(uint8_t kind) {
    switch (kind) {
    case kKindSoldierGenerator:
        return CopyOf<InfantryBuilding>;
    case kKindAavGenerator:
        return CopyOf<AavBuilding>;
    case kKindTankGenerator:
        return CopyOf<TankBuilding>;
    case kKindBomberGenerator:
        return CopyOf<BombBuilding>;
    default:
        return IsUnitStructureKind(kind) ? CopyOf<UnitStructure> : nullptr;
    }
}
