/*
 * Runs buildings that send out units by the clock. Once the rate from the pad settings has passed
 * since m_lastReleaseTick, a natives' pad lets its garrison group release, while another side's
 * pad sends a unit itself when a human side's Wraith is near; the bomber pad replaces both with a
 * strike on a citadel building. A unit taken from the object bank ends up with the side or goes
 * back. A group can serve several pads and is deleted by the pad that takes out its last building.
 */
#include "objects/ProductionPad.h"

#include <algorithm>

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/PadGarrison.h"
#include "objects/PadSettings.h"
#include "objects/UnitsLink.h"
#include "objects/Upgrade.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/AngleHelpers.h"
#include "world/CitadelSideState.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/PlayerBase.h"
#include "world/RandomPoints.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kNativeAttemptsInfantry = 4;
constexpr int32_t kProximityPause = 581;    // ticks between two releases near a Wraith
constexpr float kProximityReach = 16000.0f; // a Wraith nearer than this draws a release
constexpr float kLaunchMargin = 4000.0f;    // launch circle beyond the pad's footprint
constexpr float kBomberAimSpread = 2500.0f;
constexpr int32_t kBomberAimSteps = 3;
constexpr int32_t kCitadelMaskBits = 31;
constexpr int32_t kStatModel = 3;

// A human side's Wraith with hit points left nearer than the reach.
bool HumanWraithNear(const float* at) {
    for (int32_t s = 0; s < kSideImperium; ++s) {
        Player* side = gPlayerTable[s];
        const HumanSideState* human = side ? side->Human() : nullptr;
        if (!human || !side->m_active) continue;
        const BasicObject* wraith = human->m_wraith;
        if (wraith && wraith->m_hitPoints > 0 &&
            ApproxDistance2D(wraith->m_position[0], wraith->m_position[2], at[0], at[2]) < kProximityReach)
            return true;
    }
    return false;
}

int32_t CellOf(float v) {
    return static_cast<int32_t>(v) >> kCellShift;
}

} // namespace

bool IsCellOpen(const float* point) {
    if (!IsWorldPoint(point[0], point[2])) return false;
    const int32_t x = CellOf(point[0]), z = CellOf(point[2]);
    if (IsCellBlocked(x, z)) return false;
    // Outside the map counts as set, so a cell at the edge with its inner neighbours blocked is closed in.
    const bool across = IsCellBlocked(x - 1, z) && IsCellBlocked(x + 1, z);
    const bool along = IsCellBlocked(x, z - 1) && IsCellBlocked(x, z + 1);
    // So a free cell is closed in just when its four side neighbours are blocked; one open side is
    // enough.
    return !(across && along);
}

BasicObject* DrawCitadelBuilding(const Citadel* citadel) {
    // Picks the nth filled slot, empty ones not counted: a draw of 1 makes n 2, and the second
    // item's structure is returned. Null comes back when fewer slots are filled than n asks for.
    const int32_t n = RandomScaled(citadel->m_installed) + 1;
    int32_t seen = 0;
    for (int32_t slot = 0; slot < citadel->m_slotCount; ++slot) {
        const Upgrade* item = citadel->m_slots[slot];
        if (item && ++seen == n) return item->GetStructure();
    }
    return nullptr;
}

ProductionPad::ProductionPad(const float* halfExtents, float radius, const CollisionPolygon* faces,
                             int32_t faceCount, const PointList& aimPoints, const PointList& firePoints,
                             Art* art)
    : Structure(halfExtents, radius, faces, faceCount, aimPoints, firePoints, art) {
    m_flags |= kFlagUnitBuilding;
}

ProductionPad::ProductionPad(const ProductionPad* prototype) : Structure(prototype) {
    m_flags |= kFlagUnitBuilding;
}

ProductionPad::~ProductionPad() {
    DropGroup(false);
}

void ProductionPad::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    PlaceStructure(id, position, yaw, pitch, roll, 1);
    // The release clock starts at tick 0, not at the tick of placing, so a pad placed late in the
    // game can be due at once.
    m_lastReleaseTick = 0;
    m_releaseCount = 0;
}

// The group goes with its pad; its squads' heads are told first, so no unit keeps a link to it.
void ProductionPad::Remove() {
    DropGroup(true);
    Structure::Remove();
}

void ProductionPad::DropGroup(bool tellUnits) {
    if (!m_group) return;
    PadGarrison* group = m_group;
    m_group = nullptr;
    // A count above 0 means the group still has buildings, so it stays; otherwise this pad was the
    // last and deletes it, after telling the units if asked.
    if (group->RemoveBuilding(m_kind) > 0) return;
    if (tellUnits) group->NotifyGroupOfRemoval();
    delete group;
}

