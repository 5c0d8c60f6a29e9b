/*
 * Runs a timed transfer of one object under cover of an explosion. Begin or BeginMove notes the
 * target, its id and the mode and sets off the blast; the tick handler calls Finish once the
 * transfer time is up, and Finish shows, removes or moves the target. The target is held by
 * pointer and id together, and Finish acts only while the two still agree. BeginTeleport starts an
 * arrival or departure, and makes it at once when it has no teleport effect to work with.
 */
#include "objects/TeleportExplosion.h"

#include "audio/SoundManager.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/MovingStructure.h"
#include "objects/NamedStructure.h"
#include "objects/ProductionPad.h"
#include "objects/TowerBuilding.h"
#include "objects/UnitsLink.h"
#include "platform/process/Process.h"
#include "render/Terrain.h"
#include "world/Mover.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

constexpr int32_t kTeleportStyle = 5;
constexpr float kStructureSize = 2.0f;
constexpr float kUnitSize = 4.0f;
constexpr float kWraithSize = 3.0f;

// Both hooks are null until SetTeleportHooks is called, so Finish tests each before calling it.
TeleportArrival gArrival = nullptr;
TeleportedOutNotice gNotice = nullptr;

} // namespace

void SetTeleportHooks(TeleportArrival arrival, TeleportedOutNotice notice) {
    gArrival = arrival;
    gNotice = notice;
}

TeleportExplosion::TeleportExplosion() {
    m_kind = kKindTeleportExplosion;
}

TeleportExplosion::TeleportExplosion(const TeleportExplosion* prototype) : Explosion(prototype) {
    m_kind = kKindTeleportExplosion;
}

TeleportExplosion::~TeleportExplosion() {
    // Finish clears the target and the ownership flag, so this deletes only the building of a
    // departure that was cut short, and only while its id still matches.
    if (m_ownsTarget && m_target && m_target->m_id == m_targetId) delete m_target;
}

void TeleportExplosion::Begin(int32_t id, const float* position, int32_t heading, BasicObject* target,
                              int32_t mode, int32_t homeTowerId) {
    gSoundManager.Play(kSoundTeleport, SoundDistanceSq(position), 1.0f, 0.0f, 0, 0);
    m_heading = static_cast<int16_t>(heading);
    m_target = target;
    m_mode = mode;
    m_homeTowerId = homeTowerId;
    // Stays 0 unless a target is really placed or leaving below; Finish takes 0 to mean there is
    // nothing to do.
    m_targetId = 0;
    m_ownsTarget = false;
    Player* side = SideOfId(id);
    BasicObject* followed = nullptr;
    float at[3] = {position[0], position[1], position[2]};
    if (mode == kIn && target) {
        // Arrivals clear this flag and departures set it, so an effect that is begun again does
        // not keep the choice of its last run.
        m_flags &= ~kFlagSecondLayer;
        BasicObject* tower = homeTowerId && side ? side->FindObject(homeTowerId) : nullptr;
        // A tower that carries the quiet mark counts as gone, since a departure sets that mark
        // while the tower may still be found by its id.
        if (homeTowerId && (!tower || (tower->m_flags & kFlagQuietHardPoint))) {
            // The tower went before its turret arrived: the turret goes back to the bank unseen.
            target->m_id = 0;
            ObjectBank::Return(target);
            // Without a target the radius and size further down come out as 0, but the blast is
            // still set off.
            m_target = nullptr;
        } else if (side) {
            // The height of the given point is replaced. With ground at 1000 and a half height of
            // 200 the target stands at 1200, or at 4200 if it flies.
            at[1] = GetTerrainHeight(at[0], at[2]) + target->m_halfExtents[1];
            if (target->m_flags & kFlagFlying) at[1] += kAirLift;
            target->Place(side->NewObjectId(), at, heading, 0, 0);
            // Read after Place, which is where the target receives its new id.
            m_targetId = target->m_id;
            side->AddObject(target);
            if (homeTowerId) {
                // A deployed turret keeps its tower's id and takes an entry of the tower's upgrade.
                if (auto* link = dynamic_cast<TowerLink*>(target)) link->m_hardPointBuildingId = homeTowerId;
                if (CitadelTurretUpgrade* upgrade = TowerUpgradeById(side, homeTowerId))
                    upgrade->AddDeployed(target);
            }
            if (dynamic_cast<Mover*>(target)) followed = target;
            if (auto* pad = dynamic_cast<ProductionPad*>(target)) Units().GiveUnitBuildingGroup(pad, side);
            // The object is already in its side's list with an id, but stays hidden until Finish
            // clears this flag.
            target->m_flags |= kFlagHidden;
        }
    } else if (mode == kOut && target) {
        m_flags |= kFlagSecondLayer;
        m_targetId = target->m_id;
        // A citadel's building is in no side's list once its slot let it go.
        m_ownsTarget = (target->m_flags & kFlagHardPoint) && !target->m_sidePrev;
        if (dynamic_cast<Mover*>(target)) followed = target;
        // Marks the target as on its way out, which also makes the tower test above send back a
        // turret that arrives for it.
        target->m_flags |= kFlagQuietHardPoint;
    }
    const float radius = m_target ? m_target->m_radius : 0.0f;
    // The blast scales with the target: a radius of 100 gives 200 when either flag is set,
    // otherwise 400.
    const float size =
        radius * ((m_target && (m_target->m_flags & (kFlagReportsAttacks | kFlagHardPoint))) ? kStructureSize
                                                                                             : kUnitSize);
    Detonate(id, position,
             {.source = followed,
              .sizeType = kTeleportStyle,
              .width = size,
              .secondSize = size,
              .radius = radius});
}

