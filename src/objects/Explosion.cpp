/*
 * Plays a sprite sequence at a point and times damage, craters, smoke and light by it. Detonate
 * picks a look and passes it to StartWithSequence, which sets the state, size and place. After
 * that HandleUniverseTick works from the ticks elapsed since m_startTick, and Draw fades the light
 * by the same clock. The sequences have to be loaded before a blast starts, because a sequence's
 * length is also the explosion's life.
 */
#include "objects/Explosion.h"

#include <algorithm>
#include <cmath>

#include "objects/SequenceArt.h"
#include "objects/SmokePuff.h"
#include "render/CraterDig.h"
#include "render/DLights.h"
#include "render/ModelArt.h"
#include "render/Sequence.h"
#include "render/Sprite3D.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/ContactRecord.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

// Made with: 0x10, second grid layer, never a target; 0x20 (shots pass it) at every start.
constexpr uint32_t kExplosionMadeFlags = 0xc10;
constexpr uint32_t kExplosionStartFlags = 0x420;
constexpr uint32_t kUnseenByShots = 0x20;
constexpr int32_t kMostSmoke = 16;
constexpr float kLitRadius = 100.0f;
constexpr float kFootShare = 0.15f; // of the sprite's height above the ground, for a blast on it
constexpr int32_t kSmokeKindA = 2, kSmokeKindLastA = 4, kSmokeKindD = 5;
// Size type 0 has a pair of looks; every later type one, from slot 2 on.
constexpr int32_t kFirstSingleSlot = 2;

void Rotate(const Matrix34& m, const float* in, float* out) {
    for (int r = 0; r < 3; ++r) out[r] = m.m[r][0] * in[0] + m.m[r][1] * in[1] + m.m[r][2] * in[2];
}

// Multiplies by the transpose, which undoes Rotate as long as the matrix holds a pure turn.
void RotateBack(const Matrix34& m, const float* in, float* out) {
    for (int c = 0; c < 3; ++c) out[c] = m.m[0][c] * in[0] + m.m[1][c] * in[1] + m.m[2][c] * in[2];
}

Matrix34 TurnOf(const BasicObject* o) {
    Matrix34 m;
    MakePoseMatrix(&m, o->m_yaw, o->m_pitch, o->m_roll, o->m_position);
    return m;
}

} // namespace

// The order matters: slots 0 and 1 are the pair for size type 0, and slots 2 to 7 serve types 1 to
// 6 in turn.
const EffectSequenceSpec kExplosionSequenceSpecs[kExplosionSequenceCount] = {
    {"Ndrk", 24, 1, 30, 400.0f, 28}, {"Nndrk", 21, 1, 27, 400.0f, 28},  {"bmb", 8, 1, 21, 300.0f, 28},
    {"exp2", 4, 1, 6, 150.0f, 28},   {"elect", 34, 1, 50, 2000.0f, 28}, {"bl", 9, 1, 17, 280.0f, 12},
    {"tel", 21, 1, 26, 1500.0f, 28}, {"bbr", 23, 1, 47, 300.0f, 20},
};
Sequence* gExplosionSequences[kExplosionSequenceCount] = {};

void LoadExplosionSequences() {
    MakeEffectSequences(kExplosionSequenceSpecs, kExplosionSequenceCount, gExplosionSequences);
}

void FreeExplosionSequences() {
    FreeEffectSequences(gExplosionSequences, kExplosionSequenceCount);
}

const Sequence* PickExplosionSequence(int32_t sizeType) {
    if (sizeType < 0 || sizeType >= kExplosionSizeTypes) return nullptr;
    // Types 1 to 6 use up a value too, though only type 0 reads it: 0.3 gives slot 0, 0.7 gives
    // slot 1.
    const float r = NextRandomValue();
    if (sizeType == 0) return gExplosionSequences[static_cast<int32_t>(r * 2.0f)];
    return gExplosionSequences[kFirstSingleSlot + sizeType - 1];
}

Explosion::Explosion() : Mover(nullptr, 0.0f, nullptr, 0, new SequenceArt()) {
    m_kind = kKindExplosion;
    m_flags |= kExplosionMadeFlags;
    if (m_art) m_art->m_drawFlags |= kDrawUnshaded;
}

Explosion::Explosion(const Explosion* prototype) : Mover(prototype) {
    if (m_art) Look()->m_owner = this;
}

