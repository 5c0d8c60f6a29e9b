/*
 * Turns the plain data and base-class pointers of a level's set-up into calls on the concrete
 * classes that own citadels, gates, mines, teleporters, units and pads. Functions handed a
 * BasicObject find its real class with dynamic_cast, so a null or an object of another class is
 * passed over quietly, except for mines, which have a second route. A separate step rebuilds the
 * path finders' maps. The pad settings work the other way round: an object is installed once, and
 * the pads then query it for values held in gMissionSwitches and gLevel.
 */
#include "mission/GridServices.h"

#include <vector>

#include "frame/TextCopy.h"
#include "mission/GridFile.h"
#include "mission/LevelSettings.h"
#include "mission/ScriptNames.h"
#include "objects/GateLine.h"
#include "objects/GroundMine.h"
#include "objects/PadSettings.h"
#include "objects/ProductionPad.h"
#include "objects/Teleporter.h"
#include "objects/Upgrade.h"
#include "sides/ImperiumSettings.h"
#include "sides/Player.h"
#include "tank/Wraith.h"
#include "units/AI.h"
#include "units/AStarPathFinder.h"
#include "units/BaseAreaMaps.h"
#include "units/GridPathFinder.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"

namespace {

// The placer kind a level's mines record (their blast names it as its source).
constexpr int32_t kLevelMinePlacer = 10;

} // namespace

// The rectangles are flattened to four floats each, so area 2 fills elements 8 to 11. That flat
// array dies when this function returns, so the citadel must not hold on to plan.areas; positions
// and headings are the layout's own arrays. The area count must not be negative, since the cast to
// size_t would turn it into a huge size.
Citadel* MakeCitadel(int32_t number, CitadelLayout& layout) {
    std::vector<float> areas(4 * static_cast<size_t>(layout.areaCount));
    for (int32_t i = 0; i < layout.areaCount; ++i) {
        const AreaRect& r = layout.areas[i];
        areas[4 * static_cast<size_t>(i)] = r.minX;
        areas[4 * static_cast<size_t>(i) + 1] = r.minZ;
        areas[4 * static_cast<size_t>(i) + 2] = r.maxX;
        areas[4 * static_cast<size_t>(i) + 3] = r.maxZ;
    }
    CitadelPlan plan;
    plan.index = number;
    plan.baseValue = layout.lode;
    plan.claim[0] = layout.claim.minX;
    plan.claim[1] = layout.claim.minZ;
    plan.claim[2] = layout.claim.maxX;
    plan.claim[3] = layout.claim.maxZ;
    plan.positions = layout.positions;
    plan.headings = layout.headings;
    plan.hardPoints = layout.hardPoints;
    plan.areas = areas.data();
    plan.areaCount = layout.areaCount;
    return new Citadel(plan);
}

// The level's own holdings: no test, nothing paid, and the buildings stand at once.
void CaptureCitadel(Citadel* citadel, Player* side) {
    citadel->CaptureAs(side, 1, false);
}

void InstallCitadelUpgrade(Citadel* citadel, int32_t type, int32_t slot) {
    citadel->InstallAs(type, slot, false);
}

void FreeCitadel(Citadel* citadel) {
    delete citadel;
}

// The points must come from new[] and are gone once this returns, so neither the caller nor the
// gate may use that pointer afterwards. Entry 0 of the player table has to be filled before the
// first gate is made.
GateLine* MakeGate(const char* name, float* points, int32_t pointCount) {
    auto* gate = new GateLine(name, points, pointCount, gPlayerTable[0]);
    delete[] points;
    return gate;
}

void FreeGate(GateLine* gate) {
    delete gate;
}

