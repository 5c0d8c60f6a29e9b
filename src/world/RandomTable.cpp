#include "world/RandomTable.h"

#include "world/TickLoop.h"

float gRandomTable[kRandomTableSize];
int32_t gRandomIndex = 0;
uint32_t gRandomSeed = 0;

namespace {

constexpr uint32_t kModulus = 2147483647u; // 2^31 - 1
constexpr float kLargestEntry = 0.99999988f;

// seed = seed x 7 + tick, then the minimal standard step on it.
uint32_t GeneratorStep() {
    gRandomSeed = gRandomSeed * 7u + static_cast<uint32_t>(gCurrentTick);
    return static_cast<uint32_t>((uint64_t{16807} * gRandomSeed) % kModulus);
}

} // namespace

void RefillRandomTable() {
    gRandomIndex = 0;
    gRandomSeed = 12341234u;
    for (float& entry : gRandomTable) {
        const double value = GeneratorStep() * (1.0 / 2147483648.0);
        entry = value > 0.99999988 ? kLargestEntry : static_cast<float>(value);
    }
}

float NextRandomValue() {
    if (gRandomIndex >= kRandomTableSize || gRandomIndex < 0) gRandomIndex = 0;
    return gRandomTable[gRandomIndex++];
}

int32_t RandomScaled(int32_t n) {
    return static_cast<int32_t>(static_cast<float>(n) * NextRandomValue());
}

int32_t RandomInt(int32_t n) {
    if (n < 2) return 0;
    uint32_t x = GeneratorStep();
    // The generator's own division-free form yields the modulus itself, not 0, for these seeds.
    if (gRandomSeed == kModulus || gRandomSeed == 2u * kModulus) x = kModulus;
    return static_cast<int32_t>(x % static_cast<uint32_t>(n));
}
