/*
 * Draws an animated sprite at the translation of its model matrix, taking the frame from a shared
 * sequence by the ticks since its clock was started. Setting a sequence resets the sprite's flags,
 * texture and size but not the clock, so StartClock has to be called as well when an art is used
 * again. The kept flags are stored apart from the sprite because a sequence change or a new frame
 * can overwrite the sprite's own, and Draw puts them back after each frame is chosen.
 */
#include "objects/SequenceArt.h"

#include "frame/Matrix34.h"
#include "render/ModelArt.h"
#include "render/Sequence.h"
#include "render/Terrain.h"
#include "render/ViewPose.h"
#include "world/Mover.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr uint32_t kKeepable = kSpriteMirrored | kPolyTranslucent;

// The owner's heading as drawn: a moving object's drawn yaw, else its simulated one.
int16_t OwnerYaw(const BasicObject* owner) {
    if (owner->m_flags & kFlagMoves) return static_cast<const Mover*>(owner)->m_drawnYaw;
    return owner->m_yaw;
}

} // namespace

SequenceArt::SequenceArt() {
    LinkSprite3DParts(&m_sprite);
    InitSprite3D(&m_sprite);
}

// The sprite is linked and initialized afresh, and then only its look is taken over. The sequence,
// the start tick and the size stay at their defaults, so a clone draws nothing until it is given a
// sequence.
SequenceArt::SequenceArt(const SequenceArt* prototype) : m_baseFlags(prototype->m_baseFlags) {
    LinkSprite3DParts(&m_sprite);
    InitSprite3D(&m_sprite);
    const PolygonRecord& p = prototype->m_sprite.polygon;
    m_sprite.polygon.flags = p.flags;
    m_sprite.polygon.shadeTable = p.shadeTable;
    m_sprite.polygon.remapTable = p.remapTable;
    m_sprite.polygon.texture2 = p.texture2;
    m_drawFlags = prototype->m_drawFlags;
    m_keptFlags = prototype->m_keptFlags;
}

Art* SequenceArt::Clone() const {
    return new SequenceArt(this);
}

void SequenceArt::SetSequence(const Sequence* sequence) {
    SetSequenceWidth(sequence, sequence ? sequence->m_worldWidth : 0.0f);
}

void SequenceArt::SetSequenceWidth(const Sequence* sequence, float width) {
    m_sequence = sequence;
    // A recycled art starts from the flags it was made with: translucency once set has taken the
    // depth write away.
    m_sprite.polygon.flags = m_baseFlags | m_keptFlags;
    SetSprite3DTexture(&m_sprite, nullptr);
    SetSprite3DSize(&m_sprite, sequence ? sequence->m_width : 0, sequence ? sequence->m_height : 0, width);
    if (m_keptFlags & kPolyTranslucent)
        SetSprite3DFlags(&m_sprite, kPolyTranslucent, nullptr, nullptr, nullptr);
}

void SequenceArt::SetSize(float width, float height) {
    m_sprite.worldWidth = width;
    m_sprite.worldHeight = height;
    const float hw = width / 2, hh = height / 2;
    // The half width counts twice, as if the sprite were a box as deep as it is wide: width 4 and
    // height 2 give the root of 2 x 4 + 1, a radius of 3.
    m_sprite.radius = SqrtFloat(2 * hw * hw + hh * hh);
}

void SequenceArt::StartClock() {
    m_startTick = gCurrentTick;
}

void SequenceArt::SetKeptFlag(uint32_t flag, bool on) {
    flag &= kKeepable;
    if (on) {
        m_keptFlags |= flag;
        SetSprite3DFlags(&m_sprite, flag, nullptr, nullptr, nullptr);
    } else {
        m_keptFlags &= ~flag;
        ClearSprite3DFlags(&m_sprite, flag);
        // Translucency took the depth write away, so it is given back here, but only if the art's
        // base flags had it.
        if (flag & kPolyTranslucent) m_sprite.polygon.flags |= m_baseFlags & kPolyDepthWrite;
    }
}

void SequenceArt::Draw() {
    if (!m_sequence) return;
    const float p[3] = {m_modelMatrix.m[0][3], m_modelMatrix.m[1][3], m_modelMatrix.m[2][3]};
    int16_t direction = 0;
    if (m_sequence->m_directions > 1 && m_owner) {
        const float* eye = gCurrentView ? gCurrentView->m_eye : p;
        // Angles run 2048 to the turn. The vector points from the eye to the sprite, and the half
        // turn of 1024 reverses it, giving the side of the owner that faces the eye.
        direction =
            static_cast<int16_t>(AngleFromVector(p[0] - eye[0], p[2] - eye[2]) - OwnerYaw(m_owner) + 1024);
    }
    // The clock has moved on once since the start, so the first frame drawn shows time 0; one drawn
    // in the very tick it started shows time 0 too.
    const int32_t elapsed = gCurrentTick - m_startTick - 1;
    // With a start at tick 100, ticks 100 and 101 both show time 0 and tick 102 shows time 1. When
    // no frame can be set, nothing is drawn.
    if (!m_sequence->SetFrame(&m_sprite, direction, static_cast<uint32_t>(elapsed > 0 ? elapsed : 0))) return;
    if (m_keptFlags & kPolyTranslucent)
        SetSprite3DFlags(&m_sprite, kPolyTranslucent, nullptr, nullptr, nullptr);
    // A sequence with one direction takes its mirroring from the kept flags alone; with several
    // directions, the bit stays as it is after SetFrame.
    if (m_sequence->m_directions == 1)
        m_sprite.polygon.flags =
            (m_sprite.polygon.flags & ~kSpriteMirrored) | (m_keptFlags & kSpriteMirrored);
    if (m_drawFlags & kDrawUnshaded) {
        ClearSprite3DFlags(&m_sprite, kPolyShaded);
    } else {
        SetLight(GetTerrainLight(p[0], p[1], p[2]));
        SetSprite3DFlags(&m_sprite, kPolyShaded, nullptr, ShadeTable(), nullptr);
    }
    DrawSprite3D(p, &m_sprite);
}

// The point goes into column 3, where Draw reads the sprite's position.
void MakePlacedMatrix(Matrix34* out, const float* position) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out->m[r][c] = r == c ? 1.0f : 0.0f;
    for (int r = 0; r < 3; ++r) out->m[r][3] = position[r];
}
