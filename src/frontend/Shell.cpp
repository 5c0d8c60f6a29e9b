#include "frontend/Shell.h"

#include "frame/EventDispatcher.h"
#include "frame/GameHeap.h"
#include "frame/HiddenScreen.h"
#include "platform/window/Window.h"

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

namespace {

// The credits screen shows the program's hidden screen where its gate allowed it, and is then
// clicked away: a press and a release at the window's corner, as the player would.
void ShowHiddenScreenOverCredits() {
    if (!gHiddenScreenAllowed || !RunHiddenScreen(HiddenScreenPack())) return;
    constexpr intptr_t kCorner = (1 << 16) | 1; // client position (1, 1)
    plat::GameWindow().Post(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, kCorner);
    plat::GameWindow().Post(plat::WM_LBUTTONUP, 0, kCorner);
}

} // namespace

// Stand-in: built with the front end's screens. So far a state is only its number, and the credits
// screen only its call of the hidden screen.
void Shell::EnterState(int32_t state) {
    m_state = state;
    if (state == 0) {
        if (gDispatcher)
            gDispatcher->AddHandler(this, kGoToState, static_cast<MessageMethod>(&Shell::GoToState));
        if (m_bringUp) m_bringUp();
    }
    if (state == kCreditsState) ShowHiddenScreenOverCredits();
}

// Stand-in: built with the front end's screens.
void Shell::LeaveState() {}
