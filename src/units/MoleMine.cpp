/*
 * Runs a shot that travels along the ground, homes on a target and can push a hump of earth ahead
 * of its rise. A launch fixes the target, life and turn limit; after that the steering in
 * ApplyGravity sets the velocity and Advance applies it, settles the body on the terrain and tilts
 * it to the slope. A mine from a Wraith starts buried and rises, while one dropped from the air
 * falls first and joins the ground path on landing. The hump mesh is shared by all mines and has
 * to be loaded before a mine is copied, because each copy sizes its own hump art from it.
 */
#include "units/MoleMine.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/SineTable.h"
#include "objects/DebrisChunk.h"
#include "objects/ParticleSpray.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelMesh.h"
#include "render/OtfModelArt.h"
#include "render/SideShading.h"
#include "render/Terrain.h"
#include "units/AI.h"
#include "units/GroundTilt.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/MissionLink.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

// A step of the weapon's speed on a circle of radius 1000 turns by speed / 1000 radians; this is that
// in 2048ths of a turn for each 2048th of the speed.
constexpr float kTurnPerSpeed = 0.00015915508f;
constexpr int32_t kHumanSides = 4;
constexpr float kFallStep = 2.0f, kFallMost = -150.0f;
constexpr float kLandingHeight = 100.0f;
constexpr int32_t kRiseTicks = 30;
constexpr float kHumpSinkShare = 0.05f; // of the hump's radius a tick, so it is gone in 20 ticks
constexpr int32_t kQuietTicks = 25;     // a Wraith's mine throws nothing while it rises
constexpr int32_t kEarthChance = 6;
constexpr int32_t kTrailEvery = 8;
constexpr int32_t kVolumeEvery = 4;
constexpr int32_t kSnowEnvironment = 1;
constexpr uint8_t kHardCell = kTerrainSolid;
constexpr uint8_t kWetCell = kTerrainLiquid;
constexpr uint32_t kBodyHits = kFlagUnit | kFlagReportsAttacks | kFlagHardPoint;

ModelArt* gHumpModel = nullptr;

SprayParams Trail(uint8_t colour, int16_t colourTime) {
    return SprayParams{kSprayGravity, 0.06f, 0.16f, 0.0f, 0.1f,   90.0f,  270.0f,
                       -90.0f,        90.0f, 35,    180,  colour, colour, colourTime};
}

// The range test keeps the casts to int32_t defined and also turns away NaN, which fails every
// comparison. Such positions, and a terrain not yet loaded, read as 0: neither hard nor wet.
uint8_t CellTypeAt(float x, float z) {
    if (!gTerrainCells || !(x > -2147483520.0f && x < 2147483520.0f) ||
        !(z > -2147483520.0f && z < 2147483520.0f))
        return 0;
    return TerrainCellAt(static_cast<int32_t>(x) >> kCellShift, static_cast<int32_t>(z) >> kCellShift).flags;
}

// Moves toward 0 by the step and stops there.
float Toward0(float v, float step) {
    // Testing the stepped value first prevents overshoot: -3 with a step of 5 gives 0, not 2.
    if (v < 0.0f) return v + step < 0.0f ? v + step : 0.0f;
    return v - step > 0.0f ? v - step : 0.0f;
}

float HumpRadius() {
    const ModelMesh* mesh = MoleMineHumpMesh();
    return mesh ? mesh->m_radius : 0.0f;
}

} // namespace

// A repeated call keeps the model already loaded. On failure a partly loaded model is destroyed
// before the fatal error, and gHumpModel stays null.
void LoadMoleMineHumpModel() {
    if (gHumpModel) return;
    static const char* const kStems[] = {"wmm1"};
    ModelArt* model = nullptr;
    if (!LoadBinaryModel(0, kStems, nullptr, nullptr, nullptr, nullptr, &model, nullptr, nullptr, nullptr,
                         nullptr) ||
        !model || !model->m_mesh) {
        if (model) DestroyModelTree(model);
        FatalError(kExitNoMoleHumpModel, "Could not find mole mine hump model\n");
        return;
    }
    gHumpModel = model;
}

