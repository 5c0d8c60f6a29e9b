/*
 * Runs the tower in a citadel's slot 0 and the defence turrets called in around it. Begin places
 * the tower at once or hangs it for a carrier, Tick moves it until Land marks it installed, and
 * after that Tick repairs it and passes on its universe tick. A turret is paid for from
 * m_turretsAvailable when DeployTurret starts its teleport, and AddDeployed later files it by
 * pointer and id. Load restores only the ids, so Relink has to run once the objects exist before
 * those entries count as turrets. The free functions at the end give callers holding a plain
 * Upgrade or a tower id access to the same state.
 */
#include "objects/CitadelTurretUpgrade.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/TeleportExplosion.h"
#include "objects/TowerBuilding.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/CitadelSideState.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/PlayerBase.h"
#include "world/RandomPoints.h"
#include "world/RandomTable.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kRepairPeriod = 300;
// Masking rounds down to a cell corner only while kCellUnits is a power of two.
constexpr int32_t kCellMask = kCellUnits - 1;
constexpr int32_t kHalfCell = kCellUnits / 2;
// The search tries 8 points a ring, starting at 3 turret radii and widening by one radius: tries 1
// to 8 at 3 radii, 9 to 16 at 4, 17 to 20 at 5.
constexpr int32_t kCircleTries = 20;
constexpr int32_t kTriesPerRing = 8;
constexpr float kFirstRingRadii = 3.0f;

// The citadel's owner when it is a side that owns citadels (the Imperium or a human side), else null.
Player* OwnerOf(const Citadel* citadel) {
    Player* owner = citadel ? citadel->m_owner : nullptr;
    return owner && owner->CitadelSide() ? owner : nullptr;
}

// A link whose object still carries its id.
BasicObject* Live(BasicObject* object, int32_t id) {
    // The id is compared because a pointer alone cannot show that the object is still the one
    // recorded; an id of 0 marks a free entry.
    return object && id != 0 && object->m_id == id ? object : nullptr;
}

} // namespace

CitadelTurretUpgrade::CitadelTurretUpgrade(Citadel* citadel, BasicObject* tower)
    : Upgrade(citadel, 0, kUpgradeCitadelTurret, tower) {
    // Half the tower's height: positions are centres, so the tower stands on its slot when its
    // centre is this far above it.
    if (tower) m_fallLift = tower->m_halfExtents[1];
}

TowerBuilding* CitadelTurretUpgrade::Tower() const {
    return dynamic_cast<TowerBuilding*>(m_structure);
}

// A landed tower that is still rising is not yet online; a structure that is no TowerBuilding
// counts as soon as it is installed.
bool CitadelTurretUpgrade::IsOnline() const {
    if (!m_structure || m_state != kInstalled) return false;
    const TowerBuilding* tower = Tower();
    return !tower || !tower->IsRising();
}

void CitadelTurretUpgrade::PlaceTower(const float* position) {
    Player* owner = OwnerOf(m_citadel);
    // Without an owning side the id is 0, which Think, Tick, Remove and Relink take as a tower
    // that is not in the world.
    const int32_t id = owner ? owner->NewObjectId() : 0;
    if (TowerBuilding* tower = Tower())
        tower->PlaceWithUpgrade(id, position, SlotHeading(), 0, 0, this);
    else
        m_structure->Place(id, position, SlotHeading(), 0, 0);
}

void CitadelTurretUpgrade::Begin(int32_t tick, int32_t instant) {
    Upgrade::Begin(tick, instant);
    m_turretsAvailable = kMaxTurrets;
    for (int32_t k = 0; k < kMaxTurrets; ++k) {
        m_deployed[k] = nullptr;
        m_deployedIds[k] = 0;
    }
    m_pendingRepair = 0;
    if (!m_structure) return;
    if (instant) {
        const float* slot = SlotPosition();
        const float at[3] = {slot[0], slot[1] + m_fallLift, slot[2]};
        PlaceTower(at);
    } else {
        // SendCarrier fills in the hanging point, so it must run before PlaceTower uses it.
        float hang[3];
        SendCarrier(hang);
        PlaceTower(hang);
        HideBuilding(true);
        m_fallDuration = kCarried;
        // With no carrier to bring it down, the tower falls by itself from the hanging point.
        if (!m_carrier) ComputeFall(m_fallLift, hang);
    }
    TowerBuilding* tower = Tower();
    const int32_t most = tower ? tower->MaxHitPoints() : m_structure->GetMaxHitPoints();
    // A full repair takes about 300 steps of this rate: 1500 hit points give 5 a step. Integer
    // division would give 0 below 300 points, hence the floor of 1.
    m_repairRate = std::max(1, most / kRepairPeriod);
}

