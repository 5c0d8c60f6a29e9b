/*
 * Carries a citadel's purchased building from order to removal. Begin either sets it on its slot
 * or hangs it, hidden, under a carrier high above; each Tick then moves it through StepFall, first
 * with the carrier and then in free fall, until Land fixes it to the slot and starts its
 * production. After that Tick applies repairs and runs the building's own tick. Carrier and
 * upgrade point at each other, and both ends are cleared together. Loading restores ids only, so
 * Relink must follow before the carrier is used. The last functions answer which upgrade a
 * building belongs to and whether it is still falling.
 */
#include "objects/Upgrade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/KsatDish.h"
#include "objects/LocalCues.h"
#include "objects/MovingStructure.h"
#include "objects/NamedStructure.h"
#include "objects/TeleportExplosion.h"
#include "objects/UnitStructure.h"
#include "objects/UpgradeCarrier.h"
#include "objects/UpgradePool.h"
#include "render/Art.h"
#include "render/WorldSize.h"
#include "world/CitadelSideState.h"
#include "world/ContactRecord.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr float kCarrierHeight = 70000.0f;
constexpr float kReleaseHeight = 5000.0f;
// Taken off the vertical speed once per tick of free fall, so ComputeFall and StepFall must share
// it.
constexpr float kGravity = 3.5f;
constexpr float kCarrierLiftShare = 0.3f;
constexpr int32_t kRepairPeriod = 300;
constexpr int32_t kAnnounceLanded = 3;
constexpr uint32_t kInterpolationFlags = 0xc0000;
constexpr uint8_t kArtHidden = 0x20;
// Bounds the index into kUpgradeTypeKinds in GetPrice.
constexpr int32_t kUpgradeTypes = 11;

// The citadel's owner when it is a side that owns citadels (the Imperium or a human side), else null.
Player* OwnerOf(const Citadel* citadel) {
    Player* owner = citadel ? citadel->m_owner : nullptr;
    return owner && owner->CitadelSide() ? owner : nullptr;
}

void SetArtHidden(BasicObject* b, bool hidden) {
    if (!b->m_art) return;
    if (hidden)
        b->m_art->m_drawFlags = static_cast<uint8_t>(b->m_art->m_drawFlags | kArtHidden);
    else
        b->m_art->m_drawFlags = static_cast<uint8_t>(b->m_art->m_drawFlags & ~kArtHidden);
}

} // namespace

float HangDistanceOf(int32_t type) {
    switch (type) {
    case 1:
        return 225.0f;
    case 2:
    case 3:
        return 500.0f;
    case 4:
        return 1000.0f;
    default:
        return 400.0f;
    }
}

Upgrade::Upgrade(Citadel* citadel, int32_t slot, int32_t type, BasicObject* building)
    : m_citadel(citadel), m_slot(static_cast<int16_t>(slot)), m_type(static_cast<int16_t>(type)),
      m_hangDistance(HangDistanceOf(type)), m_structure(building) {
    // The type is counted for the side as soon as the upgrade is constructed, before Begin places
    // anything.
    if (Player* owner = OwnerOf(citadel)) owner->CitadelSide()->AddUpgradeCount(type);
}

// Without a citadel the world origin is returned, so callers can read three coordinates without a
// null check.
const float* Upgrade::SlotPosition() const {
    static const float kOrigin[3] = {0.0f, 0.0f, 0.0f};
    return m_citadel ? m_citadel->m_slotPositions[m_slot] : kOrigin;
}

int16_t Upgrade::SlotHeading() const {
    return m_citadel ? m_citadel->m_slotHeadings[m_slot] : 0;
}

// Forgets any carrier first; SendCarrier writes the link only when it succeeds, so a null carrier
// afterwards means that none was sent.
void Upgrade::Begin(int32_t tick, int32_t instant) {
    m_beginTick = tick;
    m_state = instant ? kInstalled : kArriving;
    m_carrier = nullptr;
    m_carrierId = 0;
}

// Clears both ends of the link, so the carrier does not keep a pointer to an upgrade that has let
// go of it. The carrier's speed is left as it is.
void Upgrade::DetachCarrier() {
    if (auto* carrier = dynamic_cast<UpgradeCarrier*>(Carrier())) carrier->m_upgrade = nullptr;
    m_carrier = nullptr;
    m_carrierId = 0;
}

