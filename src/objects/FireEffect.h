#pragma once
#include <cstdint>

#include "objects/EffectSequences.h"
#include "world/Mover.h"

class Sequence;
class SequenceArt;

extern const EffectSequenceSpec kFireSequenceSpec;
extern Sequence* gFireSequence;
void LoadFireSequences();
void FreeFireSequences();

// A fire burning on a damaged building, tower or wreck (kind 68): a flame that grows from nothing to
// its full size over 20 ticks with its foot where it started, burns, and on request shrinks over 20
// ticks and goes. Its owner keeps it and puts it out.
class FireEffect : public Mover {
public:
    enum State : int32_t { kGrowing = 0, kBurning = 1, kShrinking = 2, kEnded = 3 };
    static constexpr int32_t kSteps = 20;

    FireEffect(); // the prototype
    explicit FireEffect(const FireEffect* prototype);

    // Every owner passes a burn time of -1: it burns until told.
    void Start(int32_t id, const float* position, float width, float height, int32_t burnTime);
    void BurnOut();
    void Stop();

    void HandleUniverseTick() override;

    SequenceArt* Look() const;

    int32_t m_state = kEnded;
    int32_t m_step = 0;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_centreHeight = 0.0f;
    int32_t m_burnTime = -1;

private:
    // The flame at (step + 1) / 21 of its size, its foot kept where it started.
    void SizeForStep();
};
