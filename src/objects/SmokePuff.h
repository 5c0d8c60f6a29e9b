#pragma once
#include <cstdint>

#include "objects/EffectSequences.h"
#include "world/Mover.h"

class SaveStream;
class Sequence;
class SequenceArt;

// One of the seven fixed looks of a smoke puff.
struct SmokeParams {
    int16_t sequence;     // index in the smoke sequences
    int16_t shortestLife; // ticks
    int16_t longestLife;  // ticks; 0: always the shortest
    int16_t repeats;      // times the puff starts again from its origin
    int16_t drift;        // world units of random sideways step
    int16_t rise;         // world units of random upward step
    int16_t size;         // world width at the start
    float growWidth;      // world units a moving tick
    float growHeight;
};

enum SmokeSet : int32_t { kSmokeA, kSmokeB, kSmokeC, kSmokeD, kSmokeE, kSmokeF, kSmokeG, kSmokeSetCount };
extern const SmokeParams kSmokeSets[kSmokeSetCount];
// What a burning wreck piece gives off: the slow, rising plume of set D.
extern const SmokeParams& kWreckSmoke;

constexpr int32_t kSmokeSequenceCount = 4;
extern const EffectSequenceSpec kSmokeSequenceSpecs[kSmokeSequenceCount];
extern Sequence* gSmokeSequences[kSmokeSequenceCount];
void LoadSmokeSequences();
void FreeSmokeSequences();

// A short-lived smoke sprite (kind 67): it drifts and rises at random on even ticks, grows, and when
// its life is over starts again from its origin while it has repeats left (a column of smoke), or
// goes. Made only where some side sees (the callers test the visibility grid), so every machine makes
// the same puffs and draws the same numbers.
class SmokePuff : public Mover {
public:
    SmokePuff(); // the prototype
    explicit SmokePuff(const SmokePuff* prototype);

    void Start(int32_t id, const float* position, const SmokeParams* params);

    void UpdateOrientation() override;
    void HandleUniverseTick() override;
    void Draw() override;
    void Save(SaveStream&) override {}
    int32_t Load(SaveStream&) override { return 1; }
    void Interpolate() override;
    void UpdateModelMatrix() override;

    SequenceArt* Look() const;

    int32_t m_startTick = 0;
    float m_origin[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_life = 0;
    int16_t m_repeatsLeft = 0;
    const SmokeParams* m_params = nullptr;
};
