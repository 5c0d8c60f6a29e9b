#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/ScreenObject.h"

// The front end's state machine, receiver 69. Message 1000 moves it to the state in its parameter.
// Making it enters state 0, which brings the game up; destroying it leaves its state and brings the
// game down. Bringing the game up and down is the start-up's work, which hands its two routines over.
class Shell : public ScreenObject {
public:
    static constexpr int32_t kReceiverId = 69;
    static constexpr int32_t kGoToState = 1000;
    static constexpr int32_t kCreditsState = 8;

    using GameRoutine = void (*)();
    Shell(int32_t id, GameRoutine bringUp, GameRoutine bringDown);
    ~Shell() override;

    int32_t GoToState(int32_t state);
    int32_t CurrentState() const { return m_state; }

    GAME_HEAP_OPERATORS

    int32_t m_state = -1;
    // Which of the two sets of side statistics the debriefing shows: 1 the first, 0 the second.
    int32_t m_statisticsPage = 1;

private:
    GameRoutine m_bringUp;
    GameRoutine m_bringDown;

    void EnterState(int32_t state);
    void LeaveState();
};

extern Shell* gShell;
