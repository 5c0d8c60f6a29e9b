/*
 * Carries a piece of wreckage from launch through flight, landing and burning to its end. Start
 * supplies the mesh and SetScale its size; both belong before Launch, which derives the tumbling
 * from the radius. SetSource belongs after Launch, which clears the fragment source. From then on
 * the tick handler reads the wreck flags to decide on blasts, fire, smoke, movement and expiry,
 * while OnTerrainHit clears the airborne flag that keeps the piece moving. Die produces the
 * effects of destruction, and Remove then stops the fires and sound and resets the piece.
 */
#include "objects/WreckDebris.h"

#include <cmath>

#include "audio/SoundEntry.h"
#include "audio/SoundManager.h"
#include "frame/GameHeap.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/FireEffect.h"
#include "objects/SmokePuff.h"
#include "objects/Upgrade.h"
#include "render/DepthGrid.h"
#include "render/ModelMesh.h"
#include "render/OtfModelArt.h"
#include "render/PockMarks.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/HumanSideState.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

constexpr int32_t kReportPause = 288;
constexpr int32_t kFragileHitPoints = 10;
constexpr int32_t kHitPoints = 40;
constexpr float kSinkShare = 0.33f; // of the radius: how deep a piece goes before it rests
constexpr float kSteepGround = 0.85f;
constexpr float kWhineHeight = 3000.0f;
constexpr int32_t kSmokeChance = 6;
constexpr int32_t kSmallBlastChance = 10;

const float kZero[3] = {0.0f, 0.0f, 0.0f};

float Clamp(float v, float low, float high) {
    return v < low ? low : (v > high ? high : v);
}

// 14.4 x n / r^2 whole, within the spin's range (a piece of no size would divide by zero).
int32_t SpinFor(float n, float radius) {
    const float spin = 14.4f * n / (radius * radius);
    // Written as a negated test so that infinity and NaN also end at the limit instead of reaching
    // the integer cast.
    if (!(spin < 32767.0f)) return 32767;
    return static_cast<int32_t>(spin);
}

// One of the three spins from two bits of w: (1, 1) none, (1, 0) `lone`, (0, 1) +b, (0, 0) -b.
int32_t SpinFromBits(int32_t w, int32_t shift, int32_t lone, int32_t b) {
    const int32_t first = (w >> shift) & 1, second = (w >> (shift + 1)) & 1;
    if (first && second) return 0;
    if (first) return lone;
    return second ? b : -b;
}

uint8_t CellFlagsAt(const float* p) {
    // Without terrain or outside the world the answer is 0, which callers read as dry ground.
    if (!gTerrainCells || !IsWorldPoint(p[0], p[2])) return 0;
    return TerrainCellAt(static_cast<int32_t>(p[0]) >> kCellShift, static_cast<int32_t>(p[2]) >> kCellShift)
        .flags;
}

void Stop(FireEffect*& fire, int32_t& id) {
    // The pointer alone does not prove that the fire is still this piece's, as effects come from a
    // bank and can be handed out again. The id must match and the fire must be alive before it is
    // stopped; the slot is cleared either way.
    if (fire && fire->m_id == id && fire->m_hitPoints > 0) fire->Stop();
    fire = nullptr;
    id = 0;
}

void MakeScaledPose(Matrix34* out, int32_t yaw, int32_t pitch, int32_t roll, const float* position,
                    float scale) {
    MakePoseMatrix(out, yaw, pitch, roll, position);
    if (scale == 1.0f) return;
    // Scales the three rotation columns and leaves the fourth, the translation, alone, so the
    // piece grows about its own position.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out->m[r][c] *= scale;
}

} // namespace

WreckDebris::WreckDebris(int16_t sizeClass)
    : Projectile(nullptr, 1.0f, nullptr, 0,
                 new OtfModelArt(static_cast<int16_t>(kWreckClassVertices[sizeClass]),
                                 static_cast<int16_t>(kWreckClassFaces[sizeClass]))) {
    m_kind = kKindWreckPiece;
    m_flags |= kFlagNeverTarget;
}

