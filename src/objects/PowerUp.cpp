/*
 * Keeps a table of models by type and runs the pick-ups that use them. Placing chooses the model,
 * works out a resting height and tilt from the terrain, and either puts the object there or starts
 * it high above with a spin that ends in that pose. The tick handler then lands it and watches its
 * lifespan, and a hit picks it up or damages it. A type's model must be loaded before placing, and
 * instances point at the table's spheres, so the table must outlive them.
 */
#include "objects/PowerUp.h"

#include <cmath>
#include <string>

#include "audio/SoundManager.h"
#include "frame/AppState.h"
#include "frame/DebugPrint.h"
#include "frame/SineTable.h"
#include "objects/Explosion.h"
#include "objects/TeleportExplosion.h"
#include "render/Art.h"
#include "render/ModelArt.h"
#include "render/Terrain.h"
#include "world/Geometry.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/PrototypeModels.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

int32_t gPowerUpLifespan = kDefaultPowerUpLifespan;

namespace {

constexpr float kBeepPitch = 2.5f;
constexpr int32_t kBeepMask = 31;
constexpr float kDropHeight = 7200.0f;
constexpr int32_t kFallTicks = 60;
constexpr int32_t kSpinSpread = 60;
constexpr int32_t kTiltJitter = 20;
constexpr float kSitDepth = 30.0f;
constexpr float kSphereShare = 0.8f;
constexpr uint32_t kHitsFallingPowerUp = 0x400; // what may shoot a falling one down as a resting one
constexpr int32_t kPickUpBlastSize = 5;
constexpr float kPickUpBlastRadius = 100.0f;
constexpr int32_t kLeaveMode = 1;

const char* const kPowerUpStems[kPowerUpTypes] = {"wpu3", "wpu1", "wpu5", "wpu2", "wpu2",
                                                  "wpu4", "wpu4", "wpu4", "wpu4"};

struct PowerUpModel {
    SimpleModelSet set;
    bool loaded = false;
};
PowerUpModel gModels[kPowerUpTypes];

int32_t TableValue(float spread) {
    return static_cast<int32_t>(NextRandomValue() * spread);
}

// An angle of 11 bits taken as -1023..1024.
int32_t SignedAngle(int32_t angle) {
    // The mask first brings sums that went round the circle back into one turn: -1200 becomes 848,
    // and 2000 ends as -48.
    const int32_t a = angle & 0x7ff;
    return a > 1024 ? a - 2048 : a;
}

float ClampUnit(float v) {
    return v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : v;
}

// The vertical share of the unit normal of the triangle p, q, r (1 for a flat or degenerate one).
float NormalUp(const float* p, const float* q, const float* r) {
    const float a[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const float b[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0.0f)) return 1.0f;
    const float up = std::fabs(n[1]) / length;
    // A vertical triangle has no upward share; 1 is returned instead because RestHeightAt divides
    // by the result.
    return up > 0.0f ? up : 1.0f;
}

} // namespace

// Type 1 is held between 1 and 100, and types 0, 2 and 4 to 8 are raised to at least 1 with no
// upper limit. Type 3 and types outside the table pass through unchanged.
int32_t PowerUpAmount(int32_t type, int32_t amount) {
    switch (type) {
    case 1:
        return amount < 1 ? 1 : amount > 100 ? 100 : amount;
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return amount < 2 ? 1 : amount;
    default:
        return amount;
    }
}

int32_t LoadPowerUpModel(int32_t type) {
    if (type < 0 || type >= kPowerUpTypes) {
        DebugPrint("Power-up type %d has no model\n", type);
        return 0;
    }
    PowerUpModel& m = gModels[type];
    if (m.loaded) return 1;
    const std::string missing =
        LoadModelAndCollision(static_cast<int16_t>(type), kPowerUpStems, &m.set, ModelSetWants{});
    if (!missing.empty()) {
        DebugPrint("No power-up model in \"%s\"\n", missing.c_str());
        // The table entry is emptied and loaded stays false, so SetModel gives this type no model
        // and a later call tries the load again.
        m.set = SimpleModelSet{};
        return 0;
    }
    m.loaded = true;
    return 1;
}

void FreePowerUpModels() {
    for (PowerUpModel& m : gModels) {
        if (m.loaded) FreeSimpleModelSet(&m.set);
        m = PowerUpModel{};
    }
}

