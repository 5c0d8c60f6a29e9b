/*
 * Brings units, bombers and power-ups into the world for a human side. Each object is taken from
 * the object bank, given a place, and handed to a teleport, a bomber launch or a power-up
 * placement; one that finds no place goes back to the bank. The searches draw from a shared random
 * table, so the number and order of draws are part of the result: an added, skipped or moved draw
 * shifts every later one. PickRandomItem chooses a type and amount in the form the power-up
 * methods take.
 */
#include <algorithm>

#include "audio/SoundList.h"
#include "frame/SineTable.h"
#include "objects/PowerUp.h"
#include "objects/TeleportExplosion.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "sides/HumanPlayer.h"
#include "sides/LocalScreenPort.h"
#include "sides/SquareMap.h"
#include "sides/WraithPort.h"
#include "units/Bomber.h"
#include "world/Geometry.h"
#include "world/LineTests.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomPoints.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"

namespace {

constexpr int32_t kTankLimit = 8;
constexpr int32_t kAavLimit = 7;
constexpr int32_t kSoldierLimit = 16;
constexpr int32_t kResultDone = 0;
constexpr int32_t kResultNoRoom = 6;
constexpr int32_t kResultLimit = 8;
constexpr int32_t kTriesPerRadius = 10;
constexpr int32_t kMostGrowths = 10;
constexpr float kAavHeight = 3000.0f;
constexpr float kAavRingAroundBomber = 4000.0f;
constexpr int32_t kDropCandidates = 10;
// Water, blocked and tank-proof ground takes no power-up.
constexpr uint8_t kNoDropFlags = 0x56;
// Compared with the upward part of the ground normal; for a normal of length one, 0.85 is a slope
// of about 32 degrees.
constexpr float kFlattestSlope = 0.85f;
constexpr int32_t kLaunchDropped = 3;
constexpr int32_t kLaunchPlaced = 2;
constexpr int32_t kSpecialWeaponPlaces = 13;
constexpr int32_t kPowerUpSpecialWeapon = 4;

// Toward zero, with 0 for a NaN or a value off the int range, where a plain cast would be
// undefined.
int32_t Trunc(float v) {
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
    return static_cast<int32_t>(v);
}

// The middle of the 512-unit cell a value lies in.
float CellCentre(float v) {
    // Clearing the low bits rounds down for negative values too: 1300 gives 1024 + 256 = 1280, and
    // -10 gives -512 + 256 = -256.
    return static_cast<float>((Trunc(v) & ~(kCellUnits - 1)) + kCellUnits / 2);
}

// A free square whose four neighbours are all blocked is a pit no unit gets out of.
bool IsBlockedForGround(float x, float z) {
    // The mask wraps a position beyond the map's edge round to the other side, which needs
    // kTerrainSize to be a power of two.
    const int32_t cx = (Trunc(x) >> kCellShift) & (kTerrainSize - 1);
    const int32_t cz = (Trunc(z) >> kCellShift) & (kTerrainSize - 1);
    if (TestSquareBit(cx, cz)) return true;
    return TestSquareBit(cx - 1, cz) && TestSquareBit(cx + 1, cz) && TestSquareBit(cx, cz - 1) &&
           TestSquareBit(cx, cz + 1);
}

uint8_t TerrainFlagsAt(float x, float z) {
    // Without terrain no flag is set, so the ground test in DropObject passes.
    if (!gTerrainCells) return 0;
    return TerrainCellAt((Trunc(x) >> kCellShift) & (kTerrainSize - 1),
                         (Trunc(z) >> kCellShift) & (kTerrainSize - 1))
        .flags;
}

} // namespace

// Returns the side's own counter, which the caller raises directly. For a kind without a limit the
// result is null and the limit is left unset, so the pointer must be tested first.
int32_t* HumanPlayer::LiveCounter(int32_t kind, int32_t* limit) {
    switch (kind) {
    case kKindAITank:
        *limit = kTankLimit;
        return &m_liveTanks;
    case kKindAav:
        *limit = kAavLimit;
        return &m_liveAavs;
    case kKindSoldier:
        *limit = kSoldierLimit;
        return &m_liveSoldiers;
    default:
        return nullptr;
    }
}

