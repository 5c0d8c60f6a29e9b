#pragma once
#include <cstdint>

class AI;
class BasicObject;
class Path;
struct Citadel;

constexpr int32_t kTaskUnitTables = 4; // soldiers, AAVs, tanks, bombers
constexpr int32_t kTaskUnitPlaces = 8;

// How a step of a task's run ends: the run goes on at once with the state the step chose, or the
// strategist's turn with the task is over.
enum class StepEnd : bool { kTurnOver, kGoOn };

// One task of the strategist as its steps leave it between turns: where its run stands, what it
// aims at, the routes it found, the force it sized and the units it holds until they are handed on.
// The strategist owns the two routes (taken from the path pool when it is made).
struct AITask {
    uint8_t m_phase = 0;    // the phase step the dispatcher runs on the task's next turn
    uint8_t m_subPhase = 0; // where that step stands
    Citadel* m_citadel = nullptr;
    int32_t m_value = 0; // the own citadel (its index) a squad or a new tower's AAV sets out from
    BasicObject* m_targetObject = nullptr;
    int32_t m_targetId = 0; // the target's id, which tells it from a later object in its place
    Path* m_pathA = nullptr;
    Path* m_pathB = nullptr;
    int32_t m_pathRequest = 0; // the path finder's search under way for the task, 0 none
    int32_t m_aavCount = 0;
    int32_t m_tankCount = 0;
    int32_t m_soldierCount = 0;
    int32_t m_bomberCount = 0;
    int32_t m_unitsSent = 0;
    AI* m_units[kTaskUnitTables][kTaskUnitPlaces] = {};
    int32_t m_stamp = 0;  // the tick the task last started or ended
    int32_t m_repeat = 0; // the wave of an attack series, 0 when none runs

    // On to the next phase step, from its start.
    void NextPhase() {
        m_subPhase = 0;
        ++m_phase;
    }
    // Lets go of every unit the task holds (the units themselves go on).
    void ForgetUnits() {
        for (auto& table : m_units)
            for (AI*& place : table) place = nullptr;
    }
};
