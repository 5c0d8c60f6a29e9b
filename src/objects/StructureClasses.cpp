#include "objects/StructureClasses.h"

#include "objects/NamedStructure.h"
#include "render/ModelArt.h"
#include "world/ObjectKinds.h"
#include "world/PrototypeModels.h"

namespace {

BasicObject* CopyUnitStructure(const BasicObject* prototype) {
    return new UnitStructure(static_cast<const UnitStructure*>(prototype));
}

bool IsUnitStructureKind(uint8_t kind) {
    return kind >= kKindInfantryUpgrade && kind <= kKindBomberBooster;
}

} // namespace

BasicObject* MakeStructurePrototype(uint8_t kind, const BuildingModelSet& set, ModelArt* model) {
    if (!IsUnitStructureKind(kind)) return nullptr;
    auto* building = new UnitStructure(set.extents, set.radius, set.collision, set.collisionCount, set.shots,
                                       set.fires, model);
    building->m_kind = kind;
    return building;
}

ObjectBank::CopyConstructor StructureCopier(uint8_t kind) {
    return IsUnitStructureKind(kind) ? CopyUnitStructure : nullptr;
}
