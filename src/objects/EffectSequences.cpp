/*
 * Fills, refills and empties arrays of sequence pointers from tables of specs, each array owning
 * what it points to.
 */
#include "objects/EffectSequences.h"

#include "render/Sequence.h"

// The slots are freed before they are filled, so on entry they must hold null or sequences they
// own, not uninitialised memory.
void MakeEffectSequences(const EffectSequenceSpec* specs, int32_t count, Sequence** slots) {
    FreeEffectSequences(slots, count);
    for (int32_t i = 0; i < count; ++i) {
        const EffectSequenceSpec& s = specs[i];
        slots[i] = new Sequence(s.name, s.framesPerDirection, s.directions, s.ticks, s.width, s.flags);
    }
}

void MakeShapedSequences(const EffectSequenceSpec* specs, int32_t count, Sequence** slots) {
    FreeEffectSequences(slots, count);
    for (int32_t i = 0; i < count; ++i) {
        const EffectSequenceSpec& s = specs[i];
        slots[i] = new Sequence();
        if (slots[i]) slots[i]->SetShape(s.framesPerDirection, s.directions, s.ticks, s.width, s.flags);
    }
}

void FreeEffectSequences(Sequence** slots, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        delete slots[i];
        slots[i] = nullptr;
    }
}
