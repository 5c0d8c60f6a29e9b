/*
 * Plays timed frame animations on a sprite that is lit by the terrain and has a shadow on the
 * ground. A prototype owns the table of sequences and its clones borrow it, so it must outlive
 * them. Choosing an animation stores the sequence and the current tick; each draw turns the ticks
 * since then and the viewing angle into a frame, and picks a follow-up once the sequence has run
 * out.
 */
#include "units/SpriteAnimator.h"

#include "frame/GameHeap.h"
#include "render/ModelArt.h"
#include "render/Sequence.h"
#include "render/Shadow.h"
#include "render/Terrain.h"
#include "render/ViewPose.h"
#include "world/BasicObject.h"
#include "world/Mover.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

// A row's position is its animation number, so the rows must stay in the order of
// SoldierAnimation. Rows 1, 2 and 4 have no flags: they run out, and Draw then asks the owner for
// the next.
const SequenceSpec kSoldierSequences[kSoldierSequenceCount] = {
    {"inrn", 10, 8, 18, kSequenceLoop}, {"insh", 6, 8, 15, 0},  {"insit", 3, 4, 24, 0},
    {"incrc", 1, 4, 64, kSequenceLoop}, {"insta", 3, 4, 24, 0}, {"inst", 2, 8, 120, kSequenceLoop},
    {"indi", 10, 4, 20, kSequenceHold},
};

namespace {

constexpr float kSpotShare = 0.9f; // of the owner's radius

void SetUpSprite(Sprite3D* sprite) {
    LinkSprite3DParts(sprite);
    InitSprite3D(sprite);
}

// The owner's heading as drawn: a moving object's interpolated yaw, else its simulated one.
int16_t OwnerYaw(BasicObject* owner) {
    if (!owner) return 0;
    if (owner->m_flags & kFlagMoves)
        if (const auto* mover = dynamic_cast<const Mover*>(owner)) return mover->m_drawnYaw;
    return owner->m_yaw;
}

} // namespace

SpriteAnimator::SpriteAnimator(Sequence** sequences, int16_t count)
    : m_sequences(sequences), m_sequenceCount(count), m_ownsSequences(1) {
    SetUpSprite(&m_sprite);
}

// m_ownsSequences keeps its default 0 here, so a clone's destructor leaves the shared table alone.
// No animation is chosen yet, and Draw shows nothing until one is.
SpriteAnimator::SpriteAnimator(const SpriteAnimator* prototype)
    : m_sequences(prototype->m_sequences), m_sequenceCount(prototype->m_sequenceCount) {
    SetUpSprite(&m_sprite);
    const PolygonRecord& p = prototype->m_sprite.polygon;
    SetSprite3DFlags(&m_sprite, p.flags, p.texture2, p.shadeTable, p.remapTable);
    m_drawFlags = prototype->m_drawFlags;
}

SpriteAnimator::~SpriteAnimator() {
    if (!m_ownsSequences || !m_sequences) return;
    for (int32_t i = 0; i < m_sequenceCount; ++i) {
        if (!m_sequences[i]) continue;
        m_sequences[i]->Release();
        delete m_sequences[i];
    }
    GameFree(m_sequences);
}

Art* SpriteAnimator::Clone() const {
    return new SpriteAnimator(this);
}

// Callers check the range of n first. An empty table entry leaves m_current null, which makes Draw
// return early.
void SpriteAnimator::Choose(int16_t n) {
    m_current = m_sequences[n];
    m_startTick = gCurrentTick;
    if (m_current)
        SetSprite3DSize(&m_sprite, m_current->m_width, m_current->m_height, m_current->m_worldWidth);
}

void SpriteAnimator::SetAnimation(int16_t n) {
    if (n < 0 || n >= m_sequenceCount || m_sequences[n] == m_current) return;
    Choose(n);
}

void SpriteAnimator::StartAnimation(int16_t n) {
    if (n < 0 || n >= m_sequenceCount) return;
    Choose(n);
}

void SpriteAnimator::Draw() {
    if (!m_current) return;
    const float p[3] = {m_modelMatrix.m[0][3], m_modelMatrix.m[1][3], m_modelMatrix.m[2][3]};
    int16_t angle = 0;
    if (m_current->m_directions != 1 && gCurrentView) {
        const float dx = p[0] - gCurrentView->m_eye[0], dz = p[2] - gCurrentView->m_eye[2];
        // Angles run 2048 to the turn. With the line of sight and the owner's yaw both 300, the
        // camera is behind the owner and the result is 1024; a line of sight of 1324 gives 2048, a
        // full turn, for an owner facing the camera.
        angle = static_cast<int16_t>(AngleFromVector(dx, dz) - OwnerYaw(m_owner) + 1024);
    }
    // The tick counter has moved on once since the animation was chosen, so the first frame drawn
    // shows time 0; one drawn in the very tick it was chosen (a soldier just loaded) shows time 0 too
    // rather than a time that wraps to the end of the animation.
    const int32_t elapsed = gCurrentTick - m_startTick - 1;
    if (!m_current->SetFrame(&m_sprite, angle, static_cast<uint32_t>(elapsed > 0 ? elapsed : 0))) {
        int16_t next = m_owner ? m_owner->GetAnimState() : 0;
        // A state without a usable sequence falls back to entry 0. Its first frame is set in this
        // same draw, so the sprite does not skip a frame between animations.
        if (next < 0 || next >= m_sequenceCount || !m_sequences[next]) next = 0;
        Choose(next);
        if (!m_current) return;
        m_current->SetFrame(&m_sprite, angle, 0);
    }
    if (m_drawFlags & kDrawUnshaded) {
        ClearSprite3DFlags(&m_sprite, kPolyShaded);
    } else {
        SetLight(GetTerrainLight(p[0], p[1], p[2]));
        SetSprite3DFlags(&m_sprite, kPolyShaded, nullptr, ShadeTable(), nullptr);
    }
    DrawSprite3D(p, &m_sprite);
    AddGroundShadow(p, kSpotShare * (m_owner ? m_owner->m_radius : 0.0f));
}

SpriteAnimator* MakeSoldierAnimator() {
    auto** table = static_cast<Sequence**>(GameAlloc(kSoldierSequenceCount * sizeof(Sequence*)));
    if (!table) return nullptr;
    for (int32_t i = 0; i < kSoldierSequenceCount; ++i) {
        const SequenceSpec& s = kSoldierSequences[i];
        table[i] = new Sequence(s.name, s.framesPerDirection, s.directions, s.loopTicks, kSoldierWorldWidth,
                                s.flags);
    }
    auto* animator = new SpriteAnimator(table, kSoldierSequenceCount);
    if (!animator) {
        for (int32_t i = 0; i < kSoldierSequenceCount; ++i) delete table[i];
        GameFree(table);
    }
    return animator;
}
