/*
 * Holds what buildings with moving parts share: the link to their upgrade, the switched-off state,
 * contact damage, the effects of destruction and the fires on them. Placement stores the link and
 * both ways of removal drop it, but only Remove tells the upgrade. The switched-off bit feeds the
 * damage reduction and armour getters, whose results are also stored and must be refreshed when it
 * changes. The fire helpers work on pointers the caller keeps, where null means that no fire is
 * lit.
 */
#include "objects/MovingStructure.h"

#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "objects/FireEffect.h"
#include "objects/NamedStructure.h"
#include "objects/SmokePuff.h"
#include "objects/Structure.h"
#include "objects/Upgrade.h"
#include "objects/WeaponMount.h"
#include "objects/WreckDebris.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelMesh.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "render/WreckModelRegistry.h"
#include "world/ContactRecord.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/Projectile.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {
constexpr int32_t kAnnounceDestroyed = 1;
constexpr int32_t kBadlyHurtArmour = 11;

constexpr int32_t kBlastEffect = 0;
constexpr int32_t kExtraBlasts = 5;
constexpr float kKillerSpeedShare = 0.7f;
constexpr float kKillerLift = 30.0f;
constexpr float kDebrisLift = 40.0f;
constexpr int32_t kDebrisStep = 3; // a chunk from every third vertex
constexpr float kFragmentLift = 100.0f;
constexpr int32_t kModelIndexStat = 3;
constexpr int32_t kSmokeTickMask = 3;
constexpr int32_t kSmokeChance = 10;

// A flung piece: 30 to 39 sideways each way, 40 to 59 up, 60 to 239 ticks of life.
constexpr int32_t kPieceSideSpread = 10, kPieceSideLeast = 30;
constexpr int32_t kPieceLiftSpread = 20, kPieceLiftLeast = 40;
constexpr int32_t kPieceLifeSpread = 180, kPieceLifeLeast = 60;
constexpr int32_t kPieceWreckFlags = 0x0017;
} // namespace

void MovingStructure::Remove() {
    // Hit points below 1 tell a destroyed building from one that is merely taken away, which
    // leaves without the announcement.
    if (m_hitPoints < 1) Announce(kAnnounceDestroyed);
    Mover::Remove();
    if (Upgrade* upgrade = m_upgrade) {
        // Cleared before the call, so the upgrade can't be told twice if the callback leads back
        // here.
        m_upgrade = nullptr;
        upgrade->OnStructureRemoved();
    }
}

void MovingStructure::PoseAndPush() {
    // The collision shape must match the new pose before contacts are looked for. Off the world
    // the parts are still posed but touch nothing.
    UpdateOrientation();
    UpdateCollisionShape();
    if (!IsWorldPoint(m_position[0], m_position[2])) return;
    CollideWithNeighbours(m_position);
    for (ContactRecord* c = m_contacts; c; c = static_cast<ContactRecord*>(c->m_next)) {
        TakeHit(c->m_other, 0.0f, 0.0f, 0.0f, c->m_point);
        c->m_other->TakeHit(this, 0.0f, 0.0f, 0.0f, c->m_point);
        // A building brought down by the contact has left the world with its contacts.
        if (m_hitPoints <= 0) return;
    }
    // A surviving building hands its contacts back here, so the next pose starts with an empty
    // list.
    ReleaseContacts();
}

void MovingStructure::RemoveQuietly() {
    Mover::Remove();
    m_upgrade = nullptr;
}

int32_t MovingStructure::GetDamageReduction() {
    return (m_state & kSwitchedOff) ? 0 : BasicObject::GetDamageReduction();
}

int32_t MovingStructure::GetArmourLevel() {
    // The order matters: the cheat and the switched-off state give 0 even to a badly hurt
    // building. Half the hit points or fewer count as badly hurt: with a maximum of 100, 50 gives
    // level 11 and 51 the ordinary level.
    if (gArmourCheat && m_id != 0 && gCurrentPlayer && Side() != gCurrentPlayer->m_side) return 0;
    if (m_state & kSwitchedOff) return 0;
    if (m_id != 0 && m_hitPoints > 0 && GetMaxHitPoints() >= 2 * m_hitPoints) return kBadlyHurtArmour;
    return BasicObject::GetArmourLevel();
}

void MovingStructure::Save(SaveStream& stream) {
    // The state byte goes ahead of the base's data, and Load must read in the same order.
    stream.WriteChar(static_cast<char>(m_state));
    Mover::Save(stream);
}

int32_t MovingStructure::Load(SaveStream& stream) {
    char state = 0;
    stream.ReadChar(state);
    m_state = static_cast<uint8_t>(state);
    return Mover::Load(stream);
}

void MovingStructure::PlaceWithUpgrade(int32_t id, float* position, int32_t yaw, int32_t pitch, int32_t roll,
                                       Upgrade* upgrade, int32_t fit) {
    m_upgrade = upgrade;
    m_state = 0;
    // Done before Mover::Place, which then gets the fitted height: ground at 40 and a half height
    // of 15 put the centre at 55.
    if (fit) position[1] = GetTerrainHeight(position[0], position[2]) + m_halfExtents[1];
    Mover::Place(id, position, yaw, pitch, roll);
}

void MovingStructure::SetSwitchedOff(int32_t off) {
    m_state = static_cast<uint8_t>(off ? (m_state | kSwitchedOff) : (m_state & ~kSwitchedOff));
    // Both stored values depend on the bit just changed and would be stale without this.
    m_damageReduction = GetDamageReduction();
    m_armourLevel = GetArmourLevel();
}

