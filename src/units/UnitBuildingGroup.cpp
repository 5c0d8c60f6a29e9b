/*
 * Gathers the units a production pad turns out into squads and sends them against enemies. Release
 * picks a target, checks the limit for the pad's kind, chooses a squad and places a new unit at
 * the pad; Think later orders filled attack squads at the stored target. Squads numbered below
 * m_defenceSquads stay home and the rest attack. Each squad is a chain of units linked by
 * m_groupFollower, of which the group holds just the head and its id. After a load the heads are
 * empty until OnLoaded finds them again by id.
 */
#include "units/UnitBuildingGroup.h"

#include <algorithm>
#include <cstdio>

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "frame/SineTable.h"
#include "objects/Citadel.h"
#include "objects/Explosion.h"
#include "objects/PadSettings.h"
#include "objects/ProductionPad.h"
#include "objects/TeleportExplosion.h"
#include "render/WorldSize.h"
#include "world/AngleHelpers.h"
#include "world/Geometry.h"
#include "world/LineTests.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomPoints.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kTries = 25;
constexpr float kSoldierDistance = 1200.0f;
constexpr float kVehicleDistance = 4000.0f;
constexpr float kShrinkFloor = 500.0f; // a soldier's distance shrinks while above this
constexpr float kMostDrop = 4000.0f;   // a candidate may lie at most this far below the pad's ground
constexpr float kAavLift = 4000.0f;
constexpr float kAavSpotDistance = 750.0f;
// Angles count 2048 to the full turn: 512 is a quarter turn, 1536 three quarters.
constexpr int32_t kAavSpotTurn = 359;
constexpr int32_t kAavYawTurn = 512;
constexpr int32_t kAavPitch = 1536;
constexpr float kTankSpotDistance = 1250.0f;
constexpr int32_t kVehicleSpread = 512;
constexpr int32_t kSoldierSpread = 170;
constexpr int32_t kFacingHalf = 512;
constexpr int32_t kHalfTurn = 1024;
constexpr int32_t kArrivalBlastStyle = 5;
constexpr int32_t kChainWalkLimit = 4096; // longer than any squad: a broken chain cannot spin
constexpr int32_t kWeightBase = 10;
constexpr int32_t kWeightMostBuildings = 9;

// The squad records follow the tagged part as plain little-endian 32-bit words.
void WriteRaw(SaveStream& stream, int32_t value) {
    if (stream.m_failed || !stream.m_file) return;
    const auto v = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    if (std::fwrite(bytes, 1, 4, stream.m_file) != 4 || std::fflush(stream.m_file) != 0) stream.m_failed = 1;
}

int32_t ReadRaw(SaveStream& stream) {
    // A failed or short read gives 0 and marks the stream, and later calls then read nothing, so
    // Load can test m_failed once after all its fields.
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (stream.m_failed || !stream.m_file || std::fread(bytes, 1, 4, stream.m_file) != 4) {
        stream.m_failed = 1;
        return 0;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) |
                                (static_cast<uint32_t>(bytes[3]) << 24));
}

// Moves x and z to the middle of their cell. y is left alone; callers set it from the ground at
// the new spot.
void SnapToCell(float* point) {
    point[0] =
        static_cast<float>((static_cast<int32_t>(point[0]) >> kCellShift) * kCellUnits + kCellUnits / 2);
    point[2] =
        static_cast<float>((static_cast<int32_t>(point[2]) >> kCellShift) * kCellUnits + kCellUnits / 2);
}

uint8_t LimitKind(int32_t index) {
    static constexpr uint8_t kKinds[UnitBuildingGroup::kUnitKinds] = {kKindSoldier, kKindAITank, kKindAav};
    return kKinds[index];
}

} // namespace

UnitBuildingGroup::UnitBuildingGroup(const float* position) {
    std::copy(position, position + 3, m_position);
    ResetAI();
    m_kind = kKindUnitBuildingGroup;
    m_flags = kFlags;
    m_searchRange = kRange;
    // The last think is put a random part of a period before tick 0, so that groups made as the
    // clock starts do not all think on the same tick.
    m_lastThinkTick = -static_cast<int32_t>(static_cast<float>(kThinkPeriod) * NextRandomValue());
}

