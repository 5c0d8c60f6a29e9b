/*
 * Puts up the campaign map, takes it down, and carries the campaign to and from the states around
 * it. EnterCampaignMap builds or reloads the campaign, unless it is still held from the technology
 * screen, and then fills gMap with controls. LaunchCampaignPlanet prepares the chosen level and
 * sends the next state; LeaveCampaignMap frees what that state does not share. CampaignOptions
 * lays an overlay over the map or the technology screen by swapping gDispatcher, and the swap must
 * be undone before the screen's own controls go.
 */
#include "frontend/CampaignMapScreen.h"

#include <cstdio>
#include <cstring>

#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/EventDispatcher.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameHeap.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frame/ScreenFont.h"
#include "frame/Settings.h"
#include "frame/TechButton.h"
#include "frame/TextCopy.h"
#include "frame/TextLabel.h"
#include "frontend/Campaign.h"
#include "frontend/CampaignCodes.h"
#include "frontend/CampaignConfig.h"
#include "frontend/CampaignFileButtons.h"
#include "frontend/CampaignFiles.h"
#include "frontend/CampaignForms.h"
#include "frontend/CampaignMapWidgets.h"
#include "frontend/CampaignPaths.h"
#include "frontend/IntroScreens.h"
#include "frontend/PauseFileScreens.h"
#include "frontend/PauseScreens.h"
#include "frontend/ProbeSpy.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "frontend/ShellStates.h"
#include "mission/LevelFile.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "net/NetSetup.h"
#include "platform/fs/GameFs.h"
#include "platform/window/Window.h"
#include "sides/HumanPlayer.h"
#include "world/PlayerBase.h"

// Null while the map is down, which UpdateCreditsLabel checks so that credits can change on other
// screens too.
TextLabel* gCreditsLabel = nullptr;

