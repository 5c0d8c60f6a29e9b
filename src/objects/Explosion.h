#pragma once
#include <cstdint>

#include "objects/EffectSequences.h"
#include "world/Mover.h"

class Sequence;
class SequenceArt;

// Explosion flags.
enum : uint8_t {
    kBlastOnGround = 0x1,   // set the explosion on the ground
    kBlastSparesSide = 0x2, // the blast leaves the explosion's own side alone
};

// The explosion looks by size type: 0 picks one of its pair at random; a type outside 0..6 has none.
constexpr int32_t kExplosionSequenceCount = 8;
constexpr int32_t kExplosionSizeTypes = 7;
extern const EffectSequenceSpec kExplosionSequenceSpecs[kExplosionSequenceCount];
extern Sequence* gExplosionSequences[kExplosionSequenceCount];
void LoadExplosionSequences();
void FreeExplosionSequences();
// The sequence of a size type, drawn as Detonate draws it (one value for types 0..6, none else).
const Sequence* PickExplosionSequence(int32_t sizeType);

// Every blast of the game (kind 65): a sprite sequence at a point that deals its damage once, on the
// tick after it starts, to everything its sphere touches; it may follow the object it belongs to,
// lights the scene when it is large, may dent the terrain, throws smoke while a side sees it, and goes
// when its sequence has played.
class Explosion : public Mover {
public:
    Explosion(); // the prototype
    explicit Explosion(const Explosion* prototype);

    void Detonate(int32_t id, const float* position, BasicObject* source, int32_t sourceKind,
                  int32_t sizeType, float width, float secondSize, int32_t damage, int32_t damageClass,
                  float radius, int32_t flags, int32_t smokeKind, int32_t dentPeriod, float dentDepth,
                  int32_t dentRadius);
    void StartWithSequence(int32_t id, const float* position, BasicObject* source, int32_t sourceKind,
                           const Sequence* sequence, float width, float secondSize, int32_t damage,
                           int32_t damageClass, float radius, int32_t flags, int32_t smokeKind,
                           int32_t dentPeriod, float dentDepth, int32_t dentRadius);

    void UpdateOrientation() override;
    void TakeHit(BasicObject*, float, float, float, const float*) override {}
    void HandleUniverseTick() override;
    void Draw() override;
    void UpdateModelMatrix() override;

    SequenceArt* Look() const;
    int32_t Duration() const;

    int32_t m_startTick = 0;
    int32_t m_damage = 0;
    int32_t m_damageClass = 0;
    uint8_t m_explosionFlags = 0;
    BasicObject* m_source = nullptr;
    int32_t m_sourceId = 0;
    uint8_t m_sourceKind = 0;
    float m_offset[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_smokeMade = 0;
    int32_t m_smokeKind = 0;
    int16_t m_dentRadius = -1;
    int16_t m_dentPeriod = 0;
    float m_dentDepth = 0.0f;
    int16_t m_dentTick = 0;

private:
    void Blast();
    void SpawnSmoke();
    void FollowSource();
    void DentIfDue(int32_t elapsed);
};