BasicObject* MakePowerUpPrototype(int16_t) {
    return new PowerUp();
}

BasicObject* CopyPowerUp(const BasicObject* prototype) {
    return new PowerUp(static_cast<const PowerUp*>(prototype));
}

PowerUp::PowerUp() {
    m_kind = kKindPowerUp;
    m_radius = 1.0f;
}

// The model changes with the type, so each instance keeps room for the most spheres a model has.
PowerUp::PowerUp(const PowerUp* prototype) : Projectile(prototype) {
    m_kind = kKindPowerUp;
    GameFree(m_worldSpheres);
    GameFree(m_drawnSpheres);
    m_worldSpheres = static_cast<float*>(GameAlloc(3 * kMostSpheres * sizeof(float)));
    m_drawnSpheres = static_cast<float*>(GameAlloc(3 * kMostSpheres * sizeof(float)));
    ClearModel();
}

void PowerUp::SetModel(int32_t type) {
    ClearModel();
    if (type < 0 || type >= kPowerUpTypes || !gModels[type].loaded) return;
    const SimpleModelSet& set = gModels[type].set;
    if (set.model) {
        // The copy belongs to this object and ClearModel deletes it, while the spheres below stay
        // the table's.
        m_art = set.model->Clone();
        m_art->m_drawFlags |= kDrawBoxShadow; // it casts its box's shadow when shadows are on
    }
    if (m_worldSpheres && m_drawnSpheres) {
        m_spheres = set.spheres;
        m_sphereCount = static_cast<int16_t>(set.sphereCount < kMostSpheres ? set.sphereCount : kMostSpheres);
    }
    m_radius = set.radius * kSphereShare;
    for (int i = 0; i < 3; ++i) m_halfExtents[i] = set.extents[i];
}

void PowerUp::ClearModel() {
    delete m_art;
    m_art = nullptr;
    m_spheres = nullptr;
    m_sphereCount = 0;
    m_radius = 1.0f;
}