WreckDebris::WreckDebris(const WreckDebris* prototype) : Projectile(prototype) {
    m_flags |= kFlagNeverTarget;
    // Room for the centres of kSpheres spheres, three floats apiece: 60 floats in both buffers.
    // Start copes with a failed allocation.
    m_worldSpheres = static_cast<float*>(GameAlloc(3 * kSpheres * sizeof(float)));
    m_drawnSpheres = static_cast<float*>(GameAlloc(3 * kSpheres * sizeof(float)));
}

const ModelMesh* WreckDebris::Mesh() const {
    return m_art ? static_cast<const OtfModelArt*>(m_art)->m_mesh : nullptr;
}

void WreckDebris::Start(const ModelMesh* mesh, CollisionSphere* spheres, int32_t sphereCount) {
    auto* art = static_cast<OtfModelArt*>(m_art);
    // A refused mesh leaves the radius, spheres and extents as they were.
    if (!mesh || !art || !art->SetGeometry(mesh)) return;
    // Without room for the world centres the piece keeps to its bounding sphere.
    const bool room = m_worldSpheres && m_drawnSpheres;
    m_spheres = room ? spheres : nullptr;
    // Capped at kSpheres because the centre buffers hold no more.
    m_sphereCount =
        static_cast<int16_t>(room && spheres ? (sphereCount < kSpheres ? sphereCount : kSpheres) : 0);
    m_radius = kCollisionRadiusScale * mesh->m_radius;
    // Despite its name, m_halfExtents receives the centre of the mesh's box here.
    mesh->GetBoxCentre(m_halfExtents);
}

void WreckDebris::SetScale(float size) {
    const ModelMesh* mesh = Mesh();
    float centre[3] = {0.0f, 0.0f, 0.0f};
    if (mesh) mesh->GetBoxCentre(centre);
    const float meshRadius = mesh ? mesh->m_radius : 0.0f;
    if (size == 0.0f || meshRadius <= 0.0f) {
        m_scale = 1.0f;
        if (meshRadius > 0.0f) m_radius = kCollisionRadiusScale * meshRadius;
        // The centre is read afresh from the mesh in both branches, so repeated calls do not
        // compound the scale.
        for (int i = 0; i < 3; ++i) m_halfExtents[i] = centre[i];
        return;
    }
    m_radius = size;
    m_scale = kCollisionRadiusScale * size / meshRadius;
    for (int i = 0; i < 3; ++i) m_halfExtents[i] = centre[i] * m_scale;
}

void WreckDebris::SetSource(int32_t fragmentCount, const FragmentRecord* fragments, int16_t deathSound,
                            float pushX, float pushY, float pushZ) {
    // A null list forces the count to 0, so Die needs no separate source to know there is nothing
    // to throw.
    m_fragmentCount = fragments ? fragmentCount : 0;
    m_fragments = fragments;
    m_deathSound = deathSound;
    m_fragmentPush[0] = pushX;
    m_fragmentPush[1] = pushY;
    m_fragmentPush[2] = pushZ;
}

void WreckDebris::TakeFires(FireEffect** slots, int32_t* burningCount) {
    for (int32_t i = 0; i < kCarriedFires; ++i) {
        if (!slots[i]) continue;
        // The fire changes hands: its id is noted for the later check in Stop, and the giver's
        // slot is emptied so that two owners do not control one fire.
        m_carriedFires[i] = slots[i];
        m_carriedFireIds[i] = slots[i]->m_id;
        ++m_carriedFireCount;
        slots[i] = nullptr;
        if (burningCount) --*burningCount;
    }
}

float AircraftWhinePitch(float heightAboveGround) {
    // At 1500 units the pitch is 2 * 1500 / 3000 + 1 = 2. A height below the ground gives less
    // than 1 and is raised to 1.
    return Clamp(2.0f * heightAboveGround / kWhineHeight + 1.0f, 1.0f, 3.0f);
}