namespace {

constexpr int32_t kButtonId = -1, kOptionsButtonId = 5000;
constexpr int32_t kControlDepth = 51;
constexpr int32_t kTechX = 223, kOptionsX = 434, kLowerButtonsY = 454;
constexpr int32_t kLaunchX = 260, kLaunchY = 123;
constexpr int32_t kProbeX = 27, kSpyX = 138, kSmallButtonsY = 177;
constexpr int32_t kCreditsCentreX = 302, kCreditsY = 92, kCreditsWidth = 83, kCreditsHeight = 12;
constexpr int32_t kCreditsFont = 1, kCreditsRed = 148, kCreditsGreen = 156, kCreditsBlue = 82;
// Far above kControlDepth, so the overlay covers the screen's controls, with its buttons one step
// above its picture.
constexpr int32_t kOverlayDepth = 1000, kOverlayButtonDepth = 1001;
constexpr int32_t kOverlayButtonX = 36, kOverlayFirstY = 40, kOverlayStepY = 37;
constexpr int32_t kOverlayButtons = 4;
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kReturnedLives = 5;
const char* const kCampaignPalette = "media\\palettes\\camppal.bmp";

// The map's controls, null while the map is down. Either options or files is filled, depending on
// CampaignScreensHaveFileButtons, and the background pointer doubles as the sign that the map is
// up.
struct MapScreen {
    Picture* background = nullptr;
    BitmapButton* technology = nullptr;
    BitmapButton* options = nullptr;
    BitmapButton* launch = nullptr;
    BitmapButton* probe = nullptr;
    BitmapButton* spy = nullptr;
    CampaignFileButtons files;
};
MapScreen gMap;

struct OptionsOverlay {
    // The screen's dispatcher, set aside while the overlay has its own; non-null marks the overlay
    // as open.
    EventDispatcher* kept = nullptr;
    Picture* picture = nullptr;
    BitmapButton* buttons[kOverlayButtons] = {};
};
OptionsOverlay gOverlay;

void PlaySound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

BitmapButton* MapButton(const char* stem, ButtonCallback action, int32_t clickSound, int32_t x, int32_t y) {
    BitmapButton* button = MakeStemButton(kButtonId, stem, kSoundRollover, clickSound);
    button->SetCallbacks(action, 0, nullptr, 0, nullptr);
    button->MoveTo(x, y, kControlDepth);
    button->Show();
    button->Activate();
    return button;
}

int32_t GoToTechnology(BitmapButton*, int32_t, int32_t) {
    SendShellState(TechnologyScreenState());
    return 1;
}

int32_t OpenOptions(BitmapButton*, int32_t, int32_t) {
    // Step 0 builds the overlay hidden and step 1 shows it and makes its buttons live.
    CampaignOptions(0);
    CampaignOptions(1);
    return 1;
}

int32_t OptionsLoad(BitmapButton*, int32_t, int32_t) {
    // The overlay closes first, which brings the screen's dispatcher back. The load screen then
    // opens over that one and not over a dispatcher that step 4 deletes.
    CampaignOptions(4);
    gCampaignFileScreen = 1;
    ShowPauseLoadScreen(0);
    ShowPauseLoadScreen(1);
    return 1;
}

int32_t OptionsSave(BitmapButton*, int32_t, int32_t) {
    CampaignOptions(4);
    gCampaignFileScreen = 1;
    ShowPauseSaveScreen(0);
    ShowPauseSaveScreen(1);
    return 1;
}

int32_t OptionsReturn(BitmapButton*, int32_t, int32_t) {
    CampaignOptions(4);
    return 1;
}

int32_t OptionsExit(BitmapButton*, int32_t, int32_t) {
    CampaignOptions(4);
    SendShellState(kShellSinglePlayer);
    return 1;
}

// Back from a mission's debriefing: the units the player brought out go into the first set-up
// record, and a won mission marks its planet.
void TakeMissionResult() {
    // The cast gives null for an empty slot or another kind of player; the set-up record then
    // stays as the working copy had it.
    auto* player = dynamic_cast<HumanPlayer*>(gPlayerTable[0]);
    if (!player || !gCampaign) return;
    int32_t* record = gLocalSetupRecords[0];
    record[kSetupLives] = kReturnedLives;
    record[kSetupFreeSoldiers] = player->m_liveSoldiers;
    record[kSetupFreeTanks] = player->m_liveTanks;
    record[kSetupFreeAavs] = player->m_liveAavs;
    record[kSetupFreeBombers] = 0;
    // Survivors are carried over from a lost mission as well; the planet is marked only after a
    // success.
    if (!player->m_stats.m_succeeded) return;
    // The mark goes in before FinishCampaign, which saves the campaign and has to write the planet
    // as won.
    gCampaign->MarkPlanetWon(gCampaign->savedSystem, gCampaign->savedPlanet);
    const StarSystem* system = gCampaign->GetSystem(gCampaign->savedSystem);
    if (system && system->planetCount == kFinalSystemPlanets &&
        gCampaign->GetPlanet(gCampaign->savedSystem, gCampaign->savedPlanet))
        FinishCampaign(player->m_side);
}

// Builds or reloads the universe. False when there is no campaign to show.
bool PrepareCampaign(int32_t previousState) {
    // The reload request is used up here, so the next return from the technology screen keeps the
    // campaign again.
    gCampaignReload = 0;
    // Comes before the configuration is loaded, because the planet textures read there belong to
    // the bitmap manager.
    ResetBitmapManager();
    if (!LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount)) return false;
    // The campaign's first entry (or a working copy that is missing or will not read) starts a new
    // campaign, as the intro video's end does.
    if ((ShellHasCampaignScreens() && previousState == kShellCampaignIntro) || !LoadCampaign()) {
        NewCampaign();
        ResetCampaignPlayerSetup();
        return true;
    }
    // Runs after LoadCampaign has brought back the campaign as saved before the mission; applied
    // earlier, the result would be overwritten by that load.
    if (previousState == kShellDebriefing) TakeMissionResult();
    return true;
}

} // namespace

