/*
 * Runs the small sprites thrown up at impacts, which fall, bounce and then rest or vanish, and the
 * splashes that take their place over liquid. The environment has to be set before
 * LoadDebrisSequences, which fills one shared array that PickDebrisSequence chooses from.
 * StartWithSequence, StartRandom and Launch all lead to Start; after that HandleUniverseTick moves
 * the chunk each tick until OnTerrainHit picks splash, bounce, rest or removal. Random choices use
 * up values of a shared table, so the number and order of draws matter as much as their results.
 */
#include "objects/DebrisChunk.h"

#include "audio/SoundManager.h"
#include "frame/Display.h"
#include "objects/ParticleSpray.h"
#include "objects/SequenceArt.h"
#include "render/ModelArt.h"
#include "render/Sequence.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

constexpr uint32_t kChunkObjectFlags = 0xc10;
constexpr int32_t kSnowEnvironment = 1;
constexpr int32_t kLavaEnvironment = 4;
constexpr float kRestHeight = 30.0f;
constexpr float kWaterSplashSpeed = 8.0f;
constexpr float kHotSplashSpeed = 11.0f;

int32_t gEnvironment = 0;

// The share of its downward speed a chunk keeps at a bounce, by bits 6 and 7 of its id.
constexpr float kBounceKeep[4] = {0.75f, 0.5f, 1.0f, 0.85f};
// The sideways nudge at a bounce by the tick number's two low bits: x, z.
constexpr float kBounceNudge[4][2] = {{2, -2}, {-2, 2}, {2, 2}, {-2, -2}};

// Gives 0, which callers read as dry ground, when no terrain is loaded or the point is off the
// map. The range test has to come first, because the shifted coordinates index the cell table.
uint8_t CellFlagsAt(float x, float z) {
    if (!gTerrainCells || !IsWorldPoint(x, z)) return 0;
    return TerrainCellAt(static_cast<int32_t>(x) >> kCellShift, static_cast<int32_t>(z) >> kCellShift).flags;
}

// Row -1 means silence, the value Start leaves in m_bounceSound.
void PlayAt(int16_t row, const float* point) {
    if (row != -1) gSoundManager.Play(row, SoundDistanceSq(point), 1.0f, 0.0f, 0, 0);
}

// The splash's spray: gravity, points thrown upward and out.
constexpr SprayParams Splash(uint8_t from, uint8_t to, int16_t ticks) {
    return SprayParams{kSprayGravity, 0.03f, 0.08f, 0.0f, 0.1f, 0.0f, 360.0f,
                       -90.0f,        0.0f,  71,    180,  from, to,   ticks};
}

} // namespace

const SprayParams kWaterSplash = Splash(92, 88, 10);
const SprayParams kLavaSplash = Splash(175, 160, 12);
const SprayParams kMudSplash = Splash(47, 37, 18);

const EffectSequenceSpec kEarthSequenceSpecs[kEarthSequences] = {
    {"ea01", 10, 1, 14, 23.0f, kSequenceLoop},
    {"ea01", 10, 1, 12, 20.0f, kSequenceLoop},
    {"ea01", 10, 1, 10, 17.0f, kSequenceLoop},
};
// This table needs as many rows as the earth one, because either of them fills the same first
// three slots of gDebrisSequences.
const EffectSequenceSpec kSnowSequenceSpecs[kEarthSequences] = {
    {"chnk", 8, 1, 16, 23.0f, kSequenceLoop},
    {"chnk", 8, 1, 12, 20.0f, kSequenceLoop},
    {"chnk", 8, 1, 8, 17.0f, kSequenceLoop},
};
const EffectSequenceSpec kMetalSequenceSpecs[kMetalSequences] = {
    {"ta01", 10, 1, 14, 20.0f, kSequenceLoop},
    {"tb01", 10, 1, 12, 20.0f, kSequenceLoop},
    {"tc01", 10, 1, 10, 20.0f, kSequenceLoop},
};
const EffectSequenceSpec kBodySequenceSpecs[kBodySequences] = {
    {"ma", 9, 1, 10, 50.0f, kSequenceLoop},   {"leg", 8, 1, 9, 50.0f, kSequenceLoop},
    {"head", 8, 1, 10, 20.0f, kSequenceLoop}, {"mb", 10, 1, 12, 50.0f, kSequenceLoop},
    {"chink", 7, 1, 9, 30.0f, kSequenceLoop}, {"chunk", 7, 1, 8, 35.0f, kSequenceLoop},
};
Sequence* gDebrisSequences[kDebrisSequenceCount] = {};