float WreckDebris::FallPitch() const {
    return AircraftWhinePitch(m_position[1] - GetTerrainHeight(m_position[0], m_position[2]));
}

void WreckDebris::Launch(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                         float vx, float vy, float vz, int32_t bounces, int32_t life, int32_t wreckFlags,
                         int32_t sourceId, int32_t blastDelay) {
    m_bounces = static_cast<int16_t>(bounces);
    m_life = life;
    m_sourceId = sourceId;
    m_wreckFlags = wreckFlags;
    m_blastDelay = blastDelay;
    m_timeStamp = gCurrentTick;
    m_fragmentCount = 0;
    m_fragments = nullptr;
    m_deathSound = -1;
    if (wreckFlags & kWreckFallingAircraft) {
        const int32_t rollSpin = static_cast<int32_t>(2.0f * NextRandomValue()) == 0 ? -2 : 2;
        LaunchWithVelocity(id, position, yaw, pitch, roll, vx, vy, vz, 0, 0, rollSpin);
        gSoundManager.Play(kSoundAircraftDown, SoundDistanceSq(m_position), 1.0f, FallPitch(), kSoundPlayLoop,
                           1);
        // Taken straight after Play, before the loss report can start another sound. Later volume,
        // pitch and stop calls address the whine by this channel.
        m_fallChannel = gSoundManager.m_lastChannel;
        HumanSideState* local = gLocalPlayer ? gLocalPlayer->Human() : nullptr;
        // The report is for the local player's own losses, and is dropped unless more than 288
        // ticks have passed since the last speech. This keeps several losses close together from
        // talking over one another.
        if (local && SideOfId(m_id) == gLocalPlayer &&
            gCurrentTick - local->m_lastSpeechTick > kReportPause) {
            local->m_lastSpeechTick = gCurrentTick;
            local->m_lastSpeech = kSoundLossReport;
            gSoundManager.Play(kSoundLossReport, 0.0f, 1.0f, 0.0f, 0, 0);
        }
    } else {
        // Six random bits, two per spin. At radius 100, a is 57 and b is 230; w = 37 (binary
        // 100101) then gives SpinFromBits results of 57, 230 and 57 in argument order.
        const int32_t w = static_cast<int32_t>(64.0f * NextRandomValue());
        const int32_t a = SpinFor(40000.0f, m_radius);
        const int32_t b = SpinFor(160000.0f, m_radius);
        LaunchWithVelocity(id, position, yaw, pitch, roll, vx, vy, vz, SpinFromBits(w, 0, a, b),
                           SpinFromBits(w, 4, -a, b), SpinFromBits(w, 2, a, b));
    }
    // The draw replaces whatever kWreckNoFire the caller passed, setting or clearing it for the
    // rest of this piece's life.
    if (wreckFlags & kWreckMaybeNoFire) {
        if (static_cast<int32_t>(4.0f * NextRandomValue()) != 0)
            m_wreckFlags |= kWreckNoFire;
        else
            m_wreckFlags &= ~kWreckNoFire;
    }
}

int32_t WreckDebris::GetMaxHitPoints() {
    return (m_wreckFlags & kWreckFragile) ? kFragileHitPoints : kHitPoints;
}

void WreckDebris::WorldVertex(int32_t index, float* out) const {
    const ModelMesh* mesh = Mesh();
    // A missing mesh or an index out of range falls back to the piece's position, so callers get a
    // usable point even from an empty mesh.
    if (!mesh || index < 0 || index >= mesh->m_vertexCount) {
        for (int i = 0; i < 3; ++i) out[i] = m_position[i];
        return;
    }
    const float* v = mesh->m_vertices + 3 * index;
    const Matrix34& m = m_orientation;
    for (int r = 0; r < 3; ++r) out[r] = m.m[r][0] * v[0] + m.m[r][1] * v[1] + m.m[r][2] * v[2] + m.m[r][3];
}

