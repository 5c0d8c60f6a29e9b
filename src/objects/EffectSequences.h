#pragma once
#include <cstdint>

class Sequence;

// How one sequence of an effect kind is made: the arguments of the Sequence constructor. The tables
// of each kind sit beside the kind's class; the tests make shape-only sequences from them.
struct EffectSequenceSpec {
    const char* name;
    int16_t framesPerDirection;
    int16_t directions;
    int32_t ticks;
    float width;
    uint8_t flags;
};

// Makes each sequence of the table into the slots (ending the process as a sequence does when one
// has neither its file nor its frame bitmaps); MakeShapedSequences makes them from their numbers
// alone, without frames, for the tools and tests that run effects without sprite files.
void MakeEffectSequences(const EffectSequenceSpec* specs, int32_t count, Sequence** slots);
void MakeShapedSequences(const EffectSequenceSpec* specs, int32_t count, Sequence** slots);
// Frees the sequences in the slots and empties them.
void FreeEffectSequences(Sequence** slots, int32_t count);