void FinishCampaign(int32_t side) {
    // LaunchCampaignPlanet reads any value but -1 in this entry as a won campaign and then lets
    // won planets be flown again. It is set before the save so that the working copy carries it.
    if (side >= 0 && side < kSetupRecordCount) gLocalSetupRecords[side][kCampaignWonEntry] = 0;
    SaveCampaign(nullptr, 1);
    // The earlier build has no video of the campaign's end: its map stays.
    if (gDispatcher && ShellHasCampaignScreens())
        gDispatcher->AddTickFunction(GoToStateOnce, kShellCampaignWon);
}

// Groups thousands with commas: 1234567 gives 1, 234 and 567, so "1,234,567", and 1001 gives
// "1,001". 1000 and everything below it, negative amounts included, is printed plain.
void FormatCredits(int32_t credits, char* out, size_t size) {
    constexpr int32_t kThousand = 1000, kMillion = 1000000;
    if (credits >= kMillion)
        std::snprintf(out, size, "%d,%03d,%03d", credits / kMillion, credits / kThousand % kThousand,
                      credits % kThousand);
    else if (credits <= kThousand)
        std::snprintf(out, size, "%d", credits);
    else
        std::snprintf(out, size, "%d,%03d", credits / kThousand, credits % kThousand);
}

void UpdateCreditsLabel() {
    if (!gCreditsLabel) return;
    char text[32];
    FormatCredits(gCampaignCredits, text, sizeof text);
    gCreditsLabel->SetText(text, 0);
}