UnitBuildingGroup* UnitBuildingGroupOf(BasicObject* building) {
    auto* pad = dynamic_cast<ProductionPad*>(building);
    return pad ? static_cast<UnitBuildingGroup*>(pad->m_group) : nullptr;
}

int32_t UnitBuildingGroup::LimitIndex(int32_t padKind) {
    switch (padKind) {
    case kKindSoldierGenerator:
        return 0;
    case kKindTankGenerator:
        return 1;
    case kKindAavGenerator:
        return 2;
    default:
        return -1;
    }
}

void UnitBuildingGroup::AddBuilding() {
    ++m_buildingCount;
    m_buildingCountCopy = m_buildingCount;
}

void UnitBuildingGroup::SetKindSettings(int32_t padKind) {
    if (LimitIndex(padKind) < 0) return;
    AddSettings(padKind, PadSettings().Squads(padKind));
}

// Each further building adds less: a tenth less for every building already counted.
void UnitBuildingGroup::AddSettings(int32_t padKind, const PadSquadSettings& s) {
    const int32_t index = LimitIndex(padKind);
    // A squads value of -1 switches this pad kind off: with a limit of 0, Release refuses every
    // unit of it. The squad sizes go to 0 for the whole group.
    if (s.squads == -1) {
        m_defenceSquads = m_defenceSize = m_attackSize = 0;
        if (index >= 0) m_limits[index] = 0;
        return;
    }
    // Call AddBuilding first, as the count must include the new building. The first building then
    // gets w = 9, or 9/9 of its settings, and the ninth and later get 1/9. Division drops the
    // fraction: 2 squads at a count of 3 add 2 * 7 / 9 = 1. The limit below is added in full.
    const int32_t w = kWeightBase - std::min(m_buildingCount, kWeightMostBuildings);
    m_defenceSquads += s.squads * w / kWeightMostBuildings;
    m_defenceSize += s.defenceSize * w / kWeightMostBuildings;
    m_attackSize += s.attackSize * w / kWeightMostBuildings;
    if (index >= 0) m_limits[index] += s.limit;
}

int32_t UnitBuildingGroup::RemoveBuilding(int32_t padKind) {
    const int32_t index = LimitIndex(padKind);
    // Takes a quarter off, rounded down: a limit of 10 becomes 8, while 3 stays 3. The squad
    // counts and sizes are not lowered.
    if (index >= 0) m_limits[index] -= m_limits[index] / 4;
    --m_buildingCount;
    m_buildingCountCopy = m_buildingCount;
    return m_buildingCount;
}

// Read heads through this, not from m_heads: the object behind a stored pointer may by now carry
// another id, and then the squad counts as empty.
AI* UnitBuildingGroup::SquadHead(int32_t squad) const {
    AI* head = m_heads[squad];
    return head && head->m_id == m_headIds[squad] && m_headIds[squad] != 0 ? head : nullptr;
}

void UnitBuildingGroup::SetHead(int32_t squad, AI* unit) {
    m_heads[squad] = unit;
    m_headIds[squad] = unit ? unit->m_id : 0;
}

int32_t UnitBuildingGroup::SquadOfHead(const AI* unit) const {
    for (int32_t s = 0; s < kSquads; ++s)
        if (unit && SquadHead(s) == unit) return s;
    return -1;
}

// Sizes are taken afresh from the chains, so units lost since the last count drop out. An emptied
// squad also loses its sent mark and can be filled again.
void UnitBuildingGroup::Recount() {
    for (int32_t s = 0; s < kSquads; ++s) {
        int32_t n = 0;
        for (AI* u = SquadHead(s); u && n < kChainWalkLimit; u = u->m_groupFollower) ++n;
        if (n == 0) SetHead(s, nullptr);
        m_sizes[s] = n;
        if (n == 0) m_sent[s] = 0;
    }
}

