/*
 * Drops a projectile from high above a point and turns it into a piece of wreckage where it lands.
 * The launch picks the point and remembers the locked object with its id; Move then slides the
 * anvil over that object while the link holds and lets the flight step bring it down. Hits on the
 * way go through Impact without removing it, and OnTerrainHit is what ends the flight.
 */
#include "objects/AnvilShot.h"

#include "audio/SoundManager.h"
#include "frame/SineTable.h"
#include "objects/ParticleSpray.h"
#include "objects/WreckDebris.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/Shadow.h"
#include "render/Terrain.h"
#include "world/ContactRecord.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr float kShadowFade = 0.0002f;
constexpr float kShadowScale = 1.5f;
constexpr float kSpraySize = 512.0f;
// Sparks round the falling anvil: they fall, and fade from 79 to 64 in 15 ticks.
constexpr SprayParams kAnvilSpray = {kSprayGravity, 0.02f, 0.01f, 0.3f, 0.5f, 0.0f, 360.0f,
                                     20.0f,         30.0f, 100,   25,   79,   64,   15};
// The wreck it leaves: still, bursting at the end of its 75 ticks, without smoke or fire.
constexpr int32_t kWreckLife = 75;
constexpr int32_t kWreckFlags = kWreckExplodes | kWreckNoSmoke | kWreckNoFire;

// The id is compared as well as the pointer, because an object that is gone or serves again under
// another id must not be followed.
bool LinkHolds(const BasicObject* object, int32_t id) {
    return object && id != 0 && object->m_id == id;
}

} // namespace

AnvilShot::AnvilShot(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                     Art* art)
    : Shot(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindAnvilShot;
}

AnvilShot::AnvilShot(const AnvilShot* prototype) : Shot(prototype) {
    m_kind = kKindAnvilShot;
}

BasicObject* CopyAnvilShot(const BasicObject* prototype) {
    return new AnvilShot(static_cast<const AnvilShot*>(prototype));
}

void AnvilShot::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t, int32_t,
                                WeaponSpec* spec, BasicObject* owner) {
    // A link left from an earlier flight must not steer this one, so it is cleared before a new
    // target is looked for.
    m_target = nullptr;
    m_targetId = 0;
    float start[3] = {point[0], point[1] + kDropHeight, point[2]};
    if (owner && owner->m_kind == kKindWraith) {
        // The lock is read from gCurrentPlayer and not from owner, so the launch counts on the
        // firing side being the current one.
        const HumanSideState* side = gCurrentPlayer ? gCurrentPlayer->Human() : nullptr;
        if (side && side->IsTarget()) {
            m_target = side->m_target;
            m_targetId = side->m_targetId;
            m_target->GetPosition(start, point);
            start[1] += kDropHeight;
        } else {
            // Without a lock the drop point lies 2500 units from the mount along its heading;
            // pitch plays no part.
            start[0] += kUnlockedReach * SinOf(yaw);
            start[2] += kUnlockedReach * CosOf(yaw);
        }
    }
    Shot::LaunchFromMount(id, start, 0, 0, 0, spec, owner);
    // The base launch has set a velocity of its own, so the straight fall is written after it:
    // nothing sideways, full speed downward.
    m_velocity[0] = m_velocity[2] = 0.0f;
    m_velocity[1] = -Speed();
    const float still[3] = {0.0f, 0.0f, 0.0f};
    SpawnParticleSpray(m_position, still, kSpraySize, &kAnvilSpray, 0, 0, 0);
}

void AnvilShot::Move() {
    if (LinkHolds(m_target, m_targetId)) {
        float aim[3];
        m_target->GetPosition(aim, m_position);
        // Just x and z follow the target; the height is left to the fall, so a climbing or sinking
        // target does not change it.
        m_position[0] = aim[0];
        m_position[2] = aim[2];
    }
    // Its landing removes it, so a step that does not end the flight leaves it in the air.
    if (!FlightStep()) return;
    const float still[3] = {0.0f, 0.0f, 0.0f};
    SpawnParticleSpray(m_position, still, kSpraySize, &kAnvilSpray, 0, 0, 0);
    // Reached just by an anvil still in the air: one that has landed is already removed and must
    // not go back into the grid.
    Register(this);
}

void AnvilShot::TakeHit(BasicObject* hitter, float, float, float, const float* contact) {
    // It crushes on through whatever it meets.
    if (m_hitPoints > 0) Impact(contact ? contact : m_position, hitter, 0);
}

void AnvilShot::OnTerrainHit(const float*) {
    gSoundManager.Play(kSoundBoom1, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    auto* model = dynamic_cast<ModelArt*>(m_art);
    const ModelMesh* mesh = model ? model->m_mesh : nullptr;
    // Without a mesh the size class is set to kWreckSizeClasses, one past the last valid class, so
    // the test below leaves out the wreck and the anvil simply goes.
    const int32_t sizeClass =
        mesh ? WreckPieceSizeClass(mesh->m_vertexCount, mesh->m_faceCount) : kWreckSizeClasses;
    Player* side = SideOfId(m_id);
    if (side && sizeClass >= 0 && sizeClass < kWreckSizeClasses) {
        if (auto* wreck = static_cast<WreckDebris*>(
                ObjectBank::Take(kKindWreckPiece, static_cast<int16_t>(sizeClass)))) {
            wreck->Start(mesh, m_spheres, m_sphereCount);
            // The wreck gets an id of its own from the anvil's side and starts without velocity in
            // the anvil's last pose.
            wreck->Launch(side->NewObjectId(), m_position, m_yaw, m_pitch, m_roll, 0.0f, 0.0f, 0.0f, 0,
                          kWreckLife, kWreckFlags, m_id, 0);
            side->AddObject(wreck);
        }
    }
    // The removal comes last, since the wreck is built from the anvil's id, pose, mesh and
    // spheres.
    Remove();
}

float AnvilShot::ShadowSize() const {
    // At 5000 units above the ground c is 1 - 0.0002 x 5000 = 0, at 2500 it is 0.5, and on the
    // ground 1, which gives an edge of 1.5 radii. The clamps below hold c in that range higher up
    // or under the ground.
    float c = 1.0f - kShadowFade * (m_position[1] - GetTerrainHeight(m_position[0], m_position[2]));
    if (c < 0.0f) c = 0.0f;
    if (c > 1.0f) c = 1.0f;
    return kShadowScale * m_radius * c;
}

void AnvilShot::Draw() {
    Projectile::Draw();
    const float size = ShadowSize();
    if (size > 0.0f) AddGroundShadow(m_position, size);
}
