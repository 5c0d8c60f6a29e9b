#include "frontend/Shell.h"

#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"

Shell* gShell = nullptr;

Shell::Shell(int32_t id, GameRoutine bringUp, GameRoutine bringDown)
    : ScreenObject(id), m_bringUp(bringUp), m_bringDown(bringDown) {
    EnterState(0);
}

Shell::~Shell() {
    if (gDispatcher) gDispatcher->RemoveOwner(this, 0);
    LeaveState();
    if (m_bringDown) m_bringDown();
}

int32_t Shell::GoToState(int32_t state) {
    LeaveState();
    EnterState(state);
    return 1;
}

// Stand-in: built with the front end's screens. So far a state is only its number.
void Shell::EnterState(int32_t state) {
    m_state = state;
    if (state == 0) {
        if (gDispatcher)
            gDispatcher->AddHandler(this, kGoToState, static_cast<MessageMethod>(&Shell::GoToState));
        if (m_bringUp) m_bringUp();
    }
}

// Stand-in: built with the front end's screens.
void Shell::LeaveState() {}