void UnitBuildingGroup::Think() {
    if (gCurrentTick < m_lastThinkTick + kThinkPeriod) return;
    m_lastThinkTick = gCurrentTick;
    Recount();
    // The target was stored by the last Release; it is dropped if the object has since taken
    // another id.
    BasicObject* target = m_target && m_target->m_id == m_targetId && m_targetId != 0 ? m_target : nullptr;
    if (!target || m_defenceSquads >= kSquads) return;
    int32_t home = 0;
    for (int32_t s = 0; s < std::max(m_defenceSquads, 0); ++s) home += m_sizes[s];
    // No attack starts until the home squads together are at strength: 2 squads of size 4 need 8
    // units, however they are spread.
    if (home < m_defenceSquads * m_defenceSize) return;
    for (int32_t s = std::max(m_defenceSquads, 0); s < kSquads; ++s) {
        AI* head = SquadHead(s);
        if (!head || m_sizes[s] < m_attackSize || m_sent[s]) continue;
        head->GiveGroupOrder(1, kOrderAttack, target, target->m_position);
        // The mark stops a second order and keeps new units out of the squad until its head
        // reports idle or the squad empties.
        m_sent[s] = 1;
    }
}

BasicObject* UnitBuildingGroup::CitadelTarget(ProductionPad* pad) {
    if (!pad->m_citadelMask || !gCurrentPlayer) return nullptr;
    const Citadel* nearest = nullptr;
    float best = 0.0f;
    for (int32_t i = 0; i < CitadelCount(); ++i) {
        const Citadel* c = CitadelByNumber(i);
        // Each bit of the mask allows one citadel number. The & 31 keeps the shift within the
        // word, so number 32 shares bit 0.
        if (!c || !c->m_owner || !(static_cast<uint32_t>(pad->m_citadelMask) & (1u << (i & 31))) ||
            AreAllied(c->m_owner->m_side, gCurrentPlayer->m_side))
            continue;
        const float d =
            ApproxDistance2D(c->m_centre[0], c->m_centre[2], pad->m_position[0], pad->m_position[2]);
        if (!nearest || d < best) {
            nearest = c;
            best = d;
        }
    }
    return nearest ? DrawCitadelBuilding(nearest) : nullptr;
}

int32_t UnitBuildingGroup::Release(ProductionPad* pad) {
    BasicObject* target = FindNearestEnemy(this, m_searchRange);
    if (!target) target = CitadelTarget(pad);
    // Stored even when the release is refused further down, because Think attacks this target with
    // squads that are already full.
    m_target = target;
    m_targetId = target ? target->m_id : 0;
    if (!target) return -1;
    const int32_t index = LimitIndex(pad->m_kind);
    if (index < 0) return -1;
    const uint8_t kind = LimitKind(index);
    Recount();
    int32_t have = 0;
    for (int32_t s = 0; s < kSquads; ++s) {
        int32_t walked = 0;
        for (AI* u = SquadHead(s); u && walked < kChainWalkLimit; u = u->m_groupFollower, ++walked)
            have += u->m_kind == kind;
    }
    if (have >= m_limits[index]) return -1;

    int32_t squad = -1;
    // Takes the smallest home squad not sent out, the lowest number on a tie: sizes 3, 1, 2 give
    // squad 1. If even that one is full, all the candidates are, and the first unsent attack squad
    // takes the unit.
    for (int32_t s = 0; s < std::min(m_defenceSquads, kSquads); ++s)
        if (!m_sent[s] && (squad < 0 || m_sizes[s] < m_sizes[squad])) squad = s;
    if (squad < 0 || m_sizes[squad] >= m_defenceSize) {
        squad = -1;
        for (int32_t s = std::max(m_defenceSquads, 0); s < kSquads && squad < 0; ++s)
            if (!m_sent[s]) squad = s;
        if (squad < 0) return -1;
    }
    const float point[3] = {target->m_position[0], target->m_position[1], target->m_position[2]};
    return PlaceUnit(squad, kind, pad, point) ? squad : -1;
}

