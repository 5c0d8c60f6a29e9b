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

// What a blast is and does, beyond its id, its place and its look: named fields, so that a caller
// sets the ones it means and leaves the rest at "none".
struct BlastSpec {
    BasicObject* source = nullptr; // the object it follows while it plays (when that one lives)
    int32_t sourceKind = 0;        // the kind of the object that caused it: its damage is that kind's
    int32_t sizeType = 0;          // picks the look (Detonate only)
    float width = 0.0f;            // drawn width; with secondSize 0 too, the look's own size
    float secondSize = 0.0f;
    int32_t damage = 0;
    int32_t damageClass = 0;
    float radius = 0.0f; // of the damage sphere; 0 = half the drawn width
    int32_t flags = 0;   // kBlastOnGround, kBlastSparesSide
    int32_t smokeKind = 0;
    int32_t dentPeriod = 0;
    float dentDepth = 0.0f;
    int32_t dentRadius = -1; // -1: no dent in the terrain
};

// Every blast of the game (kind 65): a sprite sequence at a point that deals its damage once, on the
// tick after it starts, to everything its sphere touches; it may follow the object it belongs to,
// lights the scene when it is large, may dent the terrain, throws smoke while a side sees it, and goes
// when its sequence has played.
class Explosion : public Mover {
public:
    Explosion(); // the prototype
    explicit Explosion(const Explosion* prototype);

    // Starts the blast with the look its size type draws.
    void Detonate(int32_t id, const float* position, const BlastSpec& blast);
    // Starts the blast with the given look; the blast's size type is not read.
    void StartWithSequence(int32_t id, const float* position, const Sequence* sequence,
                           const BlastSpec& blast);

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
