// The strategist makes its units and turrets itself, straight out of the object bank, at points of
// its choosing: units arrive by teleport, bombers take off at once, and defence turrets go into the
// ring round a citadel's tower. Every draw of the shared table here is part of the lock step.
#include <algorithm>
#include <cmath>

#include "objects/Citadel.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/TeleportExplosion.h"
#include "render/WorldSize.h"
#include "sides/AI.h"
#include "sides/AITaskSupport.h"
#include "sides/ImperiumSettings.h"
#include "sides/SquareMap.h"
#include "units/Bomber.h"
#include "units/Turret.h"
#include "world/LineTests.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomPoints.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

using namespace strategist;

namespace {

// The placement map's squares: 512 units a side.
constexpr int32_t kSquareShift = 9;
constexpr int32_t kSquareMask = (1 << kSquareShift) - 1;
constexpr int32_t kHalfSquare = 1 << (kSquareShift - 1);

// A unit is looked for on rings round its point, each three of its radii wider than the last, up
// to this far out; five draws a ring, of which only the first four may place it.
constexpr float kSpawnReach = 5501.0f;
constexpr float kRingStep = 3.0f;
constexpr int32_t kDrawsPerRing = 5;
constexpr int32_t kPlacingDraws = 4;
// A unit too small to widen its ring would otherwise look for ever.
constexpr int32_t kMostRings = 256;
constexpr float kAirLift = 3000.0f;

// Ten draws for a defence turret, of which the first nine may place it.
constexpr int32_t kTurretDraws = 10;
constexpr int32_t kPlacingTurretDraws = 9;
constexpr int32_t kTurretSector = 682;
constexpr int32_t kTurretSectors = 3;
constexpr int32_t kTurnMask = 2047;

// The defenders' places of a task are in this table of the task units.
constexpr int32_t kDefenderTable = 1;

bool IsSpawnedKind(int32_t kind) {
    return kind == kKindSoldier || kind == kKindAITank || kind == kKindAav || kind == kKindBomber;
}

int32_t SnapToSquare(float v) {
    return TruncToInt(v) & ~kSquareMask;
}

int32_t SquareOf(float v) {
    return TruncToInt(v) >> kSquareShift;
}

// A ground unit needs its own square free and a way out of it.
bool IsSquareOpen(int32_t x, int32_t z) {
    if (TestSquareBit(x, z)) return false;
    return !(TestSquareBit(x - 1, z) && TestSquareBit(x + 1, z) && TestSquareBit(x, z - 1) &&
             TestSquareBit(x, z + 1));
}

// One candidate for a unit: snapped down to its square, at its height above the ground.
bool IsGoodSpawnPoint(AI& unit, bool flies, const float* from, int32_t lineTest, float* p) {
    if (!IsInsideWorldEdges(p[0], p[2])) return false;
    p[0] = static_cast<float>(SnapToSquare(p[0]));
    p[2] = static_cast<float>(SnapToSquare(p[2]));
    p[1] = GetUnitGroundHeight(p[0], p[2]) + unit.m_halfExtents[1];
    if (flies) {
        p[1] += kAirLift;
        return unit.IsSpaceFree(p) != 0;
    }
    return unit.IsSpaceFree(p) && IsSquareOpen(SquareOf(p[0]), SquareOf(p[2])) &&
           (!lineTest || IsStraightPathClear(p, from));
}

// A turret standing in one of the tower's entries.
BasicObject* StandingTurret(const CitadelTurretUpgrade& tower, int32_t entry) {
    BasicObject* turret = tower.m_deployed[entry];
    return turret && turret->m_id != 0 && turret->m_id == tower.m_deployedIds[entry] ? turret : nullptr;
}

CitadelTurretUpgrade* TowerItem(Citadel* c) {
    return c ? dynamic_cast<CitadelTurretUpgrade*>(c->m_slots[0]) : nullptr;
}

// The middle of a citadel's inner rectangle, where its defence ring is centred.
void RingCentre(const Citadel& c, float* centre) {
    centre[0] = (c.m_claim[0] + c.m_claim[2]) / 2.0f;
    centre[1] = 0.0f;
    centre[2] = (c.m_claim[1] + c.m_claim[3]) / 2.0f;
}

} // namespace

int32_t DefenderKindColumn(int32_t kind) {
    switch (kind) {
    case kKindSoldier:
        return 0;
    case kKindAav:
        return 1;
    case kKindAITank:
        return 2;
    default:
        return -1;
    }
}

int32_t NextCallInTick(int32_t holdingScale, int32_t delay) {
    return TruncToInt((static_cast<double>(gCurrentTick) + delay) -
                      holdingScale * static_cast<double>(delay) * 0.01);
}