void FreeMoleMineHumpModel() {
    if (gHumpModel) DestroyModelTree(gHumpModel);
    gHumpModel = nullptr;
}

const ModelMesh* MoleMineHumpMesh() {
    return gHumpModel ? gHumpModel->m_mesh : nullptr;
}

MoleTorpedo::MoleTorpedo(const float* halfExtents, float radius, CollisionSphere* spheres,
                         int16_t sphereCount, Art* art)
    : Shot(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindMoleTorpedo;
}

// The hump art belongs to this copy and the destructor deletes it. Its vertex and face counts are
// capped at INT16_MAX because they are passed as 16-bit values; without a loaded mesh both are 0.
MoleTorpedo::MoleTorpedo(const MoleTorpedo* prototype) : Shot(prototype) {
    m_kind = kKindMoleTorpedo;
    const ModelMesh* mesh = MoleMineHumpMesh();
    const int32_t vertices = mesh ? mesh->m_vertexCount : 0, faces = mesh ? mesh->m_faceCount : 0;
    m_hump = new OtfModelArt(static_cast<int16_t>(vertices > INT16_MAX ? INT16_MAX : vertices),
                             static_cast<int16_t>(faces > INT16_MAX ? INT16_MAX : faces));
    if (m_hump && gPlayerTable[0]) {
        m_hump->SetTeamColors(gPlayerTable[0]->m_artColours);
        m_hump->SetTeamColorOffset(SideShadingOffset(0));
    }
}

MoleTorpedo::~MoleTorpedo() {
    delete m_hump;
}

BasicObject* CopyMoleTorpedo(const BasicObject* prototype) {
    return new MoleTorpedo(static_cast<const MoleTorpedo*>(prototype));
}

// Summed in 64 bits so that a late launch tick plus a long life cannot overflow.
int64_t MoleTorpedo::EndTick() const {
    return static_cast<int64_t>(m_launchTick) + m_life;
}

// The stored id must still match the object's own, so a pointer whose object has since taken
// another id is refused. Flying objects and those of the mine's own side are refused too.
bool MoleTorpedo::TargetHolds(const BasicObject* target, int32_t id) const {
    return target && id != 0 && target->m_id == id && target->Side() != Side() &&
           !(target->m_flags & kFlagFlying);
}

// The target is chosen before the life is set, since having one doubles the life, and the start
// height is corrected before the base launch receives the position.
void MoleTorpedo::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                                  WeaponSpec* spec, BasicObject* owner) {
    if (m_hump) m_hump->SetGeometry(MoleMineHumpMesh());
    m_target = nullptr;
    m_targetId = 0;
    if (const auto* unit = dynamic_cast<const AI*>(owner)) {
        BasicObject* t = unit->m_target;
        // The side is taken from the id argument because the base launch, which is handed that id,
        // comes only later.
        if (t && t->m_id == unit->m_targetId && t->Side() != (id & kIdSideMask) &&
            !(t->m_flags & kFlagFlying)) {
            m_target = t;
            m_targetId = t->m_id;
        }
    }
    m_fromWraith = owner && owner->m_kind == kKindWraith ? 1 : 0;
    float at[3] = {point[0], point[1], point[2]};
    if (m_fromWraith) {
        if (m_hump) m_hump->SetMaterial(GetTerrainTile(at[0], at[2]));
        at[1] = GetTerrainHeight(at[0], at[2]) + kGroundClearance;
    }
    m_spin = 0;
    // The body starts its radius plus the clearance below its resting height, while the hump
    // starts at full height; Advance brings both values to 0.
    m_riseOffset = m_fromWraith ? -(m_radius + kGroundClearance) : 0.0f;
    m_humpHeight = m_fromWraith ? HumpRadius() : 0.0f;
    Shot::LaunchFromMount(id, at, yaw, pitch, roll, spec, owner);
    gSoundManager.Play(kSoundMoleMine, SoundDistanceSq(m_position), 1.0f, 0.0f, kSoundPlayLoop, 1);
    // Read straight after Play, while it still names this sound's channel; the volume updates and
    // Remove need it.
    m_soundChannel = gSoundManager.m_lastChannel;
    m_dropped = owner && owner->m_kind == kKindAav ? 1 : 0;
    m_life = m_target ? 2 * Life() : Life();
    // The sharpest turn in one tick: a speed of 50 gives 50 x 2048 x 0.000159155 = 16.3, cut to 16
    // of 2048 steps.
    m_turnLimit = static_cast<int16_t>(Speed() * 2048.0f * kTurnPerSpeed);
}

