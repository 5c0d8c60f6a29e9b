#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/ScreenObject.h"

// The front end's numbered states: every screen, video, menu and mission launch outside a mission.
enum ShellState : int32_t {
    kShellStartUp = 0,
    kShellQuit = 1,
    kShellMainMenu = 2,
    kShellSinglePlayer = 3,
    kShellOptions = 4,
    kShellRemapKeys = 5,
    kShellGraphics = 6,
    kShellSound = 7,
    kShellCredits = 8,
    kShellQuickStart = 9,
    kShellCustomize = 11,
    kShellSelectGame = 12,
    kShellConnection = 13,
    kShellAvailableGames = 14,
    kShellNetworkSetUp = 15,
    kShellNetworkMission = 16,
    kShellSingleMission = 17,
    kShellCampaignMap = 18,
    kShellDebriefing = 19,
    kShellTitle = 20,
    kShellNetworkCustomize = 22,
    kShellTrainingMenu = 23,
    kShellMakerVideo = 24,
    kShellPublisherLogo = 25,
    kShellIntroVideo = 26,
    kShellTrainingVideo = 27,
    kShellSlideShow = 28,
    kShellCampaignIntro = 29,
    kShellCampaignWon = 30,
    kShellBriefing = 31,
    kShellTechnology = 32,
};

// What ChangeState does with a state: each state's routines for them are its row in ShellStates.
enum ShellChange : int32_t {
    kChangeEnter = 0,
    kChangeLeave = 1,
    kChangeEnterStep = 2, // one step of the state's enter animation
    kChangeLeaveStep = 3, // one step of its leave animation
};

// The front end's state machine, receiver 69. Message 1000 asks for a state; the shell leaves its
// current state and enters the new one on its next frame (state 0 at once). Making it enters state 0,
// which brings the game up; destroying it leaves its state and brings the game down. Bringing the
// game up and down is the start-up's work, which hands its two routines over.
class Shell : public ScreenObject {
public:
    static constexpr int32_t kReceiverId = 69;
    static constexpr int32_t kGoToState = 1000;

    using GameRoutine = void (*)();
    Shell(int32_t id, GameRoutine bringUp, GameRoutine bringDown);
    ~Shell() override;

    int32_t OnStateMessage(int32_t state);
    int32_t Tick(int32_t);
    int32_t ChangeStateNow(int32_t state);
    void ChangeState(int32_t state, int32_t kind);
    int32_t SetEnterAnimationFlag();
    int32_t SetLeaveAnimationFlag();
    int32_t CurrentState() const { return m_state; }

    GAME_HEAP_OPERATORS

    int32_t m_previousState = -1;
    int32_t m_pendingState = -1;
    int32_t m_enterCounter = 0;
    int32_t m_leaveCounter = 0;
    int32_t m_enterFlag = 0;
    int32_t m_leaveFlag = 0;
    int32_t m_rect[4] = {0, 0, 640, 480};
    int32_t m_state = -1;
    int32_t m_changeDelay = 0;
    int32_t m_frameSkip = 0;
    int32_t m_panelSliding = 0;
    int32_t m_debriefingMode = 1;
    // Which of the two sets of side statistics the debriefing shows: 1 the first, 0 the second.
    int32_t m_statisticsPage = 1;
    // The state being entered while the current one is left (-1 at the end of the shell).
    int32_t m_nextState = -1;

private:
    GameRoutine m_bringUp;
    GameRoutine m_bringDown;

    void LeaveCurrent();
    // Entering state 0 brings the game up.
    friend void EnterStartUp(Shell& shell, int32_t state);
};

extern Shell* gShell;
extern int32_t gStartedWithLevel;      // the program was started with a level name
extern char gLevelFileName[72];        // the level chosen for the next single mission
extern int32_t gDebriefingReturnState; // where the debriefing goes on to
extern int32_t gCampaignMission;       // a campaign mission is running

int32_t GetShellState();
// Sends the shell to a state, as every screen does.
int32_t SendShellState(int32_t state);
// The tick functions of states 17 and 16: they run one mission and go on to the next state.
int32_t RunSingleMission(ScreenObject* owner, int32_t message, int32_t param);
int32_t RunNetworkMission(ScreenObject* owner, int32_t message, int32_t param);
// A keyboard function, a video's end callback and a one-shot tick function that send the shell to
// the state they carry.
class SmackerView;
int32_t GoToStateOnKey(int32_t key, int32_t message, int32_t state);
int32_t GoToStateOnVideoEnd(SmackerView* view, int32_t message, int32_t state);
int32_t GoToStateOnce(ScreenObject* owner, int32_t message, int32_t state);