// Samples the terrain under the four corners of the box's unturned footprint, takes the slope of a
// triangle through three of them, and lifts the centre by the half height less kSitDepth, measured
// along that slope's normal.
float PowerUp::RestHeightAt(float x, float z) const {
    const float a = m_halfExtents[0], b = m_halfExtents[1], c = m_halfExtents[2];
    auto corner = [](float px, float pz, float* out) {
        out[0] = px;
        out[1] = GetTerrainHeight(px, pz);
        out[2] = pz;
    };
    float p1[3], p2[3], p3[3], p4[3];
    corner(x + a, z + c, p1);
    corner(x - a, z + c, p2);
    corner(x - a, z - c, p3);
    corner(x + a, z - c, p4);
    // Is the fourth corner above the plane of the first three?
    const float u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const float v[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // With the normal turned upwards, the result below is positive just when the fourth corner
    // lies above the plane, whichever way the corners wind.
    if (n[1] < 0.0f)
        for (float& k : n) k = -k;
    const float above = n[0] * (p4[0] - p1[0]) + n[1] * (p4[1] - p1[1]) + n[2] * (p4[2] - p1[2]);
    const float up = above > 0.0f ? NormalUp(p3, p4, p2) : NormalUp(p1, p2, p3);
    // With a half height of 50 the lift is 20 on flat ground, and 40 where the upward share is
    // 0.5.
    return GetTerrainHeight(x, z) + (b - kSitDepth) / up;
}

void PowerUp::PlacePowerUp(int32_t id, const float* point, int32_t type, int32_t amount, int32_t flags) {
    m_type = type;
    m_amount = PowerUpAmount(type, amount);
    // Comes before RestHeightAt, which reads the half extents set here.
    SetModel(type);
    m_placeFlags = static_cast<uint8_t>(flags);
    // The height of the given point is not used; the resting height comes from the terrain.
    const float x = point[0], z = point[2];
    const int32_t yaw = TableValue(2048.0f) & 0x7ff;
    // Tilted to the ground under it.
    float n[3] = {0.0f, 1.0f, 0.0f};
    GetTerrainNormal(n, x, z);
    const float sy = SinOf(yaw), cy = CosOf(yaw);
    const float m = ClampUnit(sy * n[2] - cy * n[0]);
    const int32_t rollBase = ArcSinAngle(m);
    const float cr = CosOf(rollBase);
    float w = 0.0f;
    // Both branches work out (cy * n[2] + sy * n[0]) / cr, from the normal's share along the
    // heading; the second serves when sy is 0 and cannot divide. On flat ground m and w are 0, so
    // just the jitter tilts it.
    if (sy != 0.0f)
        w = cr != 0.0f ? (m * cy + n[0]) / (cr * sy) : 0.0f;
    else
        w = cr != 0.0f && cy != 0.0f ? (n[2] - m * sy) / (cr * cy) : 0.0f;
    const int32_t pitchBase = ArcSinAngle(ClampUnit(w));
    const int32_t pitch = pitchBase + TableValue(kTiltJitter) - kTiltJitter / 2;
    const int32_t roll = rollBase + TableValue(kTiltJitter) - kTiltJitter / 2;
    m_restHeight = RestHeightAt(x, z);
    m_lifeStart = 0;
    if (!(flags & kPowerUpFalling)) {
        const float at[3] = {x, m_restHeight, z};
        Launch(id, at, yaw, pitch, roll, 0.0f);
        // In another phase m_lifeStart stays 0, so the lifespan then counts from tick 0.
        if ((flags & kPowerUpTimed) && gGamePhase == kPhaseMission) m_lifeStart = gCurrentTick;
        return;
    }
    const float start[3] = {x, m_restHeight + kDropHeight, z};
    // With a yaw of 100 and a spin of 10 the fall starts at (100 - 600) & 0x7ff = 1548, and 60
    // ticks of 10 bring it round to 100.
    const int32_t s1 = TableValue(kSpinSpread) - kSpinSpread / 2;
    const int32_t s2 = TableValue(kSpinSpread) - kSpinSpread / 2;
    const int32_t s3 = TableValue(kSpinSpread) - kSpinSpread / 2;
    // Spun back by the fall, so that 60 ticks of spin bring it to its resting angles.
    LaunchWithVelocity(id, start, (yaw - kFallTicks * s1) & 0x7ff, SignedAngle(pitch - kFallTicks * s2),
                       SignedAngle(roll - kFallTicks * s3), 0.0f, 0.0f, 0.0f, s1, s2, s3);
}

void PowerUp::HandleUniverseTick() {
    // The id shifts the beat, so that power-ups need not beep together: id 160 beeps when the tick
    // plus 10 is a multiple of 32.
    if (((m_id / 16 + gCurrentTick) & kBeepMask) == 0)
        gSoundManager.Play(kSoundBeep, SoundDistanceSq(m_position), 1.0f, kBeepPitch, 0, 0);
    if (m_placeFlags & kPowerUpFalling) {
        Move();
        if (m_hitPoints <= 0 || m_id == 0) return;
        if (m_restHeight >= m_position[1]) {
            // Cleared before UpdateOrientation runs, which freezes the shape once this flag is
            // off; the height must be final by then too.
            m_placeFlags &= static_cast<uint8_t>(~kPowerUpFalling);
            if (m_placeFlags & kPowerUpTimed) m_lifeStart = gCurrentTick;
            gSoundManager.Play(kSoundBoom1, SoundDistanceSq(m_position), 1.0f, kBeepPitch, 0, 0);
            m_yawSpin = m_pitchSpin = m_rollSpin = 0;
            m_position[1] = m_restHeight;
            for (float& v : m_velocity) v = 0.0f;
            UpdateOrientation();
            UpdateCollisionShape();
        }
        return;
    }
    if (!(m_placeFlags & kPowerUpTimed)) return;
    // True on one tick, such as 4750 for a start of 1000 and a lifespan of 3750; the wider type
    // keeps the sum from overflowing.
    if (static_cast<int64_t>(m_lifeStart) + gPowerUpLifespan != gCurrentTick) return;
    Player* side = SideOfId(m_id);
    auto* flash = static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0));
    if (!side || !flash) {
        ObjectBank::Return(flash);
        return;
    }
    flash->Begin(side->NewObjectId(), m_position, 0, this, kLeaveMode, 0);
    side->AddObject(flash);
}