void CitadelTurretUpgrade::Think() {
    TowerBuilding* tower = Tower();
    if (m_state == kInstalled && tower && m_structure->m_id != 0) tower->Think();
}

void CitadelTurretUpgrade::Land() {
    BasicObject* b = m_structure;
    m_state = kInstalled;
    gSoundManager.Play(kSoundBoom1, SoundDistanceSq(b->m_position), 1.0f, 0.0f, 0, 0);
    const float* slot = SlotPosition();
    // Snaps to the exact slot, so whatever the last fall step left over does not stay in the
    // position.
    for (int a = 0; a < 3; ++a) b->m_position[a] = slot[a];
    b->m_position[1] += m_fallLift;
    b->m_yaw = SlotHeading();
    b->m_pitch = b->m_roll = 0;
    HideBuilding(false);
    if (TowerBuilding* tower = Tower()) {
        // One more half height above the centre is the top of the tower.
        const float lookout[3] = {b->m_position[0], b->m_position[1] + m_fallLift, b->m_position[2]};
        tower->LookOutFrom(lookout);
    }
}

void CitadelTurretUpgrade::HitContacts() {
    auto* mover = dynamic_cast<Mover*>(m_structure);
    if (!mover) return;
    mover->CollideWithNeighbours(mover->m_position);
    ContactRecord* contacts = mover->m_contacts;
    // The list is detached from the mover before the hits are traded, so the mover no longer
    // points at contacts that TradeLandingHits is working through.
    mover->m_contacts = nullptr;
    TradeLandingHits(m_structure, contacts);
}

void CitadelTurretUpgrade::Tick() {
    BasicObject* b = m_structure;
    if (!b || b->m_id == 0) return;
    if (m_state == kArriving) {
        // The tower leaves the grid before it moves and is registered again at its new place,
        // since its position changes in between.
        Unregister(b);
        if (!StepFall(b)) Land();
        b->UpdateOrientation();
        b->UpdateCollisionShape();
        HitContacts();
        // The landing hits may have destroyed or removed the tower, and then it must not go back
        // into the grid.
        if (b->m_hitPoints > 0 && b->m_id != 0) Register(b);
        return;
    }
    ApplyRepair();
    b->HandleUniverseTick();
}

void CitadelTurretUpgrade::OnStructureRemoved() {
    // The defence turrets fall with their tower.
    for (int32_t k = 0; k < kMaxTurrets; ++k) {
        BasicObject* turret = Live(m_deployed[k], m_deployedIds[k]);
        // The entry is cleared before the turret dies, so an OnTurretLost for it would find no
        // match and leave the count alone.
        m_deployed[k] = nullptr;
        m_deployedIds[k] = 0;
        if (!turret) continue;
        turret->Die(nullptr);
        turret->Remove();
    }
    m_turretsAvailable = kMaxTurrets;
    Upgrade::OnStructureRemoved();
}

// Mode 1 takes the tower out by teleport and refunds its turrets; any other mode removes the tower
// directly and leaves the turret entries as they are. In each case the link to the structure is
// dropped at the end.
void CitadelTurretUpgrade::Remove(int32_t mode) {
    ReleaseCarrier();
    TowerBuilding* tower = Tower();
    Player* owner = OwnerOf(m_citadel);
    if (m_structure && m_structure->m_id != 0) {
        if (mode == 1) {
            const HumanSideState* human = owner ? owner->Human() : nullptr;
            // A player sitting in this tower is put back in the Wraith before the tower goes.
            if (tower && tower->IsManned() && human && human->m_vehicle == m_structure)
                owner->ReturnToWraith();
            for (int32_t k = 0; k < kMaxTurrets; ++k) {
                BasicObject* turret = Live(m_deployed[k], m_deployedIds[k]);
                m_deployed[k] = nullptr;
                m_deployedIds[k] = 0;
                if (!turret || !owner) continue;
                const int32_t most = turret->GetMaxHitPoints();
                const float health =
                    most > 0 ? static_cast<float>(turret->m_hitPoints) / static_cast<float>(most) : 0.0f;
                // The refund is the unit price scaled by remaining health and cut to whole
                // credits: a price of 400 at 50 of 200 hit points pays 100.
                owner->EarnCredits(
                    static_cast<int32_t>(static_cast<float>(owner->GetUnitPrice(turret->m_kind)) * health));
                // The turret leaves with its tower: it no longer names it.
                if (auto* link = dynamic_cast<TowerLink*>(turret)) link->m_hardPointBuildingId = 0;
                // The teleport takes the turret away; if the bank has none to give, the turret is
                // removed at once.
                auto* out = static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0));
                if (out) {
                    out->Begin(owner->NewObjectId(), turret->m_position, 0, turret, TeleportExplosion::kOut,
                               0);
                    owner->AddObject(out);
                } else {
                    turret->Remove();
                }
            }
            m_turretsAvailable = kMaxTurrets;
            // The tower outlives this call while it teleports out, so its link back to this
            // upgrade is cut first.
            if (tower) tower->m_upgrade = nullptr;
            auto* out = owner ? static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0))
                              : nullptr;
            if (out) {
                out->Begin(owner->NewObjectId(), m_structure->m_position, 0, m_structure,
                           TeleportExplosion::kOut, 0);
                owner->AddObject(out);
            } else {
                m_structure->Remove();
            }
        } else if (tower) {
            tower->RemoveQuietly();
        } else {
            m_structure->Remove();
        }
    }
    m_structure = nullptr;
}