// Also stops the carrier's vertical movement. It serves removals, while a normal drop in StepFall
// uses DetachCarrier alone and lets the carrier keep its speed.
void Upgrade::ReleaseCarrier() {
    if (auto* carrier = dynamic_cast<UpgradeCarrier*>(Carrier())) carrier->m_verticalSpeed = 0.0f;
    DetachCarrier();
}

// The pointer counts only while the object still bears the id it was linked with. An object
// removed (id 0) or given a new id since then reads as no carrier.
BasicObject* Upgrade::Carrier() const {
    return m_carrier && m_carrier->m_id == m_carrierId && m_carrierId != 0 ? m_carrier : nullptr;
}

// The building pointer is dropped before the citadel is told, so a Remove reached from there finds
// no building to take out a second time.
void Upgrade::OnStructureRemoved() {
    ReleaseCarrier();
    m_structure = nullptr;
    if (m_citadel) m_citadel->RemoveUpgrade(m_slot);
}

BasicObject* Upgrade::GetStructure() const {
    return m_structure && m_structure->m_id != 0 ? m_structure : nullptr;
}

BasicObject* Upgrade::FindStructure(int32_t id) const {
    return m_structure && m_structure->m_id == id ? m_structure : nullptr;
}

int32_t Upgrade::GetPrice(Player* side) const {
    if (!side || m_type < 0 || m_type >= kUpgradeTypes) return 0;
    return side->GetStat(kUpgradeTypeKinds[m_type], 8, 0);
}

const char* Upgrade::GetName() const {
    return "upgrading something???";
}

int32_t Upgrade::GetHitPoints() const {
    return m_structure ? m_structure->m_hitPoints : 0;
}

int32_t Upgrade::GetMaxHitPoints() const {
    return m_structure ? m_structure->GetMaxHitPoints() : 0;
}

void Upgrade::AddHitPoints(int32_t n) {
    if (m_structure) m_structure->m_hitPoints += n;
}

void Upgrade::Sell() {
    // The message comes before Remove because the name may be read from the building, which Remove
    // lets go. Only the local player's own sales are shown.
    if (m_citadel && m_citadel->m_owner && m_citadel->m_owner == gLocalPlayer) {
        char text[96];
        std::snprintf(text, sizeof text, "%s sold\n", GetName());
        Cues().PostHudMessage(text, 0);
    }
    Remove(1);
}

// Only lets go of the carrier and the building; taking the building out of the world is left to
// the derived class.
void Upgrade::Remove(int32_t) {
    ReleaseCarrier();
    m_structure = nullptr;
}

void Upgrade::GetPosition(float* out) const {
    for (int a = 0; a < 3; ++a) out[a] = m_structure ? m_structure->m_position[a] : 0.0f;
}

void Upgrade::SetSwitchedOff(int32_t) {}

int32_t Upgrade::Checksum() const {
    return m_structure ? m_structure->Checksum() : 0;
}

// Starts free fall from the given position. The time is sqrt(2 * drop / gravity) cut to whole
// ticks: a drop of 5000 gives sqrt(2857), about 53.5, so 53 ticks. The horizontal speed spreads
// the distance to the slot evenly over them. A position at or below the target counts as no drop,
// and the minimum of one tick keeps the divisions from meeting zero.
void Upgrade::ComputeFall(float heightOffset, const float* position) {
    const float* slot = SlotPosition();
    const float drop = position[1] - (slot[1] + heightOffset);
    const int32_t t = std::max(1, static_cast<int32_t>(std::sqrt(std::max(0.0f, 2.0f * drop / kGravity))));
    m_fallDuration = t;
    m_beginTick = gCurrentTick;
    m_spin[0] = m_spin[1] = m_spin[2] = 0;
    m_fallVelocity[0] = (slot[0] - position[0]) / static_cast<float>(t);
    m_fallVelocity[2] = (slot[2] - position[2]) / static_cast<float>(t);
    auto* carrier = dynamic_cast<UpgradeCarrier*>(Carrier());
    // The building inherits part of the carrier's vertical speed, so this must run while the
    // carrier is still attached.
    m_fallVelocity[1] = carrier ? kCarrierLiftShare * carrier->m_verticalSpeed : 0.0f;
}

