#pragma once
#include <cstdint>

#include "world/StaticObject.h"

class Player;
class SaveStream;
class SequenceArt;

// The invisible trigger of a teleporter (kind 160), floating above its pad. While active it carries
// a Wraith that touches it to its destination (x and z only), and shows itself by two sprays when a
// side sees it. With no owner it serves every side; once owned, only the owner's Wraith.
class Teleporter : public StaticObject {
public:
    static constexpr float kRadius = 300.0f;
    static constexpr float kHover = 350.0f; // above the terrain under its centre
    static constexpr int32_t kRippleLimit = 40;

    // The prototype: a bright sequence art, no collision spheres.
    Teleporter();
    explicit Teleporter(const Teleporter* prototype);

    // Active, at the source lifted to kHover above the terrain (written back into `source`).
    void Setup(int32_t id, float* source, const float* destination, BasicObject* pad);
    // A change on or off sounds; setting the same value does nothing.
    void SetActive(int32_t active);
    // The pad takes the owner's colours, or the neutral ones for none.
    void SetOwner(Player* owner);
    // Whether it carries a Wraith of the side now.
    bool Carries(int32_t side) const;

    void TakeHit(BasicObject*, float, float, float, const float*) override {}
    void HandleUniverseTick() override;
    void Draw() override {}
    // The teleporter's own fields go first as raw bytes, then the tagged object record.
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    // The pad and the owner found again from the saved id and side index; either names nothing:
    // none.
    void OnLoaded() override;

    float m_destination[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_active = 1;
    BasicObject* m_pad = nullptr;
    Player* m_owner = nullptr;
    int32_t m_spin = 0;
    int32_t m_rippleRising = 0;
    int32_t m_ripple = 0;
    // Between loading and relinking.
    int32_t m_savedPadId = 0;
    int32_t m_savedOwner = -1;

private:
    void ColourPad();
};

// The neutral colour record of a teleporter without an owner.
extern const uint8_t* const kNeutralTeleporterColours;
