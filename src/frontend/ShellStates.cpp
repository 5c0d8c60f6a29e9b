#include "frontend/ShellStates.h"

#include <cstddef>
#include <iterator>

#include "audio/CdAudio.h"
#include "audio/SystemVolumes.h"
#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/EventDispatcher.h"
#include "frame/Palettes.h"
#include "frame/Settings.h"
#include "frontend/CampaignMapScreen.h"
#include "frontend/ControlsState.h"
#include "frontend/CustomizeScreen.h"
#include "frontend/DebriefingScreen.h"
#include "frontend/Hints.h"
#include "frontend/IntroScreens.h"
#include "frontend/MainMenus.h"
#include "frontend/MultiplayerScreens.h"
#include "frontend/OptionScreens.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/SelectGameScreen.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "frontend/TechnologyScreen.h"
#include "frontend/TimedScreens.h"
#include "frontend/TypedMenuWords.h"
#include "platform/process/Process.h"
#include "platform/window/ScriptTimeline.h"
#include "render/MatrixStack.h"

// Entering state 0 brings the game up, by the routine the shell keeps for it (the shell's friend).
void EnterStartUp(Shell& shell, int32_t state);

namespace {

constexpr int32_t kNoVolume = -1;
constexpr bool kEarlierBuild = PYXEN_BUILD;
constexpr int32_t kEarlierTechnologyState = 29;

// A run that ends before the quit closes the settings (Terminate, or a test that takes the platform
// down) leaves the record unwritten, as the end of a process would, and frees it.
void DropOpenSettings() {
    delete gSettings;
    gSettings = nullptr;
}

// The title's leave readies the menus on the normal road; any other road starts here, and its first
// screen would otherwise show in whatever colours the display held (black).
void LeaveStartUp(Shell& shell, int32_t) {
    if (shell.m_nextState == kShellPublisherLogo) return;
    LoadPalette(kShellPalette);
    BuildSharedControls();
}

void EnterQuit(Shell&, int32_t) {
    CloseSettings();
    gQuitRequested = 1;
    CdAudioShutdown();
    RestoreCdAndWaveVolumes();
}

// The missions run from a tick function, outside the shell's own change of state.
void EnterSingleMission(Shell&, int32_t) {
    if (gDispatcher) gDispatcher->AddTickFunction(RunSingleMission, 0);
}

void EnterNetworkMission(Shell&, int32_t) {
    if (gDispatcher) gDispatcher->AddTickFunction(RunNetworkMission, 0);
}

void LeaveNetworkMission(Shell&, int32_t) {
    if (gDispatcher) gDispatcher->RemoveTickFunction(RunNetworkMission);
}

void EnterMenuState(Shell& shell, int32_t state) {
    EnterMenu(state, shell.m_previousState);
}

void LeaveMenuState(Shell& shell, int32_t state) {
    LeaveMenu(state, shell.m_nextState);
}

// A screen's own routine as a row's: told nothing, the state, the state the shell comes from, or
// the state it goes to.
template <void (*Routine)()> void Plain(Shell&, int32_t) {
    Routine();
}

template <void (*Routine)(int32_t)> void OfState(Shell&, int32_t state) {
    Routine(state);
}

template <void (*Routine)(int32_t)> void FromPrevious(Shell& shell, int32_t) {
    Routine(shell.m_previousState);
}

template <void (*Routine)(int32_t)> void ToNext(Shell& shell, int32_t) {
    Routine(shell.m_nextState);
}

constexpr auto kIntroEnter = OfState<EnterIntroScreen>;
constexpr auto kIntroLeave = OfState<LeaveIntroScreen>;
// The two numbers between the states that no state uses.
constexpr int32_t kUnusedState10 = 10, kUnusedState21 = 21;

// One row per state number, in order.
constexpr ShellStateRow kStates[] = {
    {kShellStartUp, EnterStartUp, nullptr, LeaveStartUp},
    {kShellQuit, EnterQuit, nullptr, nullptr},
    {kShellMainMenu, EnterMenuState, nullptr, LeaveMenuState},
    {kShellSinglePlayer, EnterMenuState, nullptr, LeaveMenuState},
    {kShellOptions, EnterMenuState, nullptr, LeaveMenuState},
    {kShellRemapKeys, Plain<EnterControlsScreen>, nullptr, Plain<LeaveControlsScreen>},
    {kShellGraphics, Plain<EnterGraphicsOptions>, StepGraphicsOptions, Plain<LeaveGraphicsOptions>},
    {kShellSound, Plain<EnterSoundOptions>, StepSoundOptions, Plain<LeaveSoundOptions>},
    {kShellCredits, kIntroEnter, nullptr, kIntroLeave},
    {kShellQuickStart, FromPrevious<EnterQuickStart>, nullptr, ToNext<LeaveQuickStart>},
    {kUnusedState10, nullptr, nullptr, nullptr},
    {kShellCustomize, FromPrevious<EnterCustomize>, StepCustomize, Plain<LeaveCustomize>},
    {kShellSelectGame, Plain<EnterSelectGame>, nullptr, Plain<LeaveSelectGame>},
    {kShellConnection, Plain<EnterConnectionScreen>, nullptr, ToNext<LeaveConnectionScreen>},
    {kShellAvailableGames, Plain<EnterAvailableGames>, nullptr, Plain<LeaveAvailableGames>},
    {kShellNetworkSetUp, FromPrevious<EnterSetupScreen>, nullptr, ToNext<LeaveSetupScreen>},
    {kShellNetworkMission, EnterNetworkMission, nullptr, LeaveNetworkMission},
    {kShellSingleMission, EnterSingleMission, nullptr, nullptr},
    {kShellCampaignMap, FromPrevious<EnterCampaignMap>, nullptr, ToNext<LeaveCampaignMap>},
    {kShellDebriefing, Plain<EnterDebriefing>, nullptr, Plain<LeaveDebriefing>},
    {kShellTitle, kIntroEnter, nullptr, kIntroLeave},
    {kUnusedState21, nullptr, nullptr, nullptr},
    {kShellNetworkCustomize, Plain<EnterNetworkCustomize>, StepNetworkCustomize,
     ToNext<LeaveNetworkCustomize>},
    {kShellTrainingMenu, EnterMenuState, nullptr, LeaveMenuState},
    {kShellMakerVideo, kIntroEnter, nullptr, kIntroLeave},
    {kShellPublisherLogo, kIntroEnter, nullptr, kIntroLeave},
    {kShellIntroVideo, kIntroEnter, nullptr, kIntroLeave},
    {kShellTrainingVideo, kIntroEnter, nullptr, kIntroLeave},
    {kShellSlideShow, Plain<EnterSlideShow>, nullptr, Plain<LeaveSlideShow>},
    {kShellCampaignIntro, kIntroEnter, nullptr, kIntroLeave},
    {kShellCampaignWon, kIntroEnter, nullptr, kIntroLeave},
    {kShellBriefing, kIntroEnter, nullptr, kIntroLeave},
    {kShellTechnology, Plain<EnterTechnologyScreen>, nullptr, ToNext<LeaveTechnologyScreen>},
};

constexpr bool RowsInOrder() {
    for (size_t i = 0; i < std::size(kStates); ++i)
        if (kStates[i].state != static_cast<int32_t>(i)) return false;
    return true;
}
static_assert(RowsInOrder(), "the row of each state sits at its number");
static_assert(std::size(kStates) == kShellTechnology + 1, "a row for every state");

} // namespace