AI* CommanderAI::SpawnUnit(int32_t kind, const float* point, int32_t lineTest, float radius) {
    // The strategist thinks only in its side's turn: what it makes is the Imperium's.
    ImperiumPlayer* side = ImperiumSide();
    if (!side || !point || !IsSpawnedKind(kind)) return nullptr;
    // Half the units the strategist makes cost it nothing.
    const bool paid = TruncToInt(NextRandomValue() * 2.0) == 0;
    const int32_t price = paid ? side->GetUnitPrice(kind) : 0;
    if (paid && !side->CanAfford(price)) return nullptr;
    BasicObject* taken = ObjectBank::Take(static_cast<uint8_t>(kind),
                                          static_cast<int16_t>(side->GetStat(kind, kStatModel, 0)));
    auto* unit = dynamic_cast<AI*>(taken);
    if (!unit) {
        if (taken) ObjectBank::Return(taken);
        return nullptr;
    }

    const bool flies = kind == kKindBomber || kind == kKindAav;
    const float ringStep = kRingStep * unit->m_radius;
    if (radius < 0.0f) radius = ringStep;
    float p[3] = {};
    bool found = false;
    // A point off the world, or a radius past the reach (NaN too), gives up at once.
    const bool inside = IsInsideWorldEdges(point[0], point[2]);
    for (int32_t ring = 0; inside && !found && radius < kSpawnReach && ring < kMostRings; ++ring) {
        for (int32_t draw = 0; draw < kDrawsPerRing; ++draw) {
            p[0] = point[0];
            p[2] = point[2];
            if (radius != 0.0f) RandomPointOnCircle(point[0], point[2], radius, &p[0], &p[2]);
            if (IsGoodSpawnPoint(*unit, flies, point, lineTest, p)) {
                found = draw < kPlacingDraws;
                break;
            }
        }
        if (!found) radius += ringStep;
    }
    auto* effect = found && kind != kKindBomber
                       ? dynamic_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0))
                       : nullptr;
    if (!found || (kind != kKindBomber && !effect)) {
        ObjectBank::Return(unit);
        return nullptr;
    }

    const int32_t id = side->NewObjectId();
    if (kind == kKindBomber) {
        LaunchBomber(unit, id, p, -1.0f, -1.0f);
        side->AddObject(unit);
    } else {
        effect->Begin(id, p, 0, unit, TeleportExplosion::kIn, 0);
        side->AddObject(effect);
    }
    side->Spend(price);
    return unit;
}

int32_t CommanderAI::PlaceDefensiveTurret(int16_t heading, int16_t spread, int32_t teleport) {
    ImperiumPlayer* side = ImperiumSide();
    Citadel* c =
        m_currentTask >= 0 && m_currentTask < kTaskCount ? m_tasks[m_currentTask].m_citadel : nullptr;
    CitadelTurretUpgrade* tower = TowerItem(c);
    BasicObject* towerBuilding = tower ? tower->m_structure : nullptr;
    // Only a standing tower of the Imperium's own with a free place takes a turret.
    if (!side || !towerBuilding || c->m_owner != side || towerBuilding->m_id == 0 ||
        tower->m_turretsAvailable <= 0)
        return -1;

    // Against a side that cannot fly, a ground turret; otherwise the kind the ring lacks.
    int32_t kind = kKindTurret;
    const int32_t attacker = m_lastAttackerSide;
    auto* flyer = attacker >= 0 && attacker < kSideCount
                      ? dynamic_cast<CitadelPlayer*>(gPlayerTable[attacker])
                      : nullptr;
    const bool cannotFly = attacker >= 0 && (!flyer || (flyer->m_upgradeCounts[kUpgradeAavBuilding] <= 0 &&
                                                        flyer->m_upgradeCounts[kUpgradeBomberBuilding] <= 0));
    if (!cannotFly) {
        int32_t ground = 0, other = 0;
        for (int32_t k = 0; k < CitadelTurretUpgrade::kMaxTurrets; ++k)
            if (const BasicObject* turret = StandingTurret(*tower, k))
                ++(turret->m_kind == kKindTurret ? ground : other);
        if (ground > 0 && other == 0)
            kind = kKindSamSite;
        else if (other > 0 && ground == 0)
            kind = kKindTurret;
        else
            kind = TruncToInt(NextRandomValue() * 2.0) == 0 ? kKindSamSite : kKindTurret;
    }

    const int32_t price = side->GetStat(kind, kStatPrice, 0);
    if (!side->CanAfford(price)) return -1;
    BasicObject* turret = ObjectBank::Take(static_cast<uint8_t>(kind),
                                           static_cast<int16_t>(side->GetStat(kind, kStatModel, 0)));
    if (!turret) return -1;

    float centre[3];
    RingCentre(*c, centre);
    const float width = c->m_claim[2] - c->m_claim[0];
    const float depth = c->m_claim[3] - c->m_claim[1];
    const float distance = std::sqrt(width * width + depth * depth) / 2.0f;
    float p[3] = {};
    bool found = false;
    for (int32_t draw = 0; draw < kTurretDraws; ++draw) {
        RandomPointInArc(spread / 2, heading + spread / 2, distance, centre, p);
        if (!IsInsideWorldEdges(p[0], p[2])) continue;
        p[0] = static_cast<float>(SnapToSquare(p[0]) + kHalfSquare);
        p[2] = static_cast<float>(SnapToSquare(p[2]) + kHalfSquare);
        p[1] = GetUnitGroundHeight(p[0], p[2]) + turret->m_halfExtents[1];
        if (turret->IsSpaceFree(p) && !TestSquareBit(SquareOf(p[0]), SquareOf(p[2]))) {
            found = draw < kPlacingTurretDraws;
            break;
        }
    }
    auto* effect = found && teleport
                       ? dynamic_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0))
                       : nullptr;
    if (!found || (teleport && !effect)) {
        ObjectBank::Return(turret);
        return -1;
    }

    m_nextCallIn[0] = NextCallInTick(m_holdingScale, gImperiumSettings.m_defensiveDelayTurret);
    --tower->m_turretsAvailable;
    if (teleport) {
        // The effect enters the arriving turret in its tower's ring.
        effect->Begin(side->NewObjectId(), p, 0, turret, TeleportExplosion::kIn, towerBuilding->m_id);
        side->AddObject(effect);
    } else {
        turret->Place(side->NewObjectId(), p, 0, 0, 0);
        if (auto* gun = dynamic_cast<Turret*>(turret)) gun->m_hardPointBuildingId = towerBuilding->m_id;
        tower->AddDeployed(turret);
        side->AddObject(turret);
    }
    side->Spend(price);
    return 1;
}

