#include "frontend/Shell.h"

#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"
#include "frame/StartUp.h"

Shell* gShell = nullptr;

void* Shell::operator new(std::size_t bytes) noexcept {
    return GameAlloc(static_cast<uint32_t>(bytes));
}
void Shell::operator delete(void* p) {
    GameFree(p);
}

Shell::Shell(int32_t id) : ScreenObject(id) {
    EnterState(0);
}

Shell::~Shell() {
    if (gDispatcher) gDispatcher->RemoveOwner(this, 0);
    LeaveState();
    ShutdownGame();
}

int32_t Shell::GoToState(int32_t state) {
    LeaveState();
    EnterState(state);
    return 1;
}

// The screens of each state come with the front end; so far a state is only its number.
void Shell::EnterState(int32_t state) {
    m_state = state;
    if (state == 0) {
        if (gDispatcher)
            gDispatcher->AddHandler(this, kGoToState, static_cast<MessageMethod>(&Shell::GoToState));
        InitGame();
    }
}

void Shell::LeaveState() {}