const ShellStateRow* FindShellState(int32_t state) {
    if (state < 0 || state > LastShellState()) return nullptr;
    // The earlier build's technology screen is its state 29; it has no campaign videos and no briefing.
    if (kEarlierBuild && state == kEarlierTechnologyState) return &kStates[kShellTechnology];
    return &kStates[state];
}

int32_t LastShellState() {
    return kEarlierBuild ? kEarlierTechnologyState : kShellTechnology;
}

int32_t TechnologyScreenState() {
    return kEarlierBuild ? kEarlierTechnologyState : kShellTechnology;
}

bool ShellHasCampaignScreens() {
    return !kEarlierBuild;
}

void EnterStartUp(Shell& shell, int32_t) {
    // The window and the dispatchers ask the front end for its own redraw and its typed words.
    SetCustomizeRedraw(RefreshCustomizeScreen);
    SetUnclaimedKeyCatcher(CheckTypedMenuWords);
    // A scripted run may ask for any screen, the ones the menus offer no road to included.
    plat::SetScriptStateHook([](int32_t state) { SendShellState(state); });
    if (gDispatcher) {
        gDispatcher->AddTickMethod(&shell, static_cast<TickMethod>(&Shell::Tick), 0);
        gDispatcher->AddHandler(&shell, Shell::kGoToState,
                                static_cast<MessageMethod>(&Shell::OnStateMessage));
    }
    InitMatrixStacks();
    if (shell.m_bringUp) shell.m_bringUp();
    OpenSettings();
    plat::AtExit(DropOpenSettings);
    InitCdAndWaveVolumes();
    if (gSettings && gSettings->m_cdVolume != kNoVolume) SetAuxVolume(gSettings->m_cdVolume);
    if (gSettings && gSettings->m_waveVolume != kNoVolume) SetWaveVolume(gSettings->m_waveVolume);
    LoadStartUpHints();
}
