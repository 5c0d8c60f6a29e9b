#include "mission/GridServices.h"

#include "frame/TextCopy.h"
#include "mission/GridFile.h"
#include "mission/ScriptNames.h"
#include "objects/Upgrade.h"
#include "sides/Player.h"
#include "tank/Wraith.h"
#include "units/AI.h"
#include "units/AStarPathFinder.h"
#include "world/BasicObject.h"

Citadel* MakeCitadel(int32_t number, CitadelLayout& layout) {
    auto* citadel = new Citadel();
    citadel->m_index = number;
    citadel->m_position = layout.positions;
    return citadel;
}

void CaptureCitadel(Citadel* citadel, Player* side) {
    citadel->m_owner = side;
    if (auto* owner = dynamic_cast<CitadelPlayer*>(side)) owner->AddOwnedCitadel(citadel);
}

void InstallCitadelUpgrade(Citadel*, int32_t, int32_t) {}

void FreeCitadel(Citadel* citadel) {
    if (!citadel) return;
    if (auto* owner = dynamic_cast<CitadelPlayer*>(citadel->m_owner)) owner->RemoveOwnedCitadel(citadel);
    delete citadel;
}

Gate* MakeGate(const char* name, float* points, int32_t pointCount) {
    auto* gate = new Gate();
    CopyTextInto(gate->name, name);
    gate->points = points;
    gate->pointCount = pointCount;
    return gate;
}

void FreeGate(Gate* gate) {
    if (!gate) return;
    delete[] gate->points;
    delete gate;
}

void LayGroundMine(BasicObject* mine, int32_t id, const float* position, int32_t yaw, int32_t) {
    mine->Place(id, position, yaw, 0, 0);
}

void SetUpTeleporter(BasicObject* teleporter, int32_t id, const float* source, const float*, BasicObject*) {
    teleporter->Place(id, source, 0, 0, 0);
}

void SetViewObject(HumanPlayer* side, BasicObject* object) {
    side->SetViewObject(object);
}

void SetWraithStartFields(BasicObject* object, int32_t first, int32_t second) {
    if (auto* wraith = dynamic_cast<Wraith*>(object)) {
        wraith->m_primaryIndex = first;
        wraith->m_secondaryIndex = second;
    }
}

void LinkLeader(BasicObject* follower, BasicObject* leader) {
    auto* unit = dynamic_cast<AI*>(follower);
    auto* head = dynamic_cast<AI*>(leader);
    if (!unit || !head || unit == head) return;
    unit->SetGroupLeader(head);
    head->SetGroupFollower(unit);
}

void BuildPathTerrainInfo() {
    gAStarPathFinder.Clear();
    BuildPassabilityGrid();
    // Stand-in: built with the grid path finder and the base-area maps. Their maps are not made yet.
}

void RegisterGridName(const char* name, BasicObject* object) {
    RegisterScriptName(name, object);
}

void SetUnitBuildingCitadels(BasicObject*, int32_t) {}