void Upgrade::Save(SaveStream& stream) {
    SaveBuilding(stream);
    SaveRecord(stream);
}

int32_t Upgrade::Load(SaveStream& stream) {
    // The building comes first, as in Save, and if it fails the record is not read.
    return LoadBuilding(stream) && LoadRecord(stream) ? 1 : 0;
}

void Upgrade::SaveBuilding(SaveStream& stream) {
    if (m_structure && m_structure->m_id != 0) m_structure->Save(stream);
}

void Upgrade::SaveRecord(SaveStream& stream) {
    // LoadRecord reads these fields in exactly this order and with the same widths; a change here
    // must be made there too.
    stream.WriteInt(m_beginTick).WriteInt(m_state).WriteInt(m_pendingRepair).WriteInt(m_repairRate);
    stream.WriteLong(m_carrierId).WriteFloat(m_hangDistance).WriteInt(m_fallDuration);
    stream.WriteFloatArray(m_fallVelocity, 3);
    stream.WriteShortArray(m_spin, 3);
}

int32_t Upgrade::LoadBuilding(SaveStream& stream) {
    if (m_structure && m_structure->m_id != 0) {
        // Kept because Load overwrites the id; a refused record puts it back, so the building can
        // still be found under the id it was given.
        const int32_t givenId = m_structure->m_id;
        if (!m_structure->Load(stream)) return 0;
        // The building stays its citadel owner's: a record naming no object or another side's id
        // would leave it where no removal finds it.
        if (m_structure->m_id == 0 || SideOfId(m_structure->m_id) != m_citadel->m_owner) {
            DebugPrint("Saved building id %d is not its citadel owner's\n", m_structure->m_id);
            m_structure->m_id = givenId;
            stream.m_failed = 1;
            return 0;
        }
        // A building's record moves it; it is filed again in the square it now stands in.
        Unregister(m_structure);
        // A position outside the world has no square, so such a building stays unfiled.
        if (IsWorldPoint(m_structure->m_position[0], m_structure->m_position[2])) Register(m_structure);
    }
    return 1;
}

int32_t Upgrade::LoadRecord(SaveStream& stream) {
    stream.ReadInt(m_beginTick).ReadInt(m_state).ReadInt(m_pendingRepair).ReadInt(m_repairRate);
    stream.ReadLong(m_carrierId).ReadFloat(m_hangDistance).ReadInt(m_fallDuration);
    stream.ReadFloatArray(m_fallVelocity, 3);
    stream.ReadShortArray(m_spin, 3);
    if (stream.m_failed) return 0;
    // A state other than the two, a fall that never ends or values no fall can have are refused.
    const bool finite = std::isfinite(m_hangDistance) && std::isfinite(m_fallVelocity[0]) &&
                        std::isfinite(m_fallVelocity[1]) && std::isfinite(m_fallVelocity[2]);
    // A repair rate below 1 is refused because ApplyRepair would then never work off the pending
    // amount.
    if ((m_state != kArriving && m_state != kInstalled) || m_fallDuration < 1 || m_repairRate < 1 ||
        !finite) {
        DebugPrint("%s", "Saved upgrade record is not usable\n");
        stream.m_failed = 1;
        return 0;
    }
    // Only the carrier's id is in the record. The pointer stays null until RelinkCarrier finds the
    // object, which may be loaded later.
    m_carrier = nullptr;
    // The hidden flag is derived from the state again: hidden while arriving, shown once
    // installed.
    if (m_structure) SetArtHidden(m_structure, m_state == kArriving);
    return 1;
}

// A carrier id naming no object, or an object that is no carrier, reads as none.
// The carrier is taken only when it names this upgrade back, so that the two links always come in a
// pair (the carrier's own link is made from the same saved values, whichever is relinked first).
void Upgrade::Relink() {
    RelinkCarrier();
}