int32_t PowerUp::CollidesWith(BasicObject* other, float* contact) {
    if (other->m_kind != kKindWraith) return BasicObject::CollidesWith(other, contact);
    const float d[3] = {other->m_position[0] - m_position[0], other->m_position[1] - m_position[1],
                        other->m_position[2] - m_position[2]};
    // A Wraith is tested as a plain sphere: with radii of 300 and 80 it touches at distances up to
    // and including 380.
    const float reach = other->m_radius + m_radius;
    if (reach * reach < d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) return 0;
    for (int i = 0; i < 3; ++i) contact[i] = m_position[i];
    return 1;
}

void PowerUp::TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) {
    if (m_hitPoints <= 0 || !hitter) return;
    if (hitter->m_kind == kKindWraith) {
        // Picked up: a harmless flash where it lay (the Wraith gives itself the reward).
        Player* side = SideOfId(m_id);
        auto* flash = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
        if (side && flash) {
            // Read before Remove, because ClearModel sets m_radius back to 1.
            const float size = 3.0f * m_radius;
            flash->Detonate(side->NewObjectId(), m_position,
                            {.sourceKind = kKindPowerUp,
                             .sizeType = kPickUpBlastSize,
                             .width = size,
                             .secondSize = size,
                             .radius = kPickUpBlastRadius});
            side->AddObject(flash);
        } else {
            ObjectBank::Return(flash);
        }
        Remove();
        return;
    }
    if (!(m_placeFlags & kPowerUpFalling) || (hitter->m_flags & kHitsFallingPowerUp)) {
        BasicObject::TakeHit(hitter, vx, vy, vz, contact);
        return;
    }
    // Other hitters destroy a falling one outright, whatever hit points it has left.
    Die(hitter);
    Remove();
}

void PowerUp::Remove() {
    ClearModel();
    m_placeFlags = 0;
    Mover::Remove();
}

void PowerUp::UpdateOrientation() {
    if (m_flags & kFlagKeepWorldSpheres) return;
    Mover::UpdateOrientation();
    // A resting power-up does not move, so its shape is worked out once and then kept; a falling
    // one is worked out anew on each call.
    if (!(m_placeFlags & kPowerUpFalling)) m_flags |= kFlagKeepWorldSpheres;
}

void PowerUp::UpdateModelMatrix() {
    if (m_flags & kFlagKeepDrawnSpheres) return;
    Mover::UpdateModelMatrix();
    const bool still = m_drawnPosition[0] == m_position[0] && m_drawnPosition[1] == m_position[1] &&
                       m_drawnPosition[2] == m_position[2] && m_drawnYaw == m_yaw &&
                       m_drawnPitch == m_pitch && m_drawnRoll == m_roll;
    // Kept only once the drawn pose has caught up with the real one, or the model would stay fixed
    // somewhere short of its rest.
    if (!(m_placeFlags & kPowerUpFalling) && still) m_flags |= kFlagKeepDrawnSpheres;
}

// In a network game a falling one is carried ahead by its velocity and spin, never below its rest.
void PowerUp::Draw() {
    SnapDrawnPose();
    if ((m_placeFlags & kPowerUpFalling) && gNetworkGame) {
        // Frame tick 1010, allowed tick 1000 and a lag of 4.6 give 1010 - 1004 = 6 ticks ahead.
        // Just the drawn pose is carried on; m_position keeps its simulated value.
        const int32_t n =
            gFrameTick - static_cast<int32_t>(static_cast<float>(gAllowedTick) + gTickLagSmoothed);
        for (int i = 0; i < 3; ++i)
            m_drawnPosition[i] = m_position[i] + static_cast<float>(n) * m_velocity[i];
        m_drawnYaw = static_cast<int16_t>(m_yaw + n * m_yawSpin);
        m_drawnPitch = static_cast<int16_t>(m_pitch + n * m_pitchSpin);
        m_drawnRoll = static_cast<int16_t>(m_roll + n * m_rollSpin);
        if (m_drawnPosition[1] < m_restHeight) m_drawnPosition[1] = m_restHeight;
    }
    UpdateModelMatrix();
    UpdateModelSpheres();
    if (m_art) m_art->Draw();
}

void PlacePowerUp(BasicObject* powerUp, int32_t id, const float* point, int32_t type, int32_t amount,
                  int32_t mode) {
    // A null object fails both the cast and the second test, so nothing happens.
    if (auto* p = dynamic_cast<PowerUp*>(powerUp))
        p->PlacePowerUp(id, point, type, amount, mode);
    else if (powerUp)
        powerUp->Place(id, point, 0, 0, 0);
}