// The id decides the weapon: SideOfId takes the side from it, and that side's general mine spec is
// used. An object that is not a GroundMine goes through DeployGroundMine instead, with the same
// placer kind.
int32_t LayGroundMine(BasicObject* mine, int32_t id, const float* position, int32_t yaw, int32_t) {
    auto* groundMine = dynamic_cast<GroundMine*>(mine);
    if (!groundMine) return DeployGroundMine(mine, id, position, nullptr, kLevelMinePlacer);
    return groundMine->Deploy(id, position, yaw, 0, 0, MineSpecOf(SideOfId(id), kMineSpecGeneral),
                              kLevelMinePlacer);
}

void SetUpTeleporter(BasicObject* object, int32_t id, const float* source, const float* destination,
                     BasicObject* pad) {
    auto* teleporter = dynamic_cast<Teleporter*>(object);
    if (!teleporter) return;
    // Setup gets a copy, so nothing it writes there can reach the caller's const source point.
    float at[3] = {source[0], source[1], source[2]};
    teleporter->Setup(id, at, destination, pad);
    teleporter->SetOwner(nullptr);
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

// Both casts must succeed before either side is touched, so a link is never left half made. A unit
// named as its own leader is refused, as it would otherwise become its own follower too.
void LinkLeader(BasicObject* follower, BasicObject* leader) {
    auto* unit = dynamic_cast<AI*>(follower);
    auto* head = dynamic_cast<AI*>(leader);
    if (!unit || !head || unit == head) return;
    unit->SetGroupLeader(head);
    head->SetGroupFollower(unit);
}

int32_t BuildGridPathMaps() {
    gGridPathFinder.Clear();
    gAStarPathFinder.Clear();
    BuildPassabilityGrid();
    gGridPathFinder.BuildMasterGrid();
    // The mine chance is read at this moment, so the Imperium settings must already hold the
    // level's values.
    BuildBaseAreaMaps(gImperiumSettings.m_minePercentChance);
    return 1;
}

void RegisterGridName(const char* name, BasicObject* object) {
    RegisterScriptName(name, object);
}

void SetUnitBuildingCitadels(BasicObject* building, int32_t mask) {
    if (auto* pad = dynamic_cast<ProductionPad*>(building)) pad->m_citadelMask = mask;
}

namespace {

// The pads read the level's rates and squads as the level file and the scripts leave them.
class LevelPadSettings : public PadSettingsPort {
public:
    // The switch is looked up on each call, so a rate changed during the mission counts from the
    // next query. Kinds other than the three named get the bomber rate.
    int32_t ReleaseRate(int32_t padKind) override {
        switch (padKind) {
        case kKindSoldierGenerator:
            return gMissionSwitches[kSwitchSoldierRate];
        case kKindAavGenerator:
            return gMissionSwitches[kSwitchAavRate];
        case kKindTankGenerator:
            return gMissionSwitches[kSwitchTankRate];
        default:
            return gMissionSwitches[kSwitchBomberRate];
        }
    }
    int32_t BomberBuildingDistance() override { return gLevel.bomberBuildingDistance; }
    // Only soldier, tank and AAV pads have squad settings; a bomber pad, like any other kind, gets
    // a default PadSquadSettings. The values are passed by position, so their order must match
    // that type's.
    PadSquadSettings Squads(int32_t padKind) override {
        const SquadSettings* s = padKind == kKindSoldierGenerator ? &gLevel.soldierBuilding
                                 : padKind == kKindTankGenerator  ? &gLevel.tankBuilding
                                 : padKind == kKindAavGenerator   ? &gLevel.aavBuilding
                                                                  : nullptr;
        if (!s) return PadSquadSettings{};
        return PadSquadSettings{s->defenseSquads, s->defensePerSquad, s->attackPerSquad, s->totalKept};
    }
};

LevelPadSettings gLevelPadSettings;

} // namespace

// The port is handed over by address; the object has static storage and keeps no data of its own,
// so the pointer stays good between levels and installing it again changes nothing in it.
void InstallLevelPadSettings() {
    SetPadSettingsPort(&gLevelPadSettings);
}