// Candidates ahead of the driven vehicle, ten at each radius before it grows by a step; every
// candidate draws two values of the shared table whether or not it is used.
bool HumanPlayer::FindDeliveryPoint(BasicObject* unit, int32_t kind, int32_t spread, float distance,
                                    float step, float* point) {
    // With a target, the point is taken over it at once, without the search or the free space test
    // below.
    if (kind == kKindAav && IsTarget()) {
        m_target->GetPosition(point, ViewPoint());
        point[1] = GetTerrainCellValue(point[0], point[2]) + kAavHeight;
        if (m_target->m_kind == kKindBomber) {
            // The centre is copied first because the call writes its result over the same two
            // coordinates.
            const float x = point[0], z = point[2];
            RandomPointOnCircle(x, z, kAavRingAroundBomber, &point[0], &point[2]);
        }
        return true;
    }
    if (!m_vehicle) return false;
    int32_t tries = 0, growths = 0;
    float radius = step;
    for (;;) {
        // The pass that widens the radius also tries a candidate without counting it. With a step
        // of 500, candidates 1 to 10 use radius 500 and candidates 11 to 21 use 1000.
        if (tries == kTriesPerRadius) {
            radius += step;
            tries = 0;
            ++growths;
        } else {
            ++tries;
        }
        const auto heading =
            static_cast<int16_t>(static_cast<int16_t>(m_vehicle->m_yaw) + Wraiths().TurretHeading(m_vehicle));
        // The radius is added on top of the base distance: distance 1000, radius 600 and a draw of
        // 0.5 give 1300.
        const float d =
            distance + static_cast<float>(Trunc(NextRandomValue() * static_cast<float>(Trunc(radius))));
        RandomPointInArc(static_cast<int16_t>(spread), heading, d, m_vehicle->m_position, point);
        // Stands after the draws on purpose of order: the last, unused candidate still takes its
        // values from the table. Moving the test up would shift later draws.
        if (growths >= kMostGrowths) return false;
        // Snapped before the tests, so they check the place the unit will really take.
        point[0] = CellCentre(point[0]);
        point[2] = CellCentre(point[2]);
        bool blocked = false;
        if (kind == kKindAav) {
            point[1] = GetTerrainHeight(point[0], point[2]) + kAavHeight;
        } else {
            blocked = IsBlockedForGround(point[0], point[2]);
            // The clear path is asked for only when the driver sits in the Wraith itself, not when
            // another vehicle is driven.
            if (!blocked && m_vehicle == m_wraith)
                blocked = !IsStraightPathClear(point, m_wraith->m_position);
            if (!blocked) point[1] = GetTerrainHeight(point[0], point[2]) + unit->HeightOffset();
        }
        if (!blocked && unit->IsSpaceFree(point)) return true;
    }
}

int32_t HumanPlayer::DeliverUnit(uint8_t kind, int32_t count, int32_t spread, float distance, float step) {
    int32_t limit = 0;
    int32_t* live = LiveCounter(kind, &limit);
    for (int32_t placed = 0; placed < count; ++placed) {
        // A batch cut short still counts as done once one unit is placed. With 14 soldiers alive
        // and 4 ordered, two arrive and the result is kResultDone; with 16 alive it is
        // kResultLimit.
        if (live && *live >= limit) return placed == 0 ? kResultLimit : kResultDone;
        BasicObject* unit = ObjectBank::Take(kind, static_cast<int16_t>(GetStat(kind, kStatModel, 0)));
        float point[3] = {};
        if (!unit || !FindDeliveryPoint(unit, kind, spread, distance, step, point)) {
            // The unit was taken before a place was known, so it must go back or the bank would
            // lose it.
            if (unit) ObjectBank::Return(unit);
            return placed == 0 ? kResultNoRoom : kResultDone;
        }
        BasicObject* effect = ObjectBank::Take(kKindTeleportExplosion, 0);
        BeginTeleport(effect, NewObjectId(), point, 0, unit, TeleportExplosion::kIn);
        if (effect) AddObject(effect);
        // Raised at once so the next pass of the loop tests the limit with this unit included.
        if (live) ++*live;
    }
    DecreaseReady(kind);
    return kResultDone;
}

// Start and destination are given by the caller, so there is no search and no answer of
// kResultNoRoom.
int32_t HumanPlayer::BuildUnitAt(const float* start, float x, float z) {
    BasicObject* bomber =
        ObjectBank::Take(kKindBomber, static_cast<int16_t>(GetStat(kKindBomber, kStatModel, 0)));
    if (bomber) {
        LaunchBomber(bomber, NewObjectId(), start, x, z);
        AddObject(bomber);
    }
    DecreaseReady(kKindBomber);
    return kResultDone;
}