int32_t MoleTorpedo::IsExpired() {
    return EndTick() < gCurrentTick ? 1 : 0;
}

// Reports a hit on hard cells that are not also wet, and at the end of the mine's life. Launched
// at tick 100 with a life of 50, it reports a hit from tick 150, one tick before IsExpired turns
// true. The normal is straight up in either case.
int32_t MoleTorpedo::HitTerrain(float* normal) {
    normal[0] = 0.0f;
    normal[1] = 1.0f;
    normal[2] = 0.0f;
    const uint8_t cell = CellTypeAt(m_position[0], m_position[2]);
    if ((cell & kHardCell) && !(cell & kWetCell)) return 1;
    return EndTick() - 1 < gCurrentTick ? 1 : 0;
}

void MoleTorpedo::Remove() {
    gSoundManager.Stop(kSoundMoleMine, m_soundChannel);
    if (m_hump) m_hump->Clear();
    m_life = 0;
    Shot::Remove();
}

void MoleTorpedo::TakeHit(BasicObject* other, float, float, float, const float* contact) {
    if (m_hitPoints <= 0 || !other) return;
    const float* at = contact ? contact : m_position;
    if (other->m_flags & kFlagWeaponShot) {
        // Only another Wraith's shot sets the mine off; every other shot bursts on it harmlessly.
        const BasicObject* shooter = static_cast<const Shot*>(other)->m_owner;
        // The launcher is recognised by pointer and id together, so its own shots do not set the
        // mine off.
        const bool mineOwner = shooter && shooter == m_owner && m_owner->m_id == m_ownerId;
        if (!shooter || shooter->m_kind != kKindWraith || mineOwner) return;
        SpawnImpactSpray(this, 15, 0.0f, 20.0f, 0.0f);
        Impact(at, other, 0);
        Remove();
        return;
    }
    if (!(other->m_flags & kBodyHits)) return;
    SpawnImpactSpray(this, 15, 0.0f, 20.0f, 0.0f);
    Impact(at, other, 0);
    // A mine whose blast killed what it ran into runs on.
    if (other->m_hitPoints > 0) Remove();
}

