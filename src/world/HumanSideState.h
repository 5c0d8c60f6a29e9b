#pragma once
#include <cstdint>

class BasicObject;
class WeaponSpec;

constexpr int32_t kWraithSpecCount = 17;
constexpr int32_t kCallInCountSlots = 14;

// What the world and its objects read and write of a human side (sides 0 to 3): the Wraith, the
// vehicle driven and the object the view follows, the target lock, the Wraith's weapons, the ready
// call-ins, the enemy units seen, and the speech the side last heard. The human side
// (sides/HumanPlayer) is built on it; Player::Human() answers it for a human side, null otherwise.
struct HumanSideState {
    // The lock holds while the locked object still carries the id it was locked with.
    bool IsTarget() const;
    // The object the side looks from: the one its view follows, else its Wraith; null without either.
    BasicObject* Viewer() const { return m_viewed ? m_viewed : m_wraith; }
    // Where the side looks from, as an aim point is chosen (null without a viewer).
    const float* ViewPoint() const;

    BasicObject* m_wraith = nullptr;
    BasicObject* m_vehicle = nullptr;
    BasicObject* m_viewed = nullptr;
    BasicObject* m_target = nullptr;
    int32_t m_targetId = 0;
    int32_t m_present = 0;
    // Positions 1 to 17 of the Wraith's weapons: m_wraithSpecs[position - 1].
    WeaponSpec* m_wraithSpecs[kWraithSpecCount] = {};
    int32_t m_callInCounts[kCallInCountSlots] = {};
    int32_t m_seenEnemySoldiers = 0;
    int32_t m_seenEnemyTanks = 0;
    int32_t m_seenEnemyAavs = 0;
    int32_t m_lastSpeechTick = 0;
    int32_t m_attackWarnTick = 0;
    int32_t m_attackWarnCitadel = -1;
    int16_t m_lastSpeech = 0;
};