void ProductionPad::AdoptGroup(PadGarrison* group) {
    // The group handed in must not be the one already held, since that one is dropped, and may be
    // deleted, first.
    DropGroup(true);
    m_group = group;
}

BasicObject* ProductionPad::MakeUnit() {
    Player* side = gCurrentPlayer;
    const int32_t model = side ? side->GetStat(UnitKind(), kStatModel, 0) : 0;
    // The bank takes a 16-bit model number, so a stat outside that range gives no unit instead of
    // being cut short.
    if (model < 0 || model > INT16_MAX) return nullptr;
    return ObjectBank::Take(UnitKind(), static_cast<int16_t>(model));
}

int32_t ProductionPad::ReleaseRate() const {
    return PadSettings().ReleaseRate(m_kind);
}

bool ProductionPad::DrawLaunchPoint(BasicObject* unit, float* point) const {
    // Half extents of 3000 and 2000 give a circle of 7000. A draw that yields no point still uses
    // up one of the kMostPointDraws tries.
    const float radius = std::max(m_halfExtents[0], m_halfExtents[2]) + kLaunchMargin;
    for (int32_t draw = 0; draw < kMostPointDraws; ++draw) {
        if (!RandomPointOnCircle(m_position[0], m_position[2], radius, &point[0], &point[2])) continue;
        point[1] = GetTerrainHeight(point[0], point[2]) + unit->HeightOffset();
        if (unit->IsSpaceFree(point)) return true;
    }
    return false;
}

void ProductionPad::HandleUniverseTick() {
    const bool natives = gCurrentPlayer && gCurrentPlayer->m_side == kSideNatives;
    if (natives && m_group) m_group->Think();
    // With a last release at 1000 and a rate of 200 the pad waits through tick 1200 and is due at
    // 1201. Structure's tick runs once on either path, here or in Release.
    if (m_lastReleaseTick + ReleaseRate() >= gCurrentTick) {
        Structure::HandleUniverseTick();
        return;
    }
    Release();
}

void ProductionPad::Release() {
    Structure::HandleUniverseTick();
    if (gCurrentPlayer && gCurrentPlayer->m_side == kSideNatives) {
        const int32_t attempts = m_kind == kKindSoldierGenerator ? kNativeAttemptsInfantry : 1;
        for (int32_t i = 0; i < attempts && m_group; ++i) {
            // A negative result ends the round without moving the clock, so a pad that released
            // nothing tries again on the next tick.
            if (m_group->Release(this) < 0) break;
            m_lastReleaseTick = gCurrentTick;
        }
        return;
    }
    ReleaseNearWraith();
}

void ProductionPad::ReleaseNearWraith() {
    Player* side = gCurrentPlayer;
    if (!side || m_releaseCount >= kMostProximityReleases) return;
    if (gCurrentTick - m_lastReleaseTick < kProximityPause) return;
    if (!HumanWraithNear(m_position) || !IsInsideWorldEdges(m_position[0], m_position[2])) return;
    BasicObject* unit = MakeUnit();
    if (!unit) return;
    float point[3];
    if (!DrawLaunchPoint(unit, point)) {
        // The clock and the count are left alone, so the pad can try again on the next tick.
        ObjectBank::Return(unit);
        return;
    }
    unit->Place(side->NewObjectId(), point, 0, 0, 0);
    side->AddObject(unit);
    m_lastReleaseTick = gCurrentTick;
    ++m_releaseCount;
}

void ProductionPad::Save(SaveStream& stream) {
    Structure::Save(stream);
    stream.WriteInt(m_lastReleaseTick);
    stream.WriteLong(m_releaseCount);
    stream.WriteInt(m_citadelMask);
    // Tells Load whether group data follows; the order of writes here must match the order of
    // reads there.
    stream.WriteInt(m_group ? 1 : 0);
    if (m_group) m_group->Save(stream);
}

int32_t ProductionPad::Load(SaveStream& stream) {
    if (!Structure::Load(stream)) return 0;
    // Read into locals first, so a failed stream leaves these fields of the pad as they were.
    int32_t lastRelease = 0, releases = 0, mask = 0, hasGroup = 0;
    stream.ReadInt(lastRelease).ReadLong(releases).ReadInt(mask).ReadInt(hasGroup);
    if (stream.m_failed) return 0;
    if (hasGroup != 0 && hasGroup != 1) {
        DebugPrint("Saved production pad refused: group flag %d\n", hasGroup);
        stream.m_failed = 1;
        return 0;
    }
    m_lastReleaseTick = lastRelease;
    m_releaseCount = releases;
    m_citadelMask = mask;
    DropGroup(false);
    if (!hasGroup) return 1;
    PadGarrison* group = Units().NewUnitBuildingGroup(m_position);
    // The new group is tied to the pad only after it has loaded, so a failure leaves the pad with
    // none.
    if (!group->Load(stream)) {
        delete group;
        stream.m_failed = 1;
        return 0;
    }
    m_group = group;
    return 1;
}