// Steers rather than just falling. A lost target is replaced by the one the owning human side has
// selected, if that still qualifies; the heading then turns toward it by no more than the turn
// limit.
void MoleTorpedo::ApplyGravity() {
    if (m_target && m_target->m_id != m_targetId) {
        m_target = nullptr;
        m_targetId = 0;
    }
    if (!m_target) {
        Player* owner = Side() < kHumanSides ? SideOfId(m_id) : nullptr;
        const HumanSideState* side = owner ? owner->Human() : nullptr;
        if (side && TargetHolds(side->m_target, side->m_targetId)) {
            m_target = side->m_target;
            m_targetId = side->m_targetId;
        } else {
            m_target = nullptr;
            m_targetId = 0;
        }
    }
    float vx = m_velocity[0], vz = m_velocity[2];
    float d[3] = {0.0f, 0.0f, 0.0f};
    if (m_target) {
        float aim[3];
        m_target->GetPosition(aim, m_position);
        for (int i = 0; i < 3; ++i) d[i] = aim[i] - m_position[i];
    }
    const float h = std::sqrt(vx * vx + vz * vz);
    const float reach = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (m_target && h != 0.0f && reach != 0.0f) {
        const float c = ClampArcSinArgument((d[0] * vx + d[2] * vz) / (reach * h));
        // 512 minus the arcsine is the arccosine: a target dead ahead (c = 1) gives 0, one abeam
        // (c = 0) 512, one behind (c = -1) 1024.
        const int32_t angle = 512 - ArcSinAngle(c);
        int32_t t = angle < m_turnLimit ? angle : m_turnLimit;
        // The cross product picks the side to turn to. Heading along +z with the target toward +x
        // it is positive, and a positive t adds to vx.
        if (d[0] * vz - d[2] * vx < 0.0f) t = -t;
        const float cs = CosOf(t), sn = SinOf(t);
        const float turnedX = vx * cs + vz * sn;
        const float turnedZ = vz * cs - vx * sn;
        vx = turnedX;
        vz = turnedZ;
    } else {
        return; // nothing to steer by: it goes on as it goes (a dropped mine stays aloft)
    }
    if (m_dropped) {
        m_velocity[0] = vx;
        m_velocity[2] = vz;
        // From level flight the fall reaches its limit of -150 after 75 ticks.
        m_velocity[1] = m_velocity[1] - kFallStep > kFallMost ? m_velocity[1] - kFallStep : kFallMost;
        return;
    }
    // Rising ground ahead slows it.
    const float g =
        GetTerrainHeight(m_position[0] + vx, m_position[2] + vz) - m_position[1] + kGroundClearance;
    const float length = std::sqrt(vx * vx + vz * vz + g * g);
    if (length == 0.0f) return;
    // With a speed of 40, a horizontal length of 40 and a rise of 30, the length is 50 and f is
    // 0.8, so it covers 32. A drop slows it as much, g being squared. The vertical velocity is
    // left alone because Advance sets the height from the terrain.
    const float f = Speed() / length;
    m_velocity[0] = f * vx;
    m_velocity[2] = f * vz;
}

void MoleTorpedo::Advance() {
    m_position[0] += m_velocity[0];
    m_position[2] += m_velocity[2];
    const float ground = GetTerrainHeight(m_position[0], m_position[2]) + kGroundClearance;
    if (m_dropped) {
        // Landing is tested before this tick's fall is added; within 100 units of its resting
        // height the mine snaps to the ground and follows it from then on.
        if (m_position[1] - ground < kLandingHeight) {
            SpawnImpactSpray(this, 30, -0.2f * m_velocity[0], -0.5f * m_velocity[1], -0.2f * m_velocity[2]);
            m_position[1] = ground;
            m_velocity[1] = 0.0f;
            m_dropped = 0;
        } else {
            m_position[1] += m_velocity[1];
        }
    } else {
        m_position[1] = ground;
    }
    const bool still = m_velocity[0] == 0.0f && m_velocity[2] == 0.0f;
    m_yaw = static_cast<int16_t>(still ? 0 : HeadingFromVector(m_velocity[0], m_velocity[2]) & 0x7ff);
    m_spin = static_cast<int16_t>((m_spin + kSpinStep) & 0x7ff);
    if (m_fromWraith) {
        // An offset of -60 shrinks by 2 a tick and is gone after 30.
        m_riseOffset = Toward0(m_riseOffset, (m_radius + kGroundClearance) * (1.0f / kRiseTicks));
        m_humpHeight = Toward0(m_humpHeight, kHumpSinkShare * HumpRadius());
    }
    float n[3];
    GetTerrainNormal(n, m_position[0], m_position[2]);
    int32_t roll = 0, pitch = 0;
    GroundTiltAngles(n, m_yaw, &roll, &pitch);
    m_roll = static_cast<int16_t>(roll);
    m_pitch = static_cast<int16_t>(pitch);
    // Both updates come last because they depend on the position and angles set above.
    UpdateOrientation();
    UpdateCollisionShape();
}