SequenceArt* Explosion::Look() const {
    return static_cast<SequenceArt*>(m_art);
}

// Without an art or a sequence the life is 0, and the first tick removes the explosion.
int32_t Explosion::Duration() const {
    const SequenceArt* art = Look();
    return art && art->m_sequence ? art->m_sequence->m_loopTicks : 0;
}

void Explosion::Detonate(int32_t id, const float* position, const BlastSpec& blast) {
    const Sequence* sequence = PickExplosionSequence(blast.sizeType);
    StartWithSequence(id, position, sequence, blast);
}

void Explosion::StartWithSequence(int32_t id, const float* position, const Sequence* sequence,
                                  const BlastSpec& blast) {
    m_startTick = gCurrentTick;
    m_sourceKind = static_cast<uint8_t>(blast.sourceKind);
    m_explosionFlags = static_cast<uint8_t>(blast.flags);
    SequenceArt* art = Look();
    float drawnWidth = blast.width;
    if (art) {
        if (std::fabs(blast.width) == 0.0f && std::fabs(blast.secondSize) == 0.0f)
            art->SetSequence(sequence);
        else
            art->SetSequenceWidth(sequence, blast.width);
        drawnWidth = art->Width();
    }
    // Drawn outside the test for an art, so the number of random values used does not depend on
    // there being one.
    const bool mirrored = static_cast<int32_t>(NextRandomValue() * 2.0f) != 0;
    if (art) {
        art->SetKeptFlag(kSpriteMirrored, mirrored);
        art->StartClock();
    }
    m_flags |= kExplosionStartFlags;
    m_damage = blast.damage;
    m_damageClass = blast.damageClass;

    // The look is sized first because its width can decide the radius: drawn 400 wide, a blast
    // given radius 0 gets 200 and is kept 400 away from the world's edges.
    m_radius = blast.radius != 0.0f ? blast.radius : drawnWidth / 2;
    for (float& e : m_halfExtents) e = m_radius;
    float at[3] = {position[0], position[1], position[2]};
    const float margin = 2 * m_radius;
    at[0] = std::max(margin, std::min(at[0], kWorldSize - margin));
    at[2] = std::max(margin, std::min(at[2], kWorldSize - margin));
    // Comes after x and z are clamped, so that the height belongs to the final place; a sprite 400
    // high is set 60 above the ground.
    if (blast.flags & kBlastOnGround)
        at[1] = GetTerrainHeight(at[0], at[2]) + kFootShare * (art ? art->Height() : 0.0f);

    m_smokeKind = blast.smokeKind;
    m_dentPeriod = static_cast<int16_t>(blast.dentPeriod);
    m_dentDepth = blast.dentDepth;
    m_dentRadius = static_cast<int16_t>(blast.dentRadius);
    m_dentTick = 0;
    m_smokeMade = 0;
    m_source = nullptr;
    m_sourceId = 0;
    for (float& o : m_offset) o = 0.0f;
    // A source without hit points is not followed. For a live one the offset is stored in the
    // source's own frame, so that it turns with the source, and the id is kept to recognise it
    // later.
    if (BasicObject* source = blast.source; source && source->m_hitPoints >= 1) {
        m_source = source;
        m_sourceId = source->m_id;
        const float d[3] = {at[0] - source->m_position[0], at[1] - source->m_position[1],
                            at[2] - source->m_position[2]};
        RotateBack(TurnOf(source), d, m_offset);
    }
    Place(id, at, 0, 0, 0);
}

void Explosion::UpdateOrientation() {
    MakePlacedMatrix(&m_orientation, m_position);
}

void Explosion::UpdateModelMatrix() {
    if (m_art) MakePlacedMatrix(&m_art->m_modelMatrix, m_drawnPosition);
}

void Explosion::HandleUniverseTick() {
    const int32_t elapsed = gCurrentTick - m_startTick;
    if (elapsed < 0) return;
    const int32_t duration = Duration();
    // The final tick throws what is left of the sixteen puffs at once; the loop ends even when
    // nobody sees the blast, because SpawnSmoke counts before it tests.
    if (elapsed >= duration) {
        DentIfDue(elapsed);
        if (m_smokeKind != 0)
            while (m_smokeMade < kMostSmoke) SpawnSmoke();
        Remove();
        return;
    }
    if (m_source) {
        FollowSource();
        // FollowSource may have removed the explosion at the world's edge; zero hit points are
        // taken as the sign of that.
        if (m_hitPoints == 0) return;
    }
    if (elapsed == 1 && m_damage != 0) Blast();
    DentIfDue(elapsed);
    if (m_smokeKind != 0 && IsSeenByAnyPlayer(this)) {
        // Puffs are spread evenly over the life: with a duration of 32, tick 8 brings the total to
        // 4. Unseen ticks add none, so the arrears come together once a player sees the blast. The
        // duration is above 0 here, as the end branch has returned.
        const int32_t due = elapsed * kMostSmoke / duration;
        while (m_smokeMade < due) SpawnSmoke();
    }
}