// The carrier must not have released its load, this upgrade must still be hanging, and the
// carrier's saved reference must lead back here. If one of these fails the id is cleared too, and
// StepFall then lets the building fall from where it is.
void Upgrade::RelinkCarrier() {
    auto* carrier = dynamic_cast<UpgradeCarrier*>(m_carrierId ? FindObjectById(m_carrierId) : nullptr);
    if (carrier && (carrier->m_released || !AwaitsCarrier(carrier->m_id) ||
                    UpgradeOfReference(carrier->m_upgradeReference) != this))
        carrier = nullptr;
    m_carrier = carrier;
    if (!carrier) m_carrierId = 0;
}

// A fall duration of kCarried marks a building still hanging; ComputeFall replaces it with a real
// number of ticks at release.
bool Upgrade::AwaitsCarrier(int32_t id) const {
    return id != 0 && m_carrierId == id && m_state == kArriving && m_fallDuration == kCarried;
}

// Puts a carrier high above the slot and links it both ways. The hanging point is written even
// when no carrier could be sent, since Begin places the building there in either case.
void Upgrade::SendCarrier(float* hang) {
    const float* slot = SlotPosition();
    Player* owner = OwnerOf(m_citadel);
    const int16_t model = static_cast<int16_t>(owner ? owner->GetStat(kKindUpgradeCarrier, 3, 0) : 0);
    // What the bank hands out goes back to it unless it flies: a carrier without an owner, or an
    // object of the carrier's kind that is no carrier, is never put into the world.
    BasicObject* taken = ObjectBank::Take(kKindUpgradeCarrier, model);
    auto* carrier = dynamic_cast<UpgradeCarrier*>(taken);
    const float high[3] = {slot[0], slot[1] + kCarrierHeight, slot[2]};
    if (carrier && owner) {
        carrier->m_upgrade = this;
        carrier->Place(owner->NewObjectId(), high, SlotHeading(), 0, 0);
        owner->AddObject(carrier);
        m_carrier = carrier;
        m_carrierId = carrier->m_id;
    } else if (taken) {
        ObjectBank::Return(taken);
    }
    hang[0] = high[0];
    hang[1] = high[1] - m_hangDistance;
    hang[2] = high[2];
}

void Upgrade::HideBuilding(bool hidden) {
    if (m_structure) SetArtHidden(m_structure, hidden);
}

// Works off the pending repair by at most m_repairRate per tick. With 25 pending and a rate of 10,
// three ticks add 10, 10 and 5. On reaching the maximum the rest is dropped: 2995 of 3000 with 50
// pending becomes 3000 with 0 pending.
void Upgrade::ApplyRepair() {
    BasicObject* b = m_structure;
    if (!b || m_pendingRepair <= 0) return;
    const int32_t most = b->GetMaxHitPoints();
    const int32_t step = std::min(m_pendingRepair, m_repairRate);
    b->m_hitPoints = most < b->m_hitPoints + step ? most : b->m_hitPoints + step;
    m_pendingRepair = b->m_hitPoints != most ? std::max(0, m_pendingRepair - m_repairRate) : 0;
}

// Moves the building one tick and returns true, or returns false without moving it once the fall
// time is over, which tells Arrive to land it.
bool Upgrade::StepFall(BasicObject* b) {
    if (gCurrentTick - m_beginTick >= m_fallDuration) return false;
    if (BasicObject* carrier = Carrier()) {
        b->m_yaw = carrier->m_yaw;
        b->m_pitch = carrier->m_pitch;
        b->m_roll = carrier->m_roll;
        for (int a = 0; a < 3; ++a) b->m_position[a] = carrier->m_position[a];
        b->m_position[1] -= m_hangDistance;
        b->m_flags &= ~kInterpolationFlags;
        // The building is let go once it hangs at most kReleaseHeight above its slot: with the
        // slot at height 100, at 5100 or lower.
        if (b->m_position[1] <= SlotPosition()[1] + kReleaseHeight) {
            // ComputeFall goes first, as it reads the vertical speed of the carrier that
            // DetachCarrier unlinks.
            ComputeFall(m_fallLift, b->m_position);
            DetachCarrier();
        }
    } else {
        // A carrier gone before it let go leaves a building without a fall: it falls from here.
        if (m_fallDuration == kCarried) ComputeFall(m_fallLift, b->m_position);
        for (int a = 0; a < 3; ++a) b->m_position[a] += m_fallVelocity[a];
        b->m_flags &= ~kInterpolationFlags;
        // Gravity acts after the move, so a step uses the speed left by the tick before. These
        // steps need not end exactly on the slot; Land sets the final position.
        m_fallVelocity[1] -= kGravity;
        // Angles wrap within 0 to 2047, so 2047 plus a spin of 2 becomes 1.
        b->m_yaw = static_cast<int16_t>((b->m_yaw + m_spin[0]) & 0x7ff);
        b->m_pitch = static_cast<int16_t>((b->m_pitch + m_spin[1]) & 0x7ff);
        b->m_roll = static_cast<int16_t>((b->m_roll + m_spin[2]) & 0x7ff);
    }
    return true;
}