int32_t UnitBuildingGroup::PlaceUnit(int32_t squad, uint8_t kind, ProductionPad* pad, const float* point) {
    auto* unit = dynamic_cast<AI*>(pad->MakeUnit());
    if (!unit) return 0;
    if (unit->m_kind != kind) {
        ObjectBank::Return(unit);
        return 0;
    }
    AI* placed = nullptr;
    if (kind == kKindSoldier) {
        placed = PlaceSoldier(unit, pad, point);
    } else {
        bool done = false;
        const int32_t counts = PlaceVehicle(unit, pad, point, &done);
        // The answer can be 1 with nothing placed, when an AAV finds its pad blocked. Release then
        // reports the squad although no unit joined it.
        if (!done) return counts;
        placed = unit;
    }
    if (!placed) return 0;
    // A new unit joins at the front: with A heading A-B, adding C gives C-A-B. The old head must
    // be relinked before SetHead replaces it.
    if (AI* head = SquadHead(squad)) {
        head->SetGroupLeader(placed);
        placed->SetGroupFollower(head);
    }
    placed->SetGroupLeader(this);
    SetHead(squad, placed);
    ++m_sizes[squad];
    return 1;
}

// Whether a spot suits a ground unit: free of objects, its cell open, not far below the pad's
// ground, and in a straight line from the pad.
namespace {
bool GoodSpot(const AI* unit, const float* c, const ProductionPad* pad, float ground) {
    // Just the drop is limited: a spot higher than the pad's ground gives a negative difference
    // and passes.
    return unit->IsSpaceFree(c) && IsCellOpen(c) && ground - c[1] < kMostDrop &&
           IsStraightPathClear(c, pad->m_position);
}
} // namespace

AI* UnitBuildingGroup::PlaceSoldier(AI* unit, ProductionPad* pad, const float* point) {
    Player* side = gCurrentPlayer;
    const int32_t h = HeadingFromVector(point[0] - pad->m_position[0], point[2] - pad->m_position[2]);
    // Soldiers leave by the front or the back, whichever side the target is on. For a pad yaw of
    // 0, a heading of 300 keeps 0 and one of 700 gives 1024.
    const int32_t facing = std::abs(h - pad->m_yaw) <= kFacingHalf ? pad->m_yaw : pad->m_yaw + kHalfTurn;
    const float ground = GetUnitGroundHeight(pad->m_position[0], pad->m_position[2]);
    float d = kSoldierDistance;
    float c[3] = {0.0f, 0.0f, 0.0f};
    bool found = false;
    while (!found) {
        for (int32_t t = 0; t < kTries && !found; ++t) {
            RandomPointInArc(kSoldierSpread, facing, pad->m_radius + d, pad->m_position, c);
            SnapToCell(c);
            c[1] = GetUnitGroundHeight(c[0], c[2]) + unit->HeightOffset();
            found = GoodSpot(unit, c, pad, ground);
        }
        // A soldier of no size could never bring the circle in.
        if (found || d <= kShrinkFloor || unit->m_radius <= 0.0f) break;
        // Each round of failed tries brings the circle in by one unit radius. With a radius of 100
        // the distances run 1200, 1100 and so on to 500, eight rounds in all.
        d -= unit->m_radius;
    }
    auto* teleport = found && side
                         ? static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0))
                         : nullptr;
    if (!teleport) {
        ObjectBank::Return(unit);
        return nullptr;
    }
    teleport->Begin(side->NewObjectId(), pad->m_position, 0, unit, TeleportExplosion::kIn, 0);
    side->AddObject(teleport);
    if (unit->m_id == 0) return nullptr; // the transfer found no side to place it for
    unit->ResetOrdersOnId(0, pad->m_id);
    unit->SetOrderAt(0, kOrderEmerge, nullptr, c, 0, 0, 0);
    // The blast is for show: if the bank has none to give, the soldier still arrives.
    if (auto* blast = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0))) {
        blast->Detonate(
            side->NewObjectId(), pad->m_position,
            {.sizeType = kArrivalBlastStyle, .width = 2.0f * unit->m_radius, .secondSize = unit->m_radius});
        side->AddObject(blast);
    }
    return unit;
}