void SetEffectsEnvironment(int32_t environment) {
    gEnvironment = environment;
}

int32_t EffectsEnvironment() {
    return gEnvironment;
}

// The earth or snow choice is made here once, so a later change of environment leaves the loaded
// set as it is, while the lava test in SpawnImpactSplash follows it at once. The offsets give
// earth slots 0 to 2, metal 3 to 5 and bodies 6 to 11, the layout PickDebrisSequence counts on.
void LoadDebrisSequences() {
    Sequence** earth = gDebrisSequences;
    MakeEffectSequences(gEnvironment == kSnowEnvironment ? kSnowSequenceSpecs : kEarthSequenceSpecs,
                        kEarthSequences, earth);
    MakeEffectSequences(kMetalSequenceSpecs, kMetalSequences, earth + kEarthSequences);
    MakeEffectSequences(kBodySequenceSpecs, kBodySequences, earth + kEarthSequences + kMetalSequences);
}

void FreeDebrisSequences() {
    FreeEffectSequences(gDebrisSequences, kDebrisSequenceCount);
}

// The index stays within its group only because a table value is below 1. For type 2 a value of
// 0.5 gives 3 + 3 + 3 = 9, the fourth body sequence. An unknown type uses up no value.
const Sequence* PickDebrisSequence(int32_t type) {
    switch (type) {
    case 0:
        return gDebrisSequences[static_cast<int32_t>(NextRandomValue() * 3.0f)];
    case 1:
        return gDebrisSequences[kEarthSequences + static_cast<int32_t>(NextRandomValue() * 3.0f)];
    case 2:
        return gDebrisSequences[kEarthSequences + kMetalSequences +
                                static_cast<int32_t>(NextRandomValue() * 6.0f)];
    default:
        return nullptr;
    }
}

// A chunk never started carries a radius of 1.
DebrisChunk::DebrisChunk() : Projectile(nullptr, 1.0f, nullptr, 0, new SequenceArt()) {
    m_kind = kKindDebrisChunk;
    m_flags |= kChunkObjectFlags;
}

DebrisChunk::DebrisChunk(const DebrisChunk* prototype) : Projectile(prototype) {
    // The art must point back to this chunk and not to the prototype. Look casts without a check,
    // which holds because the prototype is built with a SequenceArt.
    if (m_art) Look()->m_owner = this;
}

SequenceArt* DebrisChunk::Look() const {
    return static_cast<SequenceArt*>(m_art);
}

// Sets up a fresh or reused chunk for a flight. A width of 0 keeps the sequence's own width;
// another value overrides it. Storing the flags anew also clears kChunkResting from an earlier
// flight, without which a reused chunk would never move.
void DebrisChunk::Start(int32_t id, const float* position, int32_t yaw, const Sequence* sequence, float width,
                        float vx, float vy, float vz, int32_t bounces, int32_t ownerId, int32_t chunkFlags) {
    SequenceArt* art = Look();
    if (art) {
        if (width != 0.0f)
            art->SetSequenceWidth(sequence, width);
        else
            art->SetSequence(sequence);
    }
    // Drawn even when there is no art, so that a start uses up the same number of table values
    // either way.
    const bool mirrored = static_cast<int32_t>(NextRandomValue() * 2.0f) != 0;
    if (art) {
        art->SetKeptFlag(kSpriteMirrored, mirrored);
        art->StartClock();
    }
    m_bounces = bounces;
    m_ownerId = ownerId;
    m_chunkFlags = static_cast<uint8_t>(chunkFlags);
    // Taken after the sequence is set, since a width of 0 is only resolved by the art.
    m_radius = art ? art->Width() / 2 : width / 2;
    for (float& e : m_halfExtents) e = m_radius;
    m_restTick = 0;
    LaunchWithVelocity(id, position, yaw, 0, 0, vx, vy, vz, 0, 0, 0);
    // Silenced at every start, so SetBounceSound has to be called after Start, not before.
    m_bounceSound = -1;
}

void DebrisChunk::StartWithSequence(int32_t id, const float* position, const Sequence* sequence, float width,
                                    float vx, float vy, float vz, int32_t bounces, int32_t ownerId,
                                    int32_t chunkFlags) {
    Start(id, position, 0, sequence, width, vx, vy, vz, bounces, ownerId, chunkFlags);
}

