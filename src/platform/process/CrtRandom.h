#pragma once
#include <cstdint>

namespace plat {

// The C runtime's generator as the game was built against it: RAND_MAX is 32767 and the sequence for a
// seed is fixed. Serves only what need not agree between machines (CD tracks, local effect points).
class CrtRandom {
public:
    static constexpr int32_t kRandMax = 32767;
    explicit CrtRandom(uint32_t seed = 1) : m_state(seed) {}
    void Seed(uint32_t seed) { m_state = seed; }
    int32_t Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int32_t>((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state;
};

// The process-wide generator behind the game's rand and srand.
int32_t CrtRand();
void CrtSrand(uint32_t seed);

} // namespace plat