void EnterCampaignMap(int32_t previousState) {
    plat::GameWindow().ShowCursor(true);
    // LeaveCampaignMap keeps the campaign, its tables and the net set-up when the technology
    // screen follows, so coming back needs no rebuild, unless a save was loaded there and set
    // gCampaignReload.
    const bool rebuild = previousState != TechnologyScreenState() || gCampaignReload;
    if (rebuild) {
        ClearLflOverrides();
        NetSetupLocal();
    }
    SetTextWindow(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    // Without a configuration there is no campaign to show. It is part of the game's installation,
    // as a level file is: the program ends saying which file to mend, as for a level file that does
    // not read, rather than leave the player in a menu that cannot lead to the campaign either.
    if (rebuild && !PrepareCampaign(previousState))
        FatalError(
            kExitNoCampaignConfig, "The campaign configuration %s %s: no campaign can be drawn from it\n",
            CampaignConfigPath(), plat::Fs().Exists(CampaignConfigPath()) ? "lists no level" : "is missing");
    if (gAppWindow) gAppWindow->ClearScreen();
    LoadPalette(kCampaignPalette);
    gMap.background = new Picture("media\\dibs\\campaign\\campaign.bmp");
    gMap.background->MoveTo(0, 0, 0);
    gMap.background->Show();
    gMap.technology =
        MapButton("media\\dibs\\campaign\\tech", GoToTechnology, kSoundClick, kTechX, kLowerButtonsY);
    if (CampaignScreensHaveFileButtons())
        gMap.files = MakeCampaignFileButtons("media\\dibs\\campaign\\", kMapFileLoadX);
    else
        gMap.options =
            MapButton("media\\dibs\\campaign\\options", OpenOptions, kSoundClick, kOptionsX, kLowerButtonsY);
    gCreditsLabel = new TextLabel("", kCreditsRed, kCreditsGreen, kCreditsBlue, kCreditsFont, kCreditsWidth,
                                  kCreditsHeight, 0, 0, 0);
    // MoveTo takes the left edge, so half the width comes off the centre: 302 - 83 / 2 = 261.
    gCreditsLabel->MoveTo(kCreditsCentreX - kCreditsWidth / 2, kCreditsY, kControlDepth);
    gCreditsLabel->Show();
    UpdateCreditsLabel();
    // Made without a click sound, because LaunchCampaignPlanet plays the click or the cancel sound
    // itself once it knows whether the planet can be flown.
    gMap.launch =
        MapButton("media\\dibs\\campaign\\launch", LaunchCampaignPlanet, kNoControlSound, kLaunchX, kLaunchY);
    CreateCampaignMapWidgets();
    gMap.probe = MapButton("media\\dibs\\campaign\\smallbuttons\\probe", OpenProbeWindow, kNoControlSound,
                           kProbeX, kSmallButtonsY);
    gMap.spy = MapButton("media\\dibs\\campaign\\smallbuttons\\spy", OpenSpyWindow, kNoControlSound, kSpyX,
                         kSmallButtonsY);
    if (gDispatcher) gDispatcher->SetKeyboardFunction(CampaignCodeKey, 0);
}

void LeaveCampaignMap(int32_t nextState) {
    // The overlay and the buy window first: each puts the map's own dispatcher back.
    CampaignOptions(4);
    BuyWindow(4);
    // With the overlays closed gDispatcher is the map's own again. Without a background the map
    // was not built and has no key handler to clear.
    if (gMap.background && gDispatcher) gDispatcher->ClearKeyboardFunction(0);
    DeleteCampaignFileButtons(&gMap.files);
    delete gMap.spy;
    delete gMap.probe;
    DestroyCampaignMapWidgets();
    delete gMap.launch;
    if (gMap.background) {
        delete gCreditsLabel;
        gCreditsLabel = nullptr;
    }
    delete gMap.options;
    delete gMap.technology;
    delete gMap.background;
    // Clears every pointer at once: CampaignMapShown turns false, and a second call deletes only
    // nulls.
    gMap = MapScreen{};
    // Must come before FreeCampaign, as the save reads gCampaign. Nothing is saved here for
    // kShellSingleMission: LaunchCampaignPlanet has already done so, or a loaded save has just
    // become the working copy and the running campaign must not overwrite it.
    if (nextState == kShellBriefing) SaveCampaign(nullptr, 1);
    if (nextState != TechnologyScreenState()) {
        FreeCampaign();
        FreeCampaignConfig();
        FreeAllBitmaps();
    }
    // A mission and its briefing go on using the local net set-up, and the technology screen
    // returns to this map with it; for other states it is taken down.
    if (nextState != kShellSingleMission && nextState != kShellBriefing &&
        nextState != TechnologyScreenState())
        NetTeardownLocal();
    if (gCampaignFileScreen) {
        ShowPauseLoadScreen(4);
        ShowPauseSaveScreen(4);
    }
    gPauseScreen = 0;
    if (gAppWindow) gAppWindow->ClearScreen();
    if (nextState == TechnologyScreenState()) {
        LoadPalette("media\\palettes\\techpal.BMP");
    } else {
        LoadPalette(kShellPalette);
        FreeSharedUiBitmaps();
        LoadSharedUiBitmaps();
    }
}

int32_t LaunchCampaignPlanet(BitmapButton*, int32_t, int32_t) {
    // Null without a campaign as well as without a selected planet; both end in the cancel sound
    // below.
    Planet* planet =
        gCampaign ? gCampaign->GetPlanet(gCampaign->currentSystem, gCampaign->currentPlanet) : nullptr;
    const bool campaignWon = gLocalSetupRecords[0][kCampaignWonEntry] != -1;
    // A planet without a mission, or one won already while the campaign goes on, cannot be flown;
    // nor can a level that is not there (its reader would end the program).
    if (!planet || !planet->hasLevel || (planet->won && !campaignWon) ||
        !LevelFileExists(planet->levelFile)) {
        PlaySound(kSoundShellCancel);
        return 1;
    }
    if (gSettings && (!gSettings->m_playerName || !gSettings->m_playerName[0])) {
        static const char kDefaultName[] = "PLAYER";
        FreeString(&gSettings->m_playerName);
        // The name is a heap copy and not the literal, since FreeString releases this field.
        // sizeof counts the terminator, so 7 bytes are copied.
        gSettings->m_playerName = static_cast<char*>(GameAlloc(sizeof kDefaultName));
        if (gSettings->m_playerName) std::memcpy(gSettings->m_playerName, kDefaultName, sizeof kDefaultName);
    }
    CopyTextInto(gLevelFileName, planet->levelFile);
    PlaySound(kSoundClick);
    ParseLflFile(LevelFilePath(planet->levelFile).c_str());
    ReadMissionObjectives();
    // Copied after ReadMissionObjectives, so that the briefing shows this level's objectives and
    // not those of the one before.
    CopyTextInto(gBriefingText, gMissionObjectives);
    gCampaignMission = 1;
    if (ShellHasCampaignScreens()) {
        SendShellState(kShellBriefing);
    } else {
        // No briefing in the earlier build: the campaign is kept as the briefing's road keeps it.
        SaveCampaign(nullptr, 1);
        SendShellState(kShellSingleMission);
    }
    return 1;
}

// Drives the overlay by steps: 0 builds it, 1 shows it, 2 makes its buttons inert and 4 closes it;
// other values do nothing. Step 4 returns at once when no overlay is open, so LeaveCampaignMap can
// call it unconditionally.
void CampaignOptions(int32_t step) {
    switch (step) {
    case 0: {
        if (gOverlay.kept) return; // only one overlay at a time
        const char* folder = GetShellState() == TechnologyScreenState() ? "media\\dibs\\technology\\opts\\"
                                                                        : "media\\dibs\\campaign\\opts\\";
        gOverlay.kept = gDispatcher;
        // The new dispatcher takes the place of the screen's own, so the controls underneath get
        // no input while the overlay is up.
        gDispatcher = new EventDispatcher;
        char path[128];
        std::snprintf(path, sizeof path, "%soptions.bmp", folder);
        gOverlay.picture = new Picture(path);
        // Centres the picture: one 200 pixels wide starts at 320 - 100 = 220.
        const int32_t left = kScreenWidth / 2 - gOverlay.picture->GetWidth() / 2;
        const int32_t top = kScreenHeight / 2 - gOverlay.picture->GetHeight() / 2;
        gOverlay.picture->MoveTo(left, top, kOverlayDepth);
        // Paired by index with kActions below, so both lists must keep the same order.
        static const char* const kStems[kOverlayButtons] = {"load", "save", "return", "exit"};
        static const ButtonCallback kActions[kOverlayButtons] = {OptionsLoad, OptionsSave, OptionsReturn,
                                                                 OptionsExit};
        for (int32_t i = 0; i < kOverlayButtons; ++i) {
            std::snprintf(path, sizeof path, "%s%s", folder, kStems[i]);
            BitmapButton* button = MakeStemButton(kOptionsButtonId, path, kNoControlSound, kSoundAccept);
            button->SetCallbacks(kActions[i], 0, nullptr, 0, nullptr);
            // The buttons stand one below the other at 40, 77, 114 and 151 pixels from the
            // picture's top.
            button->MoveTo(left + kOverlayButtonX, top + kOverlayFirstY + i * kOverlayStepY,
                           kOverlayButtonDepth);
            gOverlay.buttons[i] = button;
        }
        break;
    }
    case 1:
        if (gOverlay.picture) gOverlay.picture->Show();
        for (BitmapButton* button : gOverlay.buttons)
            if (button) {
                button->Show();
                button->Activate();
            }
        gFullRedraw = 1;
        break;
    // The buttons stay visible but take no clicks; step 1 makes them live again.
    case 2:
        for (BitmapButton* button : gOverlay.buttons)
            if (button) button->Deactivate();
        break;
    case 4: {
        if (!gOverlay.kept) return;
        for (BitmapButton*& button : gOverlay.buttons) {
            delete button;
            button = nullptr;
        }
        delete gOverlay.picture;
        // The overlay's button may be the one this release reaches: the overlay's dispatcher goes
        // only after the kept one is back.
        EventDispatcher* overlay = gDispatcher;
        gDispatcher = gOverlay.kept;
        gOverlay = OptionsOverlay{};
        delete overlay;
        gFullRedraw = 1;
        break;
    }
    default:
        break;
    }
}

TextLabel* CreditsLabel() {
    return gCreditsLabel;
}

bool CampaignMapShown() {
    return gMap.background != nullptr;
}

// Null for an index outside 0 to 3, and for every index while the overlay is closed.
BitmapButton* CampaignOptionsButton(int32_t index) {
    return index >= 0 && index < kOverlayButtons ? gOverlay.buttons[index] : nullptr;
}