int32_t CommanderAI::CallInTurret() {
    Citadel* c =
        m_currentTask >= 0 && m_currentTask < kTaskCount ? m_tasks[m_currentTask].m_citadel : nullptr;
    const CitadelTurretUpgrade* tower = TowerItem(c);
    if (m_nextCallIn[0] > gCurrentTick || !tower) return 0;
    if (tower->m_turretsAvailable <= 0) {
        m_nextCallIn[0] = NextCallInTick(m_holdingScale, gImperiumSettings.m_defensiveDelayTurret);
        return -1;
    }
    float centre[3];
    RingCentre(*c, centre);
    int32_t headings[CitadelTurretUpgrade::kMaxTurrets];
    int32_t standing = 0;
    for (int32_t k = 0; k < CitadelTurretUpgrade::kMaxTurrets; ++k)
        if (const BasicObject* turret = StandingTurret(*tower, k))
            headings[standing++] =
                AngleFromVector(turret->m_position[0] - centre[0], turret->m_position[2] - centre[2]) &
                kTurnMask;
    // The first third of the ring without a turret; past the last when all three hold one.
    int32_t start = 0;
    for (int32_t sector = 0; sector < kTurretSectors; ++sector) {
        const bool held = std::any_of(headings, headings + standing, [start](int32_t h) {
            return start <= h && h <= start + kTurretSector;
        });
        if (!held) break;
        start += kTurretSector;
    }
    return PlaceDefensiveTurret(static_cast<int16_t>(start), kTurretSector, 1);
}

int32_t CommanderAI::CallInDefenders(int32_t firstSlot, int32_t wanted, int32_t kind, const float* point,
                                     float radius, int32_t lineTest) {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    const int32_t column = DefenderKindColumn(kind);
    if (t < 0 || t >= kTaskCount || column < 0 || firstSlot < 0 ||
        firstSlot / kDefenderSlotsPerCitadel >= m_citadelCount)
        return 0;
    const Citadel* target = task.m_citadel;
    if (!target || target->m_index < 0 || target->m_index >= m_citadelCount) return 0;
    const ImperiumSettings& s = gImperiumSettings;
    const int32_t cap = kind == kKindAITank ? s.m_defensiveTankCap
                        : kind == kKindAav  ? s.m_defensiveAavCap
                                            : s.m_defensiveSoldierCap;
    int32_t& held =
        m_defenderKinds[static_cast<size_t>(firstSlot / kDefenderSlotsPerCitadel) * kDefenderKindCount +
                        static_cast<size_t>(column)];
    const int64_t wantedHere = std::min<int64_t>(wanted, static_cast<int64_t>(cap) - held);
    const int32_t& rounds = m_defenceRoundsLeft[static_cast<size_t>(target->m_index)];
    int32_t made = 0;
    for (int32_t place = kTaskUnitPlaces - 1; place >= 0 && rounds != 0 && made < wantedHere; --place) {
        AI*& unit = task.m_units[kDefenderTable][place];
        if (unit) continue;
        unit = SpawnUnit(kind, point, lineTest, radius);
        if (!unit) continue;
        ++made;
        ++held;
    }
    return made;
}