void ProductionPad::OnLoaded() {
    if (m_group) m_group->OnLoaded();
    Structure::OnLoaded();
}

uint8_t InfantryBuilding::UnitKind() const {
    return kKindSoldier;
}

uint8_t AavBuilding::UnitKind() const {
    return kKindAav;
}

uint8_t TankBuilding::UnitKind() const {
    return kKindAITank;
}

uint8_t BombBuilding::UnitKind() const {
    return kKindBomber;
}

void BombBuilding::HandleUniverseTick() {
    // The rate test is the same as the base's, but the garrison group and a nearby Wraith play no
    // part here.
    if (m_lastReleaseTick + ReleaseRate() >= gCurrentTick) {
        Structure::HandleUniverseTick();
        return;
    }
    Structure::HandleUniverseTick();
    Player* side = gCurrentPlayer;
    if (!side) return;
    bool masklessChoice = m_citadelMask == 0;
    BasicObject* target = ChooseTarget();
    // A mask whose citadels are all friendly keeps the pad waiting without starting its rate again.
    if (!target && !masklessChoice) return;
    if (target && IsInsideWorldEdges(m_position[0], m_position[2])) {
        BasicObject* bomber = MakeUnit();
        float start[3];
        if (bomber && DrawLaunchPoint(bomber, start)) {
            float aim[3] = {target->m_position[0], target->m_position[1], target->m_position[2]};
            // A draw of 0 aims straight at the target; 1 or 2 asks for a point on a circle of 2500
            // or 5000 around it.
            const int32_t spread = RandomScaled(kBomberAimSteps);
            if (spread != 0 && IsInsideWorldEdges(aim[0], aim[2]))
                RandomPointOnCircle(target->m_position[0], target->m_position[2],
                                    static_cast<float>(spread) * kBomberAimSpread, &aim[0], &aim[2]);
            Units().LaunchBomber(bomber, side->NewObjectId(), start, aim[0], aim[2]);
            side->AddObject(bomber);
        } else if (bomber) {
            ObjectBank::Return(bomber);
        }
    }
    // Reached without a launch too: a maskless pad with no target, or a pad that found no free
    // launch point, waits a full rate before its next try.
    m_lastReleaseTick = gCurrentTick;
}

BasicObject* BombBuilding::ChooseTarget() {
    const int32_t count = CitadelCount();
    if (m_citadelMask != 0) {
        // Bit (i + 1) & 31 names citadel i here, unlike the garrison groups' masks.
        int32_t candidates = 0;
        // A mask of 6 names citadels 0 and 1, and citadel 31 wraps round to bit 0. A citadel
        // without an owner does not count.
        auto isCandidate = [&](int32_t i) {
            const Citadel* c = CitadelByNumber(i);
            return c && c->m_owner &&
                   (static_cast<uint32_t>(m_citadelMask) & (1u << ((i + 1) & kCitadelMaskBits))) &&
                   !AreAllied(c->m_owner->m_side, Side());
        };
        for (int32_t i = 0; i < count; ++i) candidates += isCandidate(i);
        if (candidates == 0) return nullptr;
        const int32_t n = RandomScaled(candidates) + 1;
        int32_t seen = 0;
        for (int32_t i = 0; i < count; ++i)
            if (isCandidate(i) && ++seen == n) return DrawCitadelBuilding(CitadelByNumber(i));
        return nullptr;
    }
    // A draw other than 0 gives no target, and the caller then starts the rate again.
    if (RandomScaled(2) != 0) return nullptr;
    const float reach = static_cast<float>(PadSettings().BomberBuildingDistance());
    const Citadel* nearest = nullptr;
    float best = reach;
    // Only the human sides still in the game: a player who left keeps his citadels, but no bomber
    // goes for them.
    for (int32_t s = 0; s < kSideImperium; ++s) {
        Player* side = gPlayerTable[s];
        const HumanSideState* human = side ? side->Human() : nullptr;
        const CitadelSideState* holder = human ? side->CitadelSide() : nullptr;
        if (!holder || !human->m_present) continue;
        for (const Citadel* c : holder->OwnedCitadels()) {
            const float d = ApproxDistance2D(c->m_centre[0], c->m_centre[2], m_position[0], m_position[2]);
            // Starting from the reach, the strict test drops citadels at or beyond it and keeps
            // the first of two equally near.
            if (d < best) {
                best = d;
                nearest = c;
            }
        }
    }
    return nearest ? DrawCitadelBuilding(nearest) : nullptr;
}