BasicObject* HumanPlayer::DropObject(int32_t flag, int16_t spread, int32_t minDistance, int32_t maxDistance,
                                     int32_t type, int32_t amount) {
    if (!m_wraith || m_wraith->m_hitPoints <= 0) return nullptr;
    BasicObject* powerUp = ObjectBank::Take(kKindPowerUp, 0);
    if (!powerUp) return nullptr;
    float point[3] = {};
    bool found = false;
    for (int32_t i = 0; i < kDropCandidates && !found; ++i) {
        const float r1 = NextRandomValue();
        const float r2 = NextRandomValue();
        // A full turn is 2048 steps, and the mask also wraps negative sums: -10 becomes 2038.
        // Taking off half the spread centres the arc, so a spread of 512 and a draw of 0.5 add 256
        // - 256 = 0, straight ahead.
        const int32_t heading = (m_wraith->m_yaw + Trunc(r1 * static_cast<float>(spread)) +
                                 Wraiths().TurretHeading(m_wraith) - (spread >> 1)) &
                                2047;
        const float d =
            static_cast<float>(minDistance + Trunc(r2 * static_cast<float>(maxDistance - minDistance)));
        point[0] = SinOf(heading) * d + m_wraith->m_position[0];
        point[2] = CosOf(heading) * d + m_wraith->m_position[2];
        point[1] = GetTerrainHeight(point[0], point[2]) + powerUp->HeightOffset();
        float normal[3] = {0.0f, 1.0f, 0.0f};
        GetTerrainNormal(normal, point[0], point[2]);
        found = !(TerrainFlagsAt(point[0], point[2]) & kNoDropFlags) && powerUp->IsSpaceFree(point) &&
                normal[1] > kFlattestSlope;
    }
    if (!found) {
        ObjectBank::Return(powerUp);
        return nullptr;
    }
    return LaunchPowerUp(powerUp, flag, point, type, amount);
}

BasicObject* HumanPlayer::SpawnScripted(int32_t flag, const float* point, int32_t type, int32_t amount) {
    // A script's point outside the world places nothing.
    if (!point || !IsWorldPoint(point[0], point[2])) return nullptr;
    BasicObject* powerUp = ObjectBank::Take(kKindPowerUp, 0);
    if (!powerUp) return nullptr;
    // The script's point is used as given, height included, without the slope and free space tests
    // of DropObject.
    return LaunchPowerUp(powerUp, flag, point, type, amount);
}

BasicObject* HumanPlayer::LaunchPowerUp(BasicObject* powerUp, int32_t flag, const float* point, int32_t type,
                                        int32_t amount) {
    // Placed before it is added, so the object has its id and position when it enters the world.
    PlacePowerUp(powerUp, NewObjectId(), point, type, amount, flag ? kLaunchDropped : kLaunchPlaced);
    AddObject(powerUp);
    if (this == gLocalPlayer) LocalScreen().PlaySound(kSoundSwoosh);
    return powerUp;
}

int32_t HumanPlayer::PickRandomItem(int32_t* typeOut, int32_t* amountOut, int32_t checkSpecial) {
    // Leaves before any draw, so an empty table uses no random value.
    if (m_powerupWeightTotal == 0) return 0;
    const int32_t pick = Trunc(static_cast<float>(m_powerupWeightTotal) * NextRandomValue());
    int32_t sum = 0;
    for (int32_t type = 0; type < kPowerUpTypeCount; ++type) {
        // Running sum over the weights: for 5, 0, 3 a draw of 0.625 picks 5; the sums 5 and 5 do
        // not exceed it, 8 does, so type 2 is chosen. A weight of zero can never win.
        sum += m_powerupWeights[type].m_weight;
        if (sum <= pick) continue;
        *typeOut = type;
        *amountOut = m_powerupWeights[type].m_amount;
        // A special weapon takes a second draw and may still be refused. The outputs are already
        // written by then, so callers must go by the return value.
        if (checkSpecial && type == kPowerUpSpecialWeapon)
            return Wraiths().WraithHasSpecialWeapon(*this, Trunc(NextRandomValue() * kSpecialWeaponPlaces))
                       ? 1
                       : 0;
        return 1;
    }
    return 0;
}