// The Wraith is neither hidden nor given a new id here; it is left as it is until Finish passes it
// to the arrival hook. With no Wraith the id is 0, so the effect plays and Finish does nothing.
void TeleportExplosion::BeginMove(int32_t id, const float* destination, BasicObject* wraith) {
    gSoundManager.Play(kSoundSpline, SoundDistanceSq(destination), 1.0f, 0.0f, 0, 0);
    m_heading = 0;
    m_target = wraith;
    m_targetId = wraith ? wraith->m_id : 0;
    m_mode = kMove;
    m_homeTowerId = 0;
    m_ownsTarget = false;
    const float radius = wraith ? wraith->m_radius : 0.0f;
    Detonate(id, destination,
             {.sizeType = kTeleportStyle,
              .width = kWraithSize * radius,
              .secondSize = kWraithSize * radius,
              .radius = radius});
}

void TeleportExplosion::Finish() {
    BasicObject* target = m_target;
    // The pointer alone is not enough, because an object can go back to the bank and be placed
    // again under another id.
    const bool same = target && m_targetId != 0 && target->m_id == m_targetId;
    // The fields are cleared before anything is done with the target, so a second call, such as
    // the one from Remove, finds nothing left to finish.
    m_target = nullptr;
    m_ownsTarget = false;
    const int32_t id = m_targetId;
    m_targetId = 0;
    if (!same) return;
    switch (m_mode) {
    case kIn:
        target->m_flags &= ~kFlagHidden;
        break;
    case kOut:
        if (target->m_flags & kFlagHardPoint) {
            // Each class has its own RemoveQuietly, so the type has to be found first.
            // TowerBuilding does not derive from BasicObject, which makes its test a cast across
            // the object that only dynamic_cast can do. A new class of hard point building needs a
            // branch here, or its departure ends in the fatal error.
            if (auto* named = dynamic_cast<NamedStructure*>(target)) {
                named->RemoveQuietly();
            } else if (auto* tower = dynamic_cast<TowerBuilding*>(target)) {
                tower->RemoveQuietly();
            } else if (auto* moving = dynamic_cast<MovingStructure*>(target)) {
                moving->RemoveQuietly();
            } else {
                FatalError(kExitUnknownUpgradeTeleport, "%s",
                           "Trying to teleport out an unknown type of upgrade - fix HandleUniverseTick in "
                           "Tprtexpl.cpp to remove this upgrade right.\n");
            }
        } else {
            target->Remove();
        }
        // The saved copy of the id is used because m_targetId is already 0 and the target has just
        // been removed.
        if (gNotice) gNotice(id);
        break;
    case kMove:
        // A Wraith that lost its last hit points during the transfer stays where it is.
        if (target->m_hitPoints > 0 && gArrival) gArrival(target, m_position);
        break;
    default:
        break;
    }
}

void TeleportExplosion::Remove() {
    // Taking the effect away early completes the transfer instead of dropping it; otherwise an
    // arriving object would stay hidden.
    if (m_target) Finish();
    m_targetId = 0;
    Explosion::Remove();
}

void TeleportExplosion::HandleUniverseTick() {
    // The test is for equality, so it holds on one tick only: an effect started on tick 100
    // finishes on tick 118.
    if (gCurrentTick - m_startTick == kTransferTicks) Finish();
    Explosion::HandleUniverseTick();
}

int32_t TeleportModeOf(const BasicObject* object) {
    const auto* effect = dynamic_cast<const TeleportExplosion*>(object);
    return effect ? effect->m_mode : -1;
}

// The effect places an arriving object on the ground under the point and shows it when the
// transfer ends; a leaving one gets its leaving mark at once and goes when the transfer ends.
void BeginTeleport(BasicObject* effect, int32_t id, const float* point, int32_t heading, BasicObject* object,
                   int32_t mode) {
    if (auto* teleport = dynamic_cast<TeleportExplosion*>(effect)) {
        teleport->Begin(id, point, heading, object, mode, 0);
        return;
    }
    // An effect of another class only gets its id and position; the transfer below does not wait
    // for it.
    if (effect) {
        effect->m_id = id;
        for (int32_t i = 0; i < 3; ++i) effect->m_position[i] = point[i];
    }
    if (!object) return;
    // Any mode other than kIn is treated as leaving.
    if (mode != TeleportExplosion::kIn) {
        object->Remove();
        return;
    }
    Player* side = SideOfId(id);
    // With no side there is no new id and no list to join, so the object goes back to the bank.
    if (!side) {
        ObjectBank::Return(object);
        return;
    }
    object->Place(side->NewObjectId(), point, heading, 0, 0);
    side->AddObject(object);
}