void MoleTorpedo::HandleUniverseTick() {
    Move();
    // Move can end the mine, and a dead one must not sound or throw earth.
    if (m_hitPoints <= 0) return;
    if (gSoundManager.m_enabled && gCurrentTick % kVolumeEvery == 0 &&
        gSoundManager.IsPlaying(kSoundMoleMine, m_soundChannel))
        gSoundManager.SetVolumeAt(kSoundMoleMine, SoundDistanceSq(m_position), m_soundChannel);
    if (m_dropped) return;
    if (m_hump) m_hump->SetMaterial(GetTerrainTile(m_position[0], m_position[2]));
    // Launched at tick 100, a Wraith's mine first throws earth at tick 126.
    if (m_fromWraith && gCurrentTick <= static_cast<int64_t>(m_launchTick) + kQuietTicks) return;
    // Truncation gives 0 for a draw below one sixth.
    if (static_cast<int32_t>(NextRandomValue() * static_cast<float>(kEarthChance)) == 0)
        SpawnImpactSpray(this, 6, -0.5f * m_velocity[0], 0.0f, -0.5f * m_velocity[2]);
    // Tested on the global tick, so all mines leave their trails on the same ticks.
    if (gCurrentTick % kTrailEvery == 0) {
        const float v[3] = {-0.5f * m_velocity[0], 5.0f, -0.5f * m_velocity[2]};
        const SprayParams trail = EffectsEnvironment() == kSnowEnvironment ? Trail(47, 10) : Trail(31, 0);
        SpawnParticleSpray(m_position, v, 2.0f * m_radius, &trail, m_yaw, m_pitch, 0);
    }
}

// In a network game the pose is carried ahead by the lag: 3 ticks of lag draw the mine three
// velocity steps further on. Only the drawn values change, never the simulated position.
void MoleTorpedo::Draw() {
    SnapDrawnPose();
    if (gNetworkGame) {
        const int32_t lag =
            gFrameTick - static_cast<int32_t>(static_cast<float>(gAllowedTick) + gTickLagSmoothed);
        const float l = static_cast<float>(lag);
        m_drawnPosition[0] = m_position[0] + m_velocity[0] * l;
        m_drawnPosition[2] = m_position[2] + m_velocity[2] * l;
        float y = GetTerrainHeight(m_drawnPosition[0], m_drawnPosition[2]) + kGroundClearance;
        // A falling mine is drawn at its predicted height, but not below its resting height on the
        // ground.
        if (m_dropped && m_position[1] + m_velocity[1] * l > y) y = m_position[1] + m_velocity[1] * l;
        m_drawnPosition[1] = y;
        m_drawnPitch = static_cast<int16_t>((m_drawnPitch + kSpinStep * lag) & 0x7ff);
    }
    UpdateModelMatrix();
    const uint8_t cell = CellTypeAt(m_drawnPosition[0], m_drawnPosition[2]);
    if (cell & kWetCell) return;
    if (m_hump && !m_dropped && m_humpHeight != 0.0f) m_hump->Draw();
    if (m_art) m_art->Draw();
}

void MoleTorpedo::UpdateModelMatrix() {
    if (m_hump && m_humpHeight != 0.0f) {
        // At full height the hump's centre lies at ground level, one clearance below the mine's
        // position; as the height shrinks to 0 it sinks by one radius.
        const float at[3] = {m_drawnPosition[0],
                             m_drawnPosition[1] + m_humpHeight - HumpRadius() - kGroundClearance,
                             m_drawnPosition[2]};
        MakePoseMatrix(&m_hump->m_modelMatrix, m_drawnYaw, 2048 - m_spin, m_drawnRoll, at);
    }
    if (!m_art) return;
    const float at[3] = {m_drawnPosition[0], m_drawnPosition[1] + m_riseOffset, m_drawnPosition[2]};
    Matrix34 pose;
    MakePoseMatrix(&pose, m_drawnYaw, m_drawnPitch, m_drawnRoll, at);
    const float c = CosOf(m_spin), s = SinOf(m_spin);
    // A turn about the body's own long axis x, kept apart from the pose so that the spin does not
    // disturb the tilt to the slope.
    const Matrix34 spin = {{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}}};
    MultiplyMatrix34(&m_art->m_modelMatrix, &pose, &spin);
}