// Lets the building and each thing it touches hit each other. A mover's hit carries its
// displacement since it was last drawn, other objects hit with zero speed. The loop stops once the
// building has no hit points left, but the whole chain, with the records not reached, still goes
// back to the pool.
void Upgrade::TradeLandingHits(BasicObject* building, ContactRecord* contacts) {
    for (ContactRecord* c = contacts; c; c = static_cast<ContactRecord*>(c->m_next)) {
        BasicObject* other = c->m_other;
        float v[3] = {0.0f, 0.0f, 0.0f};
        if (auto* mover = dynamic_cast<Mover*>(other))
            for (int a = 0; a < 3; ++a) v[a] = mover->m_position[a] - mover->m_drawnPosition[a];
        building->TakeHit(other, v[0], v[1], v[2], c->m_point);
        other->TakeHit(building, 0.0f, 0.0f, 0.0f, c->m_point);
        if (building->m_hitPoints <= 0) break;
    }
    if (contacts) gContactPool.ReleaseChain(contacts);
}

// --- the bought buildings

void StructureUpgrade::PlaceBuilding(const float* position, int32_t yaw, int32_t fit) {
    Player* owner = OwnerOf(m_citadel);
    const int32_t id = owner ? owner->NewObjectId() : 0;
    if (auto* named = dynamic_cast<NamedStructure*>(m_structure)) {
        named->PlaceWithUpgrade(id, position, yaw, 0, 0, this, fit);
        return;
    }
    float at[3] = {position[0], position[1], position[2]};
    if (auto* moving = dynamic_cast<MovingStructure*>(m_structure)) {
        moving->PlaceWithUpgrade(id, at, yaw, 0, 0, this, fit);
        return;
    }
    // A building of no hard-point class (a plain prototype) stands on the slot.
    if (fit) at[1] = SlotPosition()[1] + m_structure->m_halfExtents[1];
    m_structure->Place(id, at, yaw, 0, 0);
}

// The order matters: the base Begin clears the old carrier, m_fallLift must be set before a fall
// is computed, and SendCarrier supplies the point where the building is placed.
void StructureUpgrade::Begin(int32_t tick, int32_t instant) {
    Upgrade::Begin(tick, instant);
    m_pendingRepair = 0;
    if (!m_structure) return;
    // A moving building stands on its slot raised by its own height offset, so its fall aims there, as
    // the tower's does; a unit structure is fitted to the ground where it lands.
    m_fallLift = dynamic_cast<MovingStructure*>(m_structure) ? m_structure->HeightOffset() : 0.0f;
    const float* slot = SlotPosition();
    if (instant) {
        PlaceBuilding(slot, SlotHeading(), 1);
    } else {
        float hang[3];
        SendCarrier(hang);
        PlaceBuilding(hang, SlotHeading(), 0);
        SetArtHidden(m_structure, true);
        // Set before the check for a missing carrier, as ComputeFall must be able to overwrite it
        // with a real duration.
        m_fallDuration = kCarried;
        // With no carrier to hang from, the building falls from where it was placed.
        if (!m_carrier) ComputeFall(m_fallLift, hang);
    }
    // Full repair takes about kRepairPeriod ticks: 1500 hit points give 5 per tick. A building
    // with fewer than 300 would get 0, so the rate is raised to 1.
    m_repairRate = std::max(1, m_structure->GetMaxHitPoints() / kRepairPeriod);
}