void Explosion::FollowSource() {
    // A changed id means the pointer now stands for another object; the blast then stays where it
    // last was.
    if (m_source->m_id != m_sourceId) return;
    Unregister(this);
    float turned[3];
    Rotate(TurnOf(m_source), m_offset, turned);
    for (int i = 0; i < 3; ++i) m_position[i] = m_source->m_position[i] + turned[i];
    UpdateOrientation();
    if (!IsInsideWorld()) {
        Remove();
        return;
    }
    Register(this);
}

// Every object touching the sphere is hit once, with the same damage and class whatever its
// distance; a victim brought down dies with the explosion as its killer.
void Explosion::Blast() {
    // The flag is lifted just for the neighbour search and the hits. The damage is cleared only
    // after the last hit, because victims are handed this explosion and not a damage figure.
    m_flags &= ~kUnseenByShots;
    CollideWithNeighbours(m_position);
    for (ContactRecord* c = m_contacts; c; c = static_cast<ContactRecord*>(c->m_next))
        c->m_other->TakeHit(this, 0.0f, 0.0f, 0.0f, c->m_point);
    ReleaseContacts();
    m_damage = 0;
    m_flags |= kUnseenByShots;
}

void Explosion::DentIfDue(int32_t elapsed) {
    // Repeats at multiples of the period, as m_dentTick moves on to the latest dent: a period of
    // 10 dents at ticks 10, 20 and 30. A negative radius means no dents.
    if (m_dentRadius < 0 || elapsed - m_dentPeriod != m_dentTick) return;
    DigCrater(m_position, m_dentDepth, m_dentRadius);
    m_dentTick = static_cast<int16_t>(elapsed);
}

// Each throw counts toward the sixteen, even when nothing is thrown.
void Explosion::SpawnSmoke() {
    ++m_smokeMade;
    if (!IsSeenByAnyPlayer(this)) return;
    const float* p = m_position;
    if (p[1] > 30000.0f || p[1] < -30000.0f) return;
    if (!IsInsideWorldBy(p[0], p[2], 2 * m_radius)) return;
    const SmokeParams* set = nullptr;
    if (m_smokeKind >= kSmokeKindA && m_smokeKind <= kSmokeKindLastA)
        set = &kSmokeSets[kSmokeA];
    else if (m_smokeKind == kSmokeKindD)
        set = &kSmokeSets[kSmokeD];
    if (!set) return;
    Player* side = SideOfId(m_id);
    auto* puff = static_cast<SmokePuff*>(ObjectBank::Take(kKindSmokePuff, 0));
    if (!side || !puff) {
        ObjectBank::Return(puff);
        return;
    }
    puff->Start(side->NewObjectId(), p, set);
    side->AddObject(puff);
}

void Explosion::Draw() {
    // Once the drawn and simulated positions agree and no source can move the blast, the flag
    // spares later draws from working out the pose again.
    if (!(m_flags & kFlagKeepDrawnSpheres)) {
        SnapDrawnPose();
        UpdateModelMatrix();
        const bool still = m_drawnPosition[0] == m_position[0] && m_drawnPosition[1] == m_position[1] &&
                           m_drawnPosition[2] == m_position[2];
        if (!m_source && still) m_flags |= kFlagKeepDrawnSpheres;
    }
    if (m_art) m_art->Draw();
    const int32_t duration = Duration();
    if (duration <= 0) return;
    // Half way through, a blast of radius 200 has a fade of 0.5 and passes 300 and 4.5 to the
    // light. The cap covers a start tick that is still ahead.
    float fade = 1.0f - static_cast<float>(gCurrentTick - m_startTick) / static_cast<float>(duration);
    if (fade > 1.0f) fade = 1.0f;
    if (m_radius > kLitRadius) AddDLight(m_drawnPosition, 3.0f * m_radius * fade, 9.0f * fade);
}