void DebrisChunk::StartRandom(int32_t id, const float* position, int32_t type, float width, float vx,
                              float vy, float vz, int32_t bounces, int32_t ownerId, int32_t chunkFlags) {
    const Sequence* sequence = PickDebrisSequence(type);
    Start(id, position, 0, sequence, width, vx, vy, vz, bounces, ownerId, chunkFlags);
}

void DebrisChunk::Launch(int32_t id, const float* point, int32_t style, int32_t size, float xSpeed,
                         float ySpeed, float zSpeed, int32_t variant, int32_t ownerId, int32_t chunkFlags) {
    // Cleared here, so a SetLife meant for this flight has to follow Launch.
    m_life = 0;
    StartRandom(id, point, style, static_cast<float>(size), xSpeed, ySpeed, zSpeed, variant, ownerId,
                chunkFlags);
}

void DebrisChunk::UpdateOrientation() {
    MakePlacedMatrix(&m_orientation, m_position);
}

void DebrisChunk::UpdateModelMatrix() {
    if (!m_art) return;
    if (m_chunkFlags & kChunkTurns)
        MakePoseMatrix(&m_art->m_modelMatrix, m_drawnYaw, 0, 0, m_drawnPosition);
    else
        MakePlacedMatrix(&m_art->m_modelMatrix, m_drawnPosition);
}

void DebrisChunk::Remove() {
    m_ownerId = 0;
    m_bounces = 0;
    Mover::Remove();
}

void DebrisChunk::TakeHit(BasicObject*, float, float, float, const float*) {
    // One hit of whatever strength ends a chunk; the test keeps an already removed one from being
    // removed again.
    if (m_hitPoints > 0) Remove();
}

void DebrisChunk::HandleUniverseTick() {
    if (m_chunkFlags & kChunkResting) {
        // The comparison is strict: a chunk that came to rest at tick 1000 is removed at tick
        // 1091.
        if (m_restTick + kRestTicks < gCurrentTick) Remove();
        return;
    }
    Move();
}

void DebrisChunk::Move() {
    ApplyGravity();
    Advance();
    if (!IsInsideWorld()) {
        Remove();
        return;
    }
    // The chunk leaves the grid before the landing can change its position, and goes back in once
    // that position is final. One removed by its landing shows zero hit points and must stay out.
    Unregister(this);
    float normal[3];
    if (HitTerrain(normal)) {
        OnTerrainHit(normal);
        if (m_hitPoints == 0) return;
    }
    Register(this);
}

void DebrisChunk::OnTerrainHit(const float*) {
    const uint8_t cell = CellFlagsAt(m_position[0], m_position[2]);
    if (cell & kTerrainLiquid) {
        // The splash comes before the removal because it reads the chunk's position, radius and
        // kind.
        if (m_chunkFlags & kChunkSplashes) SpawnImpactSplash(cell, this);
        Remove();
        return;
    }
    PlayAt(m_bounceSound, m_position);
    if (m_bounces > 0) {
        --m_bounces;
        const float down = m_velocity[1] < 0.0f ? -m_velocity[1] : m_velocity[1];
        // Bounce strength and nudge come from the id and the tick, not from the random table. With
        // id 64 the index is 1, so a chunk falling at 20 rises again at 10; index 2 loses nothing.
        m_velocity[1] = down * kBounceKeep[(m_id >> 6) & 3];
        const float* nudge = kBounceNudge[gCurrentTick & 3];
        m_velocity[0] += nudge[0];
        m_velocity[2] += nudge[1];
        return;
    }
    if (m_chunkFlags & kChunkRests) {
        // From here HandleUniverseTick skips Move, so the chunk stays where Move registers it
        // right after this landing.
        m_chunkFlags |= kChunkResting;
        m_restTick = gCurrentTick;
        m_position[1] = GetTerrainHeight(m_position[0], m_position[2]) + kRestHeight;
        UpdateOrientation();
        return;
    }
    Remove();
}