// Each kind finds what it touches its own way: a unit structure by its faces, a moving building by the
// movers' search around its position.
void StructureUpgrade::HitContacts() {
    ContactRecord* contacts = nullptr;
    if (auto* named = dynamic_cast<NamedStructure*>(m_structure)) {
        contacts = named->FindContacts();
    } else if (auto* moving = dynamic_cast<MovingStructure*>(m_structure);
               moving && IsWorldPoint(moving->m_position[0], moving->m_position[2])) {
        moving->CollideWithNeighbours(moving->m_position);
        contacts = moving->m_contacts;
        // The chain is taken over from the building, because TradeLandingHits returns it to the
        // pool and a pointer left here would lead to released records.
        moving->m_contacts = nullptr;
    }
    TradeLandingHits(m_structure, contacts);
}

// Snaps the building to its slot, which removes whatever distance the stepped fall left over. A
// unit structure is fitted to the terrain; other buildings are raised by half their height so that
// their base stands on the slot.
void StructureUpgrade::Land() {
    BasicObject* b = m_structure;
    gSoundManager.Play(kSoundBoom1, SoundDistanceSq(b->m_position), 1.0f, 0.0f, 0, 0);
    b->Announce(kAnnounceLanded);
    const float* slot = SlotPosition();
    for (int a = 0; a < 3; ++a) b->m_position[a] = slot[a];
    if (dynamic_cast<NamedStructure*>(b))
        b->FitToTerrain(b->m_position, SlotHeading());
    else
        b->m_position[1] += b->m_halfExtents[1];
    // Set after the fitting, so the slot's heading and a level stance replace the angles of the
    // fall.
    b->m_yaw = SlotHeading();
    b->m_pitch = b->m_roll = 0;
    SetArtHidden(b, false);
    // The state changes before OnLanded starts the clocks, so from here on GetTimeToReady reports
    // the building's own progress instead of 100.
    m_state = kInstalled;
    OnLanded();
}

void StructureUpgrade::Arrive() {
    if (!StepFall(m_structure)) Land();
}

void StructureUpgrade::Tick() {
    BasicObject* b = m_structure;
    if (!b || b->m_id == 0) return;
    if (m_state == kArriving) {
        // The grid files objects by position, so the building is taken out before it moves and
        // filed again afterwards.
        Unregister(b);
        Arrive();
        // Orientation and collision shape are brought up to the new position before HitContacts
        // searches for what the building touches.
        b->UpdateOrientation();
        b->UpdateCollisionShape();
        HitContacts();
        // The hits just traded may have destroyed or removed the building; in that case it must
        // not go back into the grid.
        if (b->m_hitPoints > 0 && b->m_id != 0) Register(b);
        return;
    }
    ApplyRepair();
    // Runs only once installed, so an arriving building gets neither repairs nor its own tick.
    b->HandleUniverseTick();
}

void StructureUpgrade::Remove(int32_t mode) {
    auto* named = dynamic_cast<NamedStructure*>(m_structure);
    auto* moving = dynamic_cast<MovingStructure*>(m_structure);
    // The building's link is cut first, so its own removal no longer finds this upgrade and cannot
    // come back into it.
    if (named) named->m_upgrade = nullptr;
    if (moving) moving->m_upgrade = nullptr;
    ReleaseCarrier();
    if (m_structure && m_structure->m_id != 0) {
        // Mode 0 takes the building out at once and quietly. Other modes, such as the 1 from Sell,
        // hand it to a teleport effect, and if the bank has none to give it is removed directly.
        if (mode == 0) {
            if (named)
                named->RemoveQuietly();
            else if (moving)
                moving->RemoveQuietly();
            else
                m_structure->Remove();
        } else if (Player* owner = OwnerOf(m_citadel)) {
            auto* teleport = static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0));
            if (teleport) {
                teleport->Begin(owner->NewObjectId(), m_structure->m_position, 0, m_structure,
                                TeleportExplosion::kOut, 0);
                owner->AddObject(teleport);
            } else {
                m_structure->Remove();
            }
        }
    }
    m_structure = nullptr;
}

void StructureUpgrade::SetSwitchedOff(int32_t off) {
    if (auto* named = dynamic_cast<NamedStructure*>(m_structure)) named->SetSwitchedOff(off);
    if (auto* moving = dynamic_cast<MovingStructure*>(m_structure)) moving->SetSwitchedOff(off);
}