void WreckDebris::HandleUniverseTick() {
    const bool seen = IsSeenByAnyPlayer(this) != 0;
    const bool airborne = (m_wreckFlags & kWreckAirborne) != 0;
    // A piece lying where nobody sees it goes without a sound.
    if (!airborne && !seen) {
        Remove();
        return;
    }
    if (m_wreckFlags & kWreckDelayedBlast) {
        // While the delay runs, the branch below is not reached, so the life cannot expire. A
        // stamp of 100 with a delay of 50 fires at tick 150; the stamp then restarts, and a life
        // of 200 ends at tick 350 unless it counts from landing.
        if (gCurrentTick >= m_timeStamp + m_blastDelay) {
            m_wreckFlags |= kWreckAirborne;
            m_wreckFlags &= ~(kWreckDelayedBlast | kWreckSmallBlasts);
            m_timeStamp = gCurrentTick;
            gSoundManager.Play(kSoundDeathOdd, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
            Explode(0, 0, kSoundBoom2);
        }
    } else if (!(m_wreckFlags & kWreckTimeless) &&
               !((m_wreckFlags & kWreckAirborne) && (m_wreckFlags & kWreckLifeFromLanding)) &&
               gCurrentTick >= m_timeStamp + m_life) {
        Die(nullptr);
        Remove();
        return;
    }
    if ((m_wreckFlags & kWreckSmallBlasts) && seen) SmallBlast();
    // Tried again on later ticks, because StartOwnFire can come back without a fire when the piece
    // is unseen or the bank has none.
    if (!(m_wreckFlags & (kWreckAirborne | kWreckNoFire | kWreckDelayedBlast)) && !m_ownFire) StartOwnFire();
    if (!(m_wreckFlags & kWreckNoSmoke) && seen) Smoke();
    // The whine follows the falling piece every fourth tick, and stops being adjusted once the
    // channel no longer plays it.
    if ((m_wreckFlags & kWreckFallingAircraft) && gSoundManager.m_enabled && (gCurrentTick & 3) == 0 &&
        gSoundManager.IsPlaying(kSoundAircraftDown, m_fallChannel)) {
        if (const SoundEntry* entry = gSoundManager.Entry(kSoundAircraftDown))
            gSoundManager.SetVolume(kSoundAircraftDown, entry->Attenuation(SoundDistanceSq(m_position)),
                                    m_fallChannel);
        gSoundManager.SetPitch(kSoundAircraftDown, FallPitch(), m_fallChannel);
    }
    // The flags are read again instead of using the local taken at the top, so a piece just thrown
    // up by its delayed blast moves in the same tick.
    if (m_wreckFlags & kWreckAirborne) Projectile::Move();
}

// A small explosion at a vertex of the surface; its sound by the vertex number's two low bits.
void WreckDebris::SmallBlast() {
    if (static_cast<int32_t>(kSmallBlastChance * NextRandomValue()) != 0) return;
    auto* blast = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    const ModelMesh* mesh = Mesh();
    const int32_t count = mesh ? mesh->m_vertexCount : 0;
    // With no vertices the index is 0 and WorldVertex answers with the piece's position.
    const int32_t index = static_cast<int32_t>(static_cast<float>(count) * NextRandomValue());
    float point[3];
    WorldVertex(index, point);
    const int32_t kSounds[4] = {kSoundBoom2, kSoundBoom1, kSoundSizzle, kSoundBoom2};
    gSoundManager.Play(kSounds[index & 3], SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    const int32_t q = static_cast<int32_t>(m_radius);
    // Between a quarter of the radius and the whole of it: for radius 100 and a random value of
    // 0.5, 25 + 37 = 62.
    const int32_t s = q / 4 + static_cast<int32_t>(static_cast<float>(q - q / 4) * NextRandomValue());
    if (!blast) return;
    // The explosion needs a player for its id and its owner; without one it goes back to the bank
    // rather than being lost.
    if (!gCurrentPlayer) {
        ObjectBank::Return(blast);
        return;
    }
    const float size = static_cast<float>(s);
    blast->Detonate(gCurrentPlayer->NewObjectId(), point,
                    {.sourceKind = m_kind, .sizeType = 6, .width = size, .secondSize = size});
    gCurrentPlayer->AddObject(blast);
}

void WreckDebris::Smoke() {
    const ModelMesh* mesh = Mesh();
    const int32_t count = mesh ? mesh->m_vertexCount : 0;
    if (count <= 0) return;
    // The id fixes the vertex, so a piece smokes from the same place throughout while different
    // pieces vary. Id 6720 gives n = 105; with 20 vertices that is vertex 5, and as 105 is odd,
    // vertex 8 smokes too.
    const int32_t n = m_id >> 6;
    const int32_t first = n % count;
    float point[3];
    WorldVertex(first, point);
    SpawnSmokePuff(point, kSmokeChance, &kWreckSmoke);
    if (n & 1) {
        WorldVertex((first + 3) % count, point);
        SpawnSmokePuff(point, kSmokeChance, &kWreckSmoke);
    }
}

void WreckDebris::StartOwnFire() {
    if (!IsSeenByAnyPlayer(this)) return;
    Player* side = SideOfId(m_id);
    auto* fire = static_cast<FireEffect*>(ObjectBank::Take(kKindFire, 0));
    if (!fire) return;
    if (!side) {
        ObjectBank::Return(fire);
        return;
    }
    const ModelMesh* mesh = Mesh();
    const float top = mesh ? mesh->m_top : 0.0f;
    // For a piece at height 200 with a mesh top of 50 and radius 100, the fire starts at 200 + 50
    // - 60 = 190, sunk somewhat into the wreck.
    const float at[3] = {m_position[0], m_position[1] + top - 0.6f * m_radius, m_position[2]};
    fire->Start(side->NewObjectId(), at, 0.5f * m_radius, 0.8f * m_radius, -1);
    side->AddObject(fire);
    m_ownFire = fire;
    m_ownFireId = fire->m_id;
}

void WreckDebris::ApplyGravity() {
    if (!(m_wreckFlags & kWreckFallingAircraft)) {
        m_velocity[1] -= 4.0f;
        return;
    }
    m_velocity[1] -= 0.5f;
    // Adds half a unit of horizontal speed along the present heading: a velocity of (3, 4) has h =
    // 5 and becomes (3.3, 4.4), a speed of 5.5. With no horizontal speed there is no heading, and
    // the test avoids dividing by zero.
    const float h = SqrtFloat(m_velocity[0] * m_velocity[0] + m_velocity[2] * m_velocity[2]);
    if (h != 0.0f) {
        m_velocity[0] += 0.5f * m_velocity[0] / h;
        m_velocity[2] += 0.5f * m_velocity[2] / h;
    }
    // The pitch spin grows away from zero on even ticks. A spin of 0, as an aircraft is launched
    // with, takes the negative side.
    if (!(gCurrentTick & 1))
        m_pitchSpin = static_cast<int16_t>(m_pitchSpin > 0 ? m_pitchSpin + 1 : m_pitchSpin - 1);
}

void WreckDebris::StopFallSound() {
    if (!(m_wreckFlags & kWreckFallingAircraft)) return;
    // Checked first because the whine may already have ended; landing and removal both come
    // through here.
    if (gSoundManager.IsPlaying(kSoundAircraftDown, m_fallChannel))
        gSoundManager.Stop(kSoundAircraftDown, m_fallChannel);
}

void WreckDebris::OnTerrainHit(const float*) {
    StopFallSound();
    // A rising piece is left alone, so one that has just bounced does not spend another bounce on
    // the same contact.
    if (!(m_velocity[1] < 0.0f)) return;
    const uint8_t cell = CellFlagsAt(m_position);
    if (!(cell & kTerrainLiquid) && m_bounces > 0) {
        --m_bounces;
        // Keeps a quarter of the vertical speed, turned upwards: -40 becomes 10. The sideways
        // changes are whole numbers around zero, so bounces do not follow a straight line. Liquid
        // gives no bounce.
        m_velocity[1] *= -0.25f;
        m_velocity[0] += static_cast<float>(static_cast<int32_t>(10.0f * NextRandomValue()) - 5);
        m_velocity[2] += static_cast<float>(static_cast<int32_t>(10.0f * NextRandomValue()) - 5);
        return;
    }
    const float ground = GetTerrainHeight(m_position[0], m_position[2]);
    const float sink = kSinkShare * m_radius;
    // The piece goes on sinking over later calls until its centre is low enough: with ground at
    // 100 and radius 60, at or below 119.8.
    if (m_position[1] > ground + sink) return;
    if (!(m_wreckFlags & kWreckSplashed)) {
        // Marked even on dry ground, so the splash is considered once while the piece may still
        // need several calls to reach its resting depth.
        m_wreckFlags |= kWreckSplashed;
        if (cell & kTerrainLiquid) SpawnImpactSplash(cell, this);
    }
    if (m_position[1] > ground + GetGroundDepth(m_position[0], m_position[2]) + sink) return;
    // From here the tick handler no longer calls Move. The velocity and spins are cleared as well,
    // since Die and Draw use them for airborne pieces.
    m_wreckFlags &= ~kWreckAirborne;
    for (float& v : m_velocity) v = 0.0f;
    m_yawSpin = m_pitchSpin = m_rollSpin = 0;
    if (m_wreckFlags & kWreckLifeFromLanding) m_timeStamp = gCurrentTick;
    if (!(cell & kTerrainLiquidA) && !(m_wreckFlags & kWreckNoFire)) StartOwnFire();
    float normal[3];
    GetTerrainNormal(normal, m_position[0], m_position[2]);
    // On steep ground the life is cut to one tick, so a piece that can expire goes at the next
    // check instead of resting on the slope.
    if (normal[1] < kSteepGround) m_life = 1;
}

void WreckDebris::TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) {
    if (m_hitPoints <= 0) return;
    // A null hitter does not count as ground contact, so it cannot destroy an airborne or fragile
    // piece by this route.
    const bool fromGround = hitter && !(hitter->m_flags & kFlagSecondLayer);
    if ((m_wreckFlags & (kWreckAirborne | kWreckFragile)) && fromGround) {
        // Die comes before Remove because it needs the flags, mesh, position and velocity that
        // Remove clears.
        Die(hitter);
        Remove();
        return;
    }
    // Tested ahead of the hardened flag, so a falling upgrade destroys even a hardened piece.
    if (hitter && IsFallingUpgrade(hitter)) {
        Die(hitter);
        Remove();
        return;
    }
    if (m_wreckFlags & (kWreckAirborne | kWreckHardened)) return;
    BasicObject::TakeHit(hitter, vx, vy, vz, contact);
}

void WreckDebris::Die(BasicObject*) {
    const bool airborne = (m_wreckFlags & kWreckAirborne) != 0;
    if (m_wreckFlags & kWreckExplodes) {
        Explode(6, 1, (m_wreckFlags & kWreckSilentDeath) ? -1 : kSoundBoom2);
        const float still[3] = {0.0f, 30.0f, 0.0f};
        // Airborne debris inherits the piece's motion; a piece at rest throws its debris upwards
        // at 30 instead.
        const float* push = airborne ? m_velocity : still;
        SpawnDebris(Mesh(), &m_orientation, push[0], push[1], push[2], 5, -1);
    }
    if (m_fragments && m_fragmentCount > 0) {
        // The flight velocity is added to the stored push: a push of (0, 15, 0) and a velocity of
        // (10, -20, 0) give (10, -5, 0). At rest the stored push is used unchanged.
        const float* extra = airborne ? m_velocity : kZero;
        SpawnFragments(m_fragmentCount, m_fragments, m_fragmentPush[0] + extra[0],
                       m_fragmentPush[1] + extra[1], m_fragmentPush[2] + extra[2]);
        if (m_deathSound != -1)
            gSoundManager.Play(m_deathSound, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    }
    if ((m_wreckFlags & kWreckCrater) && !airborne) AddPockMark(m_position[0], m_position[2], 1024);
}

void WreckDebris::Remove() {
    // Must come first, as it needs the falling-aircraft flag and the channel that are reset below.
    StopFallSound();
    m_bounces = 0;
    m_timeStamp = m_life = m_sourceId = 0;
    if (m_art) static_cast<OtfModelArt*>(m_art)->Clear();
    m_sphereCount = 0;
    // Dropped without freeing, because the spheres are shared with the mesh's owner. The piece's
    // own centre buffers stay for its next use.
    m_spheres = nullptr;
    m_radius = 1.0f;
    m_wreckFlags = 0;
    for (float& e : m_halfExtents) e = 0.0f;
    m_scale = 1.0f;
    Stop(m_ownFire, m_ownFireId);
    for (int32_t i = 0; i < kCarriedFires; ++i) Stop(m_carriedFires[i], m_carriedFireIds[i]);
    m_carriedFireCount = 0;
    m_fragmentCount = 0;
    m_fragments = nullptr;
    m_fallChannel = -1;
    Mover::Remove();
}

// A piece that lies still is turned once and then left alone.
void WreckDebris::UpdateOrientation() {
    if (m_flags & kFlagKeepWorldSpheres) return;
    MakeScaledPose(&m_orientation, m_yaw, m_pitch, m_roll, m_position, m_scale);
    // A piece waiting for its delayed blast lies still too, but must not be frozen, as it will
    // move later.
    if (!(m_wreckFlags & (kWreckAirborne | kWreckDelayedBlast))) m_flags |= kFlagKeepWorldSpheres;
}

void WreckDebris::UpdateModelMatrix() {
    if (!m_art || (m_flags & kFlagKeepDrawnSpheres)) return;
    MakeScaledPose(&m_art->m_modelMatrix, m_drawnYaw, m_drawnPitch, m_drawnRoll, m_drawnPosition, m_scale);
    const bool still = !(m_wreckFlags & (kWreckAirborne | kWreckDelayedBlast));
    const bool drawnAsSimulated = m_drawnPosition[0] == m_position[0] &&
                                  m_drawnPosition[1] == m_position[1] &&
                                  m_drawnPosition[2] == m_position[2] && m_drawnYaw == m_yaw &&
                                  m_drawnPitch == m_pitch && m_drawnRoll == m_roll;
    // Frozen once the drawn pose has caught up with the simulated one; doing it sooner would leave
    // the model drawn short of its resting place.
    if (still && drawnAsSimulated) m_flags |= kFlagKeepDrawnSpheres;
}

void WreckDebris::Draw() {
    SnapDrawnPose();
    if (gNetworkGame && (m_wreckFlags & kWreckAirborne)) {
        // Draws the piece ahead by the ticks the display leads the simulation: a lead of 3 at
        // velocity 10 adds 30. The simulated pose is untouched, so the guess does not feed back
        // into the game.
        const int32_t lead = gFrameTick - gAllowedTick;
        for (int i = 0; i < 3; ++i)
            m_drawnPosition[i] = m_position[i] + static_cast<float>(lead) * m_velocity[i];
        // Yaw wraps at 2048 steps: 2040 with a lead of 3 and a spin of 5 gives 2055, which becomes
        // 7.
        m_drawnYaw = static_cast<int16_t>((m_yaw + lead * m_yawSpin) & 0x7ff);
        m_drawnPitch = static_cast<int16_t>(m_pitch + lead * m_pitchSpin);
        m_drawnRoll = static_cast<int16_t>(m_roll + lead * m_rollSpin);
    }
    UpdateModelMatrix();
    UpdateModelSpheres();
    if (m_art) m_art->Draw();
}