void DebrisChunk::Draw() {
    SnapDrawnPose();
    if (m_chunkFlags & kChunkResting) {
        // A resting chunk is drawn half its width above the ground, whatever height m_position
        // holds.
        m_drawnPosition[1] = GetTerrainHeight(m_position[0], m_position[2]) + m_radius;
    } else if (gNetworkGame) {
        // In a network game the drawn pose is carried along the velocity by the ticks between the
        // allowed tick and the frame's. With a lead of 2 and an x speed of 5 it is drawn 10
        // further on; m_position itself is untouched.
        const int32_t lead = gFrameTick - gAllowedTick;
        for (int i = 0; i < 3; ++i)
            m_drawnPosition[i] = m_position[i] + static_cast<float>(lead) * m_velocity[i];
        m_drawnYaw = static_cast<int16_t>((m_yaw + lead * m_yawSpin) & 0x7ff);
    }
    UpdateModelMatrix();
    if (m_art) m_art->Draw();
}

void SpawnImpactSpray(BasicObject* source, int32_t maximum, float vx, float vy, float vz) {
    if (!source || !gDebrisOn || !IsSeenByAnyPlayer(source)) return;
    const uint8_t cell = CellFlagsAt(source->m_position[0], source->m_position[2]);
    if (cell & kTerrainLiquid) {
        SpawnImpactSplash(cell, source);
        return;
    }
    Player* side = SideOfId(source->m_id);
    const int32_t count = static_cast<int32_t>(static_cast<float>(maximum) * NextRandomValue());
    const float ground = GetTerrainHeight(source->m_position[0], source->m_position[2]);
    for (int32_t i = 0; i < count; ++i) {
        // The seven draws below are made before the chunk and the side are tested, so a failed
        // take or a source without a side uses up the same seven values. Widths run from 20 to 59,
        // sideways speeds from -11 to 11 and upward speeds from 10 to 51, before the caller's
        // velocity is added.
        auto* chunk = static_cast<DebrisChunk*>(ObjectBank::Take(kKindDebrisChunk, 0));
        const float width = static_cast<float>(static_cast<int32_t>(NextRandomValue() * 40.0f) + 20);
        float xs = static_cast<float>(static_cast<int32_t>(NextRandomValue() * 12.0f));
        const float ys = static_cast<float>(static_cast<int32_t>(NextRandomValue() * 42.0f) + 10);
        float zs = static_cast<float>(static_cast<int32_t>(NextRandomValue() * 12.0f));
        if (static_cast<int32_t>(NextRandomValue() * 2.0f) != 0) xs = -xs;
        if (static_cast<int32_t>(NextRandomValue() * 2.0f) != 0) zs = -zs;
        const Sequence* sequence = PickDebrisSequence(0);
        if (!chunk) continue;
        if (!side) {
            ObjectBank::Return(chunk);
            continue;
        }
        // Lifted by the size the chunk had on its last flight (a fresh one's radius is 1).
        const float at[3] = {source->m_position[0], ground + 2 * chunk->m_radius, source->m_position[2]};
        // The bounce count cycles through 2, 3 and 4 with the loop index, without a table value.
        chunk->Start(side->NewObjectId(), at, 0, sequence, width, xs + vx, ys + vy, zs + vz, i % 3 + 2,
                     source->m_id, 0);
        side->AddObject(chunk);
    }
}

void SpawnImpactSplash(int32_t cellFlags, BasicObject* object) {
    if (!object || !gDebrisOn || !IsSeenByAnyPlayer(object)) return;
    const SprayParams* set = &kMudSplash;
    float speed = kHotSplashSpeed;
    int16_t sound = kSoundSizzle;
    // Liquid A is water whatever the environment. Other liquid is lava on a lava level and mud
    // elsewhere, and both keep the faster spray and the sizzle set above. A laser shot sizzles
    // even in water.
    if (cellFlags & kTerrainLiquidA) {
        set = &kWaterSplash;
        speed = kWaterSplashSpeed;
        sound = object->m_kind == kKindLaserShot ? kSoundSizzle : kSoundSplash;
    } else if (gEnvironment == kLavaEnvironment) {
        set = &kLavaSplash;
    }
    const float at[3] = {object->m_position[0],
                         GetTerrainHeight(object->m_position[0], object->m_position[2]),
                         object->m_position[2]};
    const float velocity[3] = {0.0f, speed, 0.0f};
    const int32_t yaw = static_cast<int32_t>(NextRandomValue() * 2048.0f);
    object->SpawnParticleSpray(at, velocity, 2 * object->m_radius, set, yaw, 0, 0);
    PlayAt(sound, at);
}