// Tanks rise out of the ground before the pad and then drive to the found point; an AAV lifts off
// the pad itself. Answers whether the release counts; *placed when the unit is in the world.
int32_t UnitBuildingGroup::PlaceVehicle(AI* unit, ProductionPad* pad, const float* point, bool* placed) {
    Player* side = gCurrentPlayer;
    const bool aav = unit->m_kind == kKindAav;
    const int32_t h = HeadingFromVector(point[0] - pad->m_position[0], point[2] - pad->m_position[2]);
    const float ground = GetUnitGroundHeight(pad->m_position[0], pad->m_position[2]);
    float c[3] = {0.0f, 0.0f, 0.0f};
    bool found = false;
    for (int32_t t = 0; t < kTries && !found; ++t) {
        RandomPointInArc(kVehicleSpread, h, pad->m_radius + kVehicleDistance, m_position, c);
        SnapToCell(c);
        c[1] = GetUnitGroundHeight(c[0], c[2]) + unit->HeightOffset();
        // For an AAV the point is a mere condition: there must be free space high above it, but c
        // is not used again and its cell and path are not tested.
        if (aav) {
            const float raised[3] = {c[0], c[1] + kAavLift, c[2]};
            found = unit->IsSpaceFree(raised) != 0;
        } else {
            found = GoodSpot(unit, c, pad, ground);
        }
    }
    if (!found || !side) {
        ObjectBank::Return(unit);
        return 0;
    }
    if (aav) {
        const int32_t heading = pad->m_yaw - kAavSpotTurn;
        // On the pad's base, not at its centre's height.
        float spot[3] = {pad->m_position[0] + kAavSpotDistance * SinOf(heading),
                         pad->m_position[1] - pad->m_halfExtents[1],
                         pad->m_position[2] + kAavSpotDistance * CosOf(heading)};
        // Tested at the base and again at the lowered height where the AAV starts. The pad itself
        // is excepted, since the unit rises through it.
        bool clear = unit->IsSpaceFreeExcept(spot, pad) && IsCellOpen(spot);
        spot[1] -= 3.0f * unit->m_halfExtents[0];
        clear = clear && unit->IsSpaceFreeExcept(spot, pad);
        if (!clear) {
            ObjectBank::Return(unit);
            return 1;
        }
        unit->Place(side->NewObjectId(), spot, pad->m_yaw + kAavYawTurn, kAavPitch, 0);
        side->AddObject(unit);
        unit->ResetOrdersOnId(0, pad->m_id);
        unit->SetOrderOn(0, kOrderEmerge, pad);
        *placed = true;
        return 1;
    }
    float spot[3] = {pad->m_position[0] + kTankSpotDistance * SinOf(pad->m_yaw), 0.0f,
                     pad->m_position[2] + kTankSpotDistance * CosOf(pad->m_yaw)};
    spot[1] = GetUnitGroundHeight(spot[0], spot[2]) + unit->HeightOffset();
    if (!GoodSpot(unit, spot, pad, ground)) {
        ObjectBank::Return(unit);
        return 0;
    }
    // The spot was tested at ground level; now the tank is buried. With a height offset of 100 its
    // centre goes from 100 above the ground to 200 below.
    spot[1] -= 3.0f * unit->HeightOffset();
    unit->Place(side->NewObjectId(), spot, pad->m_yaw, 0, 0);
    side->AddObject(unit);
    unit->ResetOrdersOnId(0, pad->m_id);
    // The move is set first although the tank emerges before it drives, so keep the two calls in
    // this sequence.
    unit->SetOrderAt(0, kOrderMoveTo, nullptr, c, 0, 0, 0);
    unit->SetOrderOn(0, kOrderEmerge, pad);
    *placed = true;
    return 1;
}