// Moves the point to the centre of its cell and onto the terrain, then tests it. The point is
// rewritten even when the answer is false. With 256-unit cells, x = 300 would become 256 + 128 =
// 384.
bool CitadelTurretUpgrade::IsGoodSpot(BasicObject* turret, float* point) const {
    const int32_t x = (static_cast<int32_t>(point[0]) & ~kCellMask) + kHalfCell;
    const int32_t z = (static_cast<int32_t>(point[2]) & ~kCellMask) + kHalfCell;
    point[0] = static_cast<float>(x);
    point[2] = static_cast<float>(z);
    point[1] = GetTerrainHeight(point[0], point[2]) + turret->m_halfExtents[1];
    // The space test keeps the point inside the world before the cell is looked up.
    return turret->IsSpaceFree(point) && !IsCellBlocked(x >> kCellShift, z >> kCellShift);
}

// Takes one from the count without testing it, so callers check m_turretsAvailable first, as
// PlaceTurret does. The turret is not in the deployed table when this returns.
int32_t CitadelTurretUpgrade::DeployTurret(int32_t kind, float x, float z) {
    Player* owner = OwnerOf(m_citadel);
    if (!owner || !m_structure || m_structure->m_id == 0) return kNoRoom;
    BasicObject* turret =
        ObjectBank::Take(static_cast<uint8_t>(kind), static_cast<int16_t>(owner->GetStat(kind, 3, 0)));
    if (!turret) return kNoRoom;
    NextRandomValue(); // every machine draws it, whatever comes of the search
    // Kept apart from point because IsGoodSpot moves point to a cell centre, while the rings must
    // stay centred on the spot asked for.
    const float request[3] = {static_cast<float>(static_cast<int32_t>(x)), 0.0f,
                              static_cast<float>(static_cast<int32_t>(z))};
    float point[3] = {request[0], 0.0f, request[2]};
    bool found = IsGoodSpot(turret, point);
    // A request outside the world gets no ring search and ends as kNoRoom.
    const bool inside =
        request[0] > 0.0f && request[0] < kWorldSize && request[2] > 0.0f && request[2] < kWorldSize;
    if (!found && inside) {
        float radius = kFirstRingRadii * turret->m_radius;
        for (int32_t tries = 1;; ++tries) {
            RandomPointOnCircle(request[0], request[2], radius, &point[0], &point[2]);
            // Tested after the draw, so a search that fails has drawn 21 points and tested 20 of
            // them.
            if (tries > kCircleTries) break;
            if (IsGoodSpot(turret, point)) {
                found = true;
                break;
            }
            if (tries % kTriesPerRing == 0) radius += turret->m_radius;
        }
    }
    auto* teleport =
        found ? static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0)) : nullptr;
    if (!teleport) {
        // A turret taken from the bank goes back when there is no spot or no teleport for it.
        ObjectBank::Return(turret);
        return kNoRoom;
    }
    // Counted at the start of the teleport, so a second call made before the turret arrives cannot
    // use the same place.
    --m_turretsAvailable;
    teleport->Begin(owner->NewObjectId(), point, 0, turret, TeleportExplosion::kIn, m_structure->m_id);
    owner->AddObject(teleport);
    return kDeployed;
}

// Fills the first entry that is free or stale. The count is untouched, as DeployTurret already
// lowered it, and a turret that finds the table full is not recorded.
void CitadelTurretUpgrade::AddDeployed(BasicObject* turret) {
    for (int32_t k = 0; k < kMaxTurrets; ++k)
        if (!Live(m_deployed[k], m_deployedIds[k])) {
            m_deployed[k] = turret;
            m_deployedIds[k] = turret ? turret->m_id : 0;
            return;
        }
}