const char* StructureUpgrade::GetName() const {
    if (auto* named = dynamic_cast<const NamedStructure*>(m_structure)) return named->GetName();
    if (auto* moving = dynamic_cast<const MovingStructure*>(m_structure)) return moving->GetName();
    return m_type == kUpgradeEnergyBuilding ? "PWR BLDG" : "KSAT";
}

// An arriving building reports the full 100 percent whatever its class. Buildings with neither a
// production period nor a charge report 0.
int32_t StructureUpgrade::GetTimeToReady() const {
    if (m_state == kArriving) return 100;
    if (auto* unit = dynamic_cast<const UnitStructure*>(m_structure)) return unit->TimeToReady();
    if (auto* dish = dynamic_cast<const KsatBuilding*>(m_structure)) return dish->ChargeRemaining();
    return 0;
}

int32_t StructureUpgrade::GetProducedKind() const {
    if (auto* unit = dynamic_cast<const UnitStructure*>(m_structure)) return unit->GetProducedKind();
    return m_type == kUpgradeKsatDish ? kKindKsatStrike : 0;
}

// The two arguments pass through unchanged in meaning: a unit structure takes a count or a
// destination, while the dish gets them as unsigned values for its strike.
int32_t StructureUpgrade::Produce(Player& side, int32_t a, int32_t b) {
    if (auto* unit = dynamic_cast<UnitStructure*>(m_structure)) return unit->Produce(side, a, b);
    if (auto* dish = dynamic_cast<KsatBuilding*>(m_structure))
        return dish->FireStrike(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
    return 0;
}

// A building that makes no units uses nothing and returns 0, so no fraction is left over for the
// caller.
float StructureUpgrade::Boost(float fraction) {
    auto* unit = dynamic_cast<UnitStructure*>(m_structure);
    return unit ? unit->Boost(fraction) : 0.0f;
}

void StructureUpgrade::OnLanded() {
    if (auto* unit = dynamic_cast<UnitStructure*>(m_structure)) unit->OnLanded();
    if (auto* dish = dynamic_cast<KsatBuilding*>(m_structure)) dish->OnLanded();
}

// --- questions about buildings

int32_t IsFallingUpgrade(const BasicObject* object) {
    // The flag test comes first, so ordinary objects are answered without the casts and the search
    // through the citadels.
    if (!object || !(object->m_flags & kFlagHardPoint)) return 0;
    if (object->m_kind != kKindCitadelTurret && !IsHardPointBuildingKind(object->m_kind)) {
        DebugPrint("In IsFallingUpgrade, have unknown type of upgrade structure: %d\n", object->m_kind);
        return 0;
    }
    const Upgrade* upgrade = HardPointItemOf(object);
    return upgrade && upgrade->m_state == Upgrade::kArriving ? 1 : 0;
}

// Twice the victim's current hit points, so 400 gives 800. A hitter that is installed, or flagged
// as a quiet hard point, adds no crush damage.
int32_t UpgradeCrushDamage(const BasicObject* hitter, const BasicObject* victim) {
    if (hitter->m_flags & kFlagQuietHardPoint) return 0;
    return IsFallingUpgrade(hitter) ? 2 * victim->m_hitPoints : 0;
}

// The two linked classes answer from their own pointer, which is null once
// StructureUpgrade::Remove has cut it. Other objects are compared with the structure in each slot
// of the owned citadels, and null means that none holds it.
Upgrade* HardPointItemOf(const BasicObject* structure) {
    if (!structure) return nullptr;
    if (auto* named = dynamic_cast<const NamedStructure*>(structure)) return named->m_upgrade;
    if (auto* moving = dynamic_cast<const MovingStructure*>(structure)) return moving->m_upgrade;
    // The tower and the buildings without a link of their own are found through the citadels.
    for (int32_t n = 0; n < CitadelCount(); ++n) {
        Citadel* citadel = CitadelByNumber(n);
        if (!citadel || !citadel->m_owner) continue;
        for (int32_t s = 0; s < citadel->m_slotCount; ++s)
            if (citadel->m_slots[s] && citadel->m_slots[s]->m_structure == structure)
                return citadel->m_slots[s];
    }
    return nullptr;
}