// The group is the leader of every squad head, so this call replaces a head by the unit behind it.
// With chain A-B, passing B makes B the head; a unit that follows no head changes nothing. A must
// still be linked to B.
void UnitBuildingGroup::SetGroupFollower(AI* unit) {
    for (int32_t s = 0; s < kSquads; ++s) {
        AI* head = SquadHead(s);
        if (head && unit && head->m_groupFollower == unit) SetHead(s, unit);
    }
}

void UnitBuildingGroup::UnlinkFromGroup(AI* unit) {
    const int32_t s = SquadOfHead(unit);
    if (s < 0) return;
    // The next in the chain takes over, so the unit's follower link must still be intact here.
    // Units further down a chain are not heads and were ignored above.
    SetHead(s, unit->m_groupFollower);
    if (!SquadHead(s)) m_sent[s] = 0;
}

// A squad whose head is idle may take new units again, and Think may send it out once more.
void UnitBuildingGroup::OnFollowerIdle(AI* unit) {
    const int32_t s = SquadOfHead(unit);
    if (s >= 0) m_sent[s] = 0;
}

void UnitBuildingGroup::NotifyGroupOfRemoval() {
    for (int32_t s = 0; s < kSquads; ++s)
        if (AI* head = SquadHead(s)) head->UnlinkFromGroup(this);
}

void UnitBuildingGroup::Save(SaveStream& stream) {
    AI::Save(stream);
    // Ids are written, not pointers, and a stale head is saved as 0. Load reads these words back
    // in the same order, so change both together.
    for (int32_t s = 0; s < kSquads; ++s) WriteRaw(stream, SquadHead(s) ? m_headIds[s] : 0);
    for (int32_t v : m_sizes) WriteRaw(stream, v);
    for (int32_t v : m_sent) WriteRaw(stream, v);
    for (int32_t v : m_limits) WriteRaw(stream, v);
    for (int32_t v : {m_defenceSquads, m_defenceSize, m_attackSize, m_buildingCount, m_buildingCountCopy,
                      m_lastThinkTick})
        WriteRaw(stream, v);
}

int32_t UnitBuildingGroup::Load(SaveStream& stream) {
    if (!AI::Load(stream)) return 0;
    for (int32_t s = 0; s < kSquads; ++s) {
        // Until OnLoaded sets the pointers each squad reads as empty. A Recount before that would
        // wipe the ids just read.
        m_heads[s] = nullptr;
        m_headIds[s] = ReadRaw(stream);
    }
    for (int32_t& v : m_sizes) v = ReadRaw(stream);
    for (int32_t& v : m_sent) v = ReadRaw(stream) != 0;
    for (int32_t& v : m_limits) v = ReadRaw(stream);
    for (int32_t* v : {&m_defenceSquads, &m_defenceSize, &m_attackSize, &m_buildingCount,
                       &m_buildingCountCopy, &m_lastThinkTick})
        *v = ReadRaw(stream);
    // The group is never in the world: its saved kind and flags are its own whatever the record says.
    m_kind = kKindUnitBuildingGroup;
    m_flags = kFlags;
    m_searchRange = kRange;
    if (stream.m_failed) return 0;
    // Each building has a group of its own, saved with it: another count would keep the group alive
    // after its one building has gone.
    if (m_buildingCount != 1) {
        DebugPrint("Saved unit-building group refused: %d buildings\n", m_buildingCount);
        stream.m_failed = 1;
        return 0;
    }
    return 1;
}

// A head id that names no unit of the world reads as an empty squad.
void UnitBuildingGroup::OnLoaded() {
    AI::OnLoaded();
    for (int32_t s = 0; s < kSquads; ++s) {
        AI* head = m_headIds[s] ? dynamic_cast<AI*>(FindObjectById(m_headIds[s])) : nullptr;
        // An id may also name a group or an object that is no unit. SetHead then clears the id
        // along with the pointer.
        if (head && (head->m_kind == kKindUnitBuildingGroup || !(head->m_flags & kFlagUnit))) head = nullptr;
        SetHead(s, head);
    }
}