// Gives the lost turret's place back to the count; a turret that is not in the table changes
// nothing.
void CitadelTurretUpgrade::OnTurretLost(BasicObject* turret) {
    for (int32_t k = 0; k < kMaxTurrets; ++k)
        if (turret && m_deployed[k] == turret) {
            m_deployed[k] = nullptr;
            m_deployedIds[k] = 0;
            m_turretsAvailable = std::min(kMaxTurrets, m_turretsAvailable + 1);
            return;
        }
}

// Load reads in this same order: building, count, one id per entry, then the record. Stale entries
// are written as 0.
void CitadelTurretUpgrade::Save(SaveStream& stream) {
    SaveBuilding(stream);
    stream.WriteInt(m_turretsAvailable);
    for (int32_t k = 0; k < kMaxTurrets; ++k) {
        BasicObject* turret = Live(m_deployed[k], m_deployedIds[k]);
        stream.WriteLong(turret ? turret->m_id : 0);
    }
    SaveRecord(stream);
}

int32_t CitadelTurretUpgrade::Load(SaveStream& stream) {
    if (!LoadBuilding(stream)) return 0;
    int32_t available = 0;
    int32_t ids[kMaxTurrets] = {};
    stream.ReadInt(available);
    for (int32_t& id : ids) stream.ReadLong(id);
    if (stream.m_failed) return 0;
    int32_t standing = 0;
    for (int32_t id : ids) standing += id != 0 ? 1 : 0;
    // More turrets than the tower may have would let its side call in without end.
    if (available < 0 || available + standing > kMaxTurrets) {
        DebugPrint("Saved tower names %d turrets to come and %d standing\n", available, standing);
        stream.m_failed = 1;
        return 0;
    }
    m_turretsAvailable = available;
    for (int32_t k = 0; k < kMaxTurrets; ++k) {
        // Until Relink finds the object, the null pointer makes Live treat the entry as free.
        m_deployed[k] = nullptr;
        m_deployedIds[k] = ids[k];
    }
    return LoadRecord(stream);
}

// A saved id becomes its turret only when it names a turret of the tower's side that names this
// tower back; anything else reads as a free entry.
void CitadelTurretUpgrade::Relink() {
    for (int32_t k = 0; k < kMaxTurrets; ++k) {
        BasicObject* turret = m_deployedIds[k] ? FindObjectById(m_deployedIds[k]) : nullptr;
        const auto* link = dynamic_cast<const TowerLink*>(turret);
        const bool ours = link && m_structure && SideOfId(turret->m_id) == m_citadel->m_owner &&
                          turret->m_kind != kKindCitadelTurret &&
                          link->m_hardPointBuildingId == m_structure->m_id;
        m_deployed[k] = ours ? turret : nullptr;
        m_deployedIds[k] = ours ? turret->m_id : 0;
    }
    if (m_structure && m_structure->m_id != 0) m_structure->OnLoaded();
    RelinkCarrier();
}

// Searches slot 0 of the side's own citadels, so the id of another side's tower gives null, as
// does 0.
CitadelTurretUpgrade* TowerUpgradeById(Player* side, int32_t towerId) {
    const CitadelSideState* owner = side ? side->CitadelSide() : nullptr;
    if (!owner || towerId == 0) return nullptr;
    for (Citadel* citadel : owner->OwnedCitadels()) {
        auto* item = dynamic_cast<CitadelTurretUpgrade*>(citadel->m_slots[0]);
        if (item && item->m_structure && item->m_structure->m_id == towerId) return item;
    }
    return nullptr;
}

int32_t IsTowerOnline(const Upgrade* item) {
    const auto* tower = dynamic_cast<const CitadelTurretUpgrade*>(item);
    return tower && tower->IsOnline() ? 1 : 0;
}

// An upgrade that is null or of another type reads as having none.
int32_t TurretsAvailable(const Upgrade* item) {
    const auto* tower = dynamic_cast<const CitadelTurretUpgrade*>(item);
    return tower ? tower->m_turretsAvailable : 0;
}

// Holds the test of the count that DeployTurret leaves out; a wrong upgrade type gives the same
// kNoRoom as an empty count.
int32_t PlaceTurret(Upgrade* item, int32_t kind, int32_t a, int32_t b) {
    auto* tower = dynamic_cast<CitadelTurretUpgrade*>(item);
    if (!tower || tower->m_turretsAvailable <= 0) return CitadelTurretUpgrade::kNoRoom;
    return tower->DeployTurret(kind, static_cast<float>(a), static_cast<float>(b));
}