void MovingStructure::BlowUp(BasicObject* killer) {
    CreditKill(killer);
    Explode(kBlastEffect, kExtraBlasts, -1);
    // The parity of the tick picks between the two sounds, so the choice costs no random draw.
    gSoundManager.Play((gCurrentTick & 1) ? kSoundDeathOdd : kSoundDeathEven, SoundDistanceSq(m_position),
                       1.0f, 0.0f, 0, 0);
    float push[3] = {0.0f, kDebrisLift, 0.0f};
    // The flag guards the cast to Projectile. A shot moving at (100, -20, 0) pushes the debris by
    // (70, 16, 0); other killers, or none, leave it going straight up at 40.
    if (killer && (killer->m_flags & kFlagProjectile)) {
        const float* v = static_cast<Projectile*>(killer)->m_velocity;
        push[0] = kKillerSpeedShare * v[0];
        push[1] = kKillerSpeedShare * v[1] + kKillerLift;
        push[2] = kKillerSpeedShare * v[2];
    }
    // Art of another type, or a root without a mesh, gives no debris; the fragments below still
    // fly.
    auto* root = dynamic_cast<ModelArt*>(m_art);
    if (root && root->m_mesh)
        SpawnDebris(root->m_mesh, &m_orientation, push[0], push[1], push[2], kDebrisStep, -1);
    Player* side = SideOfId(m_id);
    const int32_t model = side ? side->GetStat(m_kind, kModelIndexStat, 0) : 0;
    int32_t count = 0;
    const FragmentRecord* records = nullptr;
    StructureFragments(m_kind, model, &count, &records);
    SpawnFragments(count, records, 0.0f, kFragmentLift, 0.0f);
}

void MovingStructure::ThrowPiece(const ModelArt* node, const Matrix34& pose, int32_t yaw, int32_t pitch,
                                 int32_t firstSphere, int32_t sphereCount, int32_t bounces, bool withLife) {
    float v[3];
    // The draws run x, z, sign of x, sign of z, life, then lift. Moving one, or returning before
    // they are done, would shift every later draw from the table.
    v[0] = static_cast<float>(RandomScaled(kPieceSideSpread) + kPieceSideLeast);
    v[2] = static_cast<float>(RandomScaled(kPieceSideSpread) + kPieceSideLeast);
    if (RandomScaled(2) != 0) v[0] = -v[0];
    if (RandomScaled(2) != 0) v[2] = -v[2];
    const int32_t life = withLife ? RandomScaled(kPieceLifeSpread) + kPieceLifeLeast : 0;
    v[1] = static_cast<float>(RandomScaled(kPieceLiftSpread) + kPieceLiftLeast);
    const ModelMesh* mesh = node ? node->m_mesh : nullptr;
    // A part with no node or mesh gets -1 and is dropped by the check below, after its draws are
    // spent.
    const int32_t sizeClass = mesh ? WreckPieceSizeClass(mesh->m_vertexCount, mesh->m_faceCount) : -1;
    Player* side = SideOfId(m_id);
    // Only size classes 0 to 2 exist: a part no class holds is not thrown.
    if (!side || sizeClass < 0 || sizeClass >= kWreckSizeClasses) return;
    auto* piece =
        static_cast<WreckDebris*>(ObjectBank::Take(kKindWreckPiece, static_cast<int16_t>(sizeClass)));
    if (!piece) return;
    // The piece gets a slice of this building's spheres, starting at firstSphere, or null and 0
    // when there are none to give.
    const bool spheres = m_spheres && sphereCount > 0;
    piece->Start(mesh, spheres ? m_spheres + firstSphere : nullptr, spheres ? sphereCount : 0);
    // The fourth column of the pose is the part's position in the world, where the piece starts.
    const float at[3] = {pose.m[0][3], pose.m[1][3], pose.m[2][3]};
    piece->Launch(side->NewObjectId(), at, yaw, pitch, 0, v[0], v[1], v[2], bounces, life, kPieceWreckFlags,
                  m_id, 0);
    side->AddObject(piece);
}

void MovingStructure::LightFire(FireEffect*& fire, const float* point, float width, float height) {
    Player* side = SideOfId(m_id);
    // A fire already burning is kept, so calling this again neither lights a second one nor loses
    // the first.
    if (fire || !side) return;
    auto* lit = static_cast<FireEffect*>(ObjectBank::Take(kKindFire, 0));
    if (!lit) return;
    lit->Start(side->NewObjectId(), point, width, height, -1);
    side->AddObject(lit);
    fire = lit;
}

void MovingStructure::BurnOutFire(FireEffect*& fire) {
    if (fire) fire->BurnOut();
    // Forgetting the fire lets LightFire put a new one on the same point.
    fire = nullptr;
}

void MovingStructure::StopFire(FireEffect*& fire) {
    // A fire whose id is 0 is only forgotten, not stopped.
    if (fire && fire->m_id != 0) fire->Stop();
    fire = nullptr;
}

void MovingStructure::SmokeFromFires(const FireEffect* first, const FireEffect* second) {
    // Without the first fire there is no smoke, even if the second burns. With both, tick 8 smokes
    // from the first and tick 10 from the second.
    if (!first) return;
    if ((gCurrentTick & kSmokeTickMask) == 0)
        SpawnSmokePuff(first->m_position, kSmokeChance, &kWreckSmoke);
    else if ((gCurrentTick & kSmokeTickMask) == 2 && second)
        SpawnSmokePuff(second->m_position, kSmokeChance, &kWreckSmoke);
}

void MovingStructure::CarryFire(FireEffect* fire, const float* point) {
    if (!fire) return;
    // The grid files objects by position, so the fire is taken out before it moves and put back
    // once its shape is up to date. Moving it while registered would leave it filed under the old
    // place.
    Unregister(fire);
    for (int a = 0; a < 3; ++a) fire->m_position[a] = point[a];
    fire->UpdateOrientation();
    fire->UpdateCollisionShape();
    Register(fire);
}
