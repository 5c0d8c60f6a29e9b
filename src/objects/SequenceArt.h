#pragma once
#include <cstdint>

#include "render/Art.h"
#include "render/Sprite3D.h"

class BasicObject;
class Sequence;

// The drawable of every effect that is a flat, camera-facing animation: explosions, debris chunks,
// smoke puffs and fires. It plays a shared sequence from its start tick, picks the view direction
// of a sequence drawn from several directions, and is shaded by the terrain light unless it is bright
// (draw flag kDrawUnshaded). The sequences belong to the effect kinds' tables, never to the art.
class SequenceArt : public Art {
public:
    SequenceArt();
    // A copy of a prototype: its sprite flags and brightness; no owner until the object sets one.
    explicit SequenceArt(const SequenceArt* prototype);
    Art* Clone() const override;
    void Draw() override;

    // Plays the sequence at its own size (its texels and world width), or at the given world width;
    // a null sequence shows nothing.
    void SetSequence(const Sequence* sequence);
    void SetSequenceWidth(const Sequence* sequence, float width);
    // The sprite's size in world units (fires and smoke size their flames and puffs themselves).
    void SetSize(float width, float height);
    void StartClock();
    // Sprite flags the art keeps whatever frame the sequence shows: kSpriteMirrored and
    // kPolyTranslucent.
    void SetKeptFlag(uint32_t flag, bool on);

    float Width() const { return m_sprite.worldWidth; }
    float Height() const { return m_sprite.worldHeight; }

    BasicObject* m_owner = nullptr;
    Sprite3D m_sprite{};
    const Sequence* m_sequence = nullptr;
    int32_t m_startTick = 0;
    uint32_t m_keptFlags = 0;
    uint32_t m_baseFlags = kSpriteStartFlags; // the sprite's flags before a sequence plays
};

// The matrix of a sprite effect at a world point: no turn, the point as translation.
void MakePlacedMatrix(Matrix34* out, const float* position);
