#include "mission/MissionStart.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "audio/CdAudio.h"
#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/AppState.h"
#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameFile.h"
#include "frame/OwnedFile.h"
#include "frame/Palettes.h"
#include "frame/SaveStream.h"
#include "frame/Settings.h"
#include "frame/TextCopy.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MenuActions.h"
#include "frontend/PauseScreens.h"
#include "frontend/TextRenderers.h"
#include "mission/GridFile.h"
#include "mission/LevelFile.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "mission/MissionLoop.h"
#include "mission/MissionState.h"
#include "mission/SavedGame.h"
#include "mission/ScriptEngine.h"
#include "mission/ScriptFile.h"
#include "mission/StartSlots.h"
#include "net/ClockSync.h"
#include "net/NetSession.h"
#include "net/NetSessionEnd.h"
#include "objects/DebrisChunk.h"
#include "objects/LocalRandom.h"
#include "objects/ParticleSet.h"
#include "objects/PowerUp.h"
#include "objects/UpgradePool.h"
#include "objects/WeaponSpec.h"
#include "platform/clock/Clock.h"
#include "platform/display2d/Display2D.h"
#include "render/DepthGrid.h"
#include "render/FixedReciprocalTable.h"
#include "render/FrameDrawer.h"
#include "render/ModelBitmapCache.h"
#include "render/PockMarks.h"
#include "render/Sequence.h"
#include "render/SideShading.h"
#include "render/SkyLayer.h"
#include "render/SoftFrameBuffer.h"
#include "render/TerrainLoad.h"
#include "render/TerrainRenderBuffers.h"
#include "render/TerrainSettings.h"
#include "render/TextureImageLoad.h"
#include "render/TextureManager.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "sides/Player.h"
#include "sides/SideMission.h"
#include "sides/UnitStats.h"
#include "tank/CameraSet.h"
#include "tank/GameMode.h"
#include "tank/HudLayout.h"
#include "tank/HudMode.h"
#include "tank/HudSetUp.h"
#include "tank/MessageLines.h"
#include "tank/ScreenLayout.h"
#include "tank/TargetWindow.h"
#include "units/AITank.h"
#include "units/AStarPathFinder.h"
#include "units/Bomber.h"
#include "units/CitadelTurret.h"
#include "units/GridPathFinder.h"
#include "units/UnitBuildings.h"
#include "units/UnitClassRange.h"
#include "world/CommandNode.h"
#include "world/ContactRecord.h"
#include "world/Mover.h"
#include "world/NoFireZones.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WreckModels.h"

char gLevelName[kMissionNameBytes] = "";
char gPendingSavePath[kMissionNameBytes] = "";
int32_t gSaveRefused = 0;
int32_t gPlayerCount = 0;
char gMissionObjectives[kObjectivesBytes] = "";
int32_t gCampaignRanking = 1;
int32_t gMissionStarted = 0;
int32_t gSystemMemorySurfaces = 0;

const char kNoObjectives[] = "No description available ....";

namespace {

constexpr int32_t kHumanSides = 4;
constexpr int32_t kImperiumSide = 4;
constexpr int32_t kNativeSide = 5;
constexpr int32_t kLoadingSteps = 24;
constexpr float kEngineHumVolume = 0.88f;
constexpr int32_t kTrainingSoundGroup = 2;
constexpr int32_t kObjectivesLineBytes = 128;
constexpr int16_t kWreckModels = 3;

int32_t gTrainingSoundsLoaded = 0;
int32_t (*gGameCdFinder)() = nullptr;

const char kAi[] = "A/I";
const char kInitializing[] = "Initializing Mission";
const char kDebris[] = "Debris and Explosions";
const char kWreckage[] = "Wreckage";

void Step(const char* caption) {
    StepLoadingScreen(kAi, caption);
}

void MakePrototype(int32_t kind, int16_t model = 0) {
    ObjectBank::MakePrototype(static_cast<uint8_t>(kind), model);
}

void MakeInstances(int32_t kind, int32_t count, int16_t model = 0) {
    ObjectBank::MakeInstances(static_cast<uint8_t>(kind), model, count);
}

int32_t SideIsPresent(int32_t side) {
    auto* human = static_cast<HumanPlayer*>(gPlayerTable[side]);
    return human && human->m_present;
}

void PlayOnce(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

// --- The set-up's steps, in the order PersistentDataInit takes them -----------------------------

// The pools of the records a mission makes as it runs: contacts, weapon specs and commands.
void MakeMissionPools() {
    gContactPool.Init(5, kPoolContact, 5);
    gWeaponSpecPool.Init(1, kPoolWeaponSpec, 1);
    gCommandPoolSmall.InitTyped(6, kPoolCommandSmall, 4, 0);
    gCommandPoolMedium.InitTyped(6, kPoolCommandMedium, 4, 0);
    gCommandPoolLarge.InitTyped(3, kPoolCommandLarge, 1, 0);
}

void BeginLoadingScreen() {
    ShowLoadingScreen(kLoadingSteps);
    Step(kInitializing);
}

// The C library's generator, which chooses the CD track only, from the time.
void SeedCdTrackChoice() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

// The Wraith is driven from the start; the loop draws through the mission's frame routine.
void EnterDrivingMode() {
    SetGameMode(kModeDriving);
    SetFrameCallback(FrameCallback);
    SetViewCenter();
}

static_assert(kShadingSides == kSideCount, "every side has its shading tables");

// The palette, the colour tables, the HUD's and the map's pictures and the marks' textures.
void LoadMissionPictures() {
    LoadMissionTexturePalette(gLevel.palettePath);
    gDitherOn = gLevel.ditherOn;
    gRandDcOn = gLevel.randomDetailColouring;
    MakeMissionColourTables(gLevel.palettePath, gLevel.fogColour, gSideColours, kSideCount);
    LoadMissionDisplayPictures();
    ResetBitmapManager();
    LoadMissionMarkTextures();
}

void SetUpHudAndScripts() {
    Step("HUD");
    InitHud();
    Step("Initialize Overhead Map");
    ResetModelBitmapCache();
    ScriptEngineInit();
}

// The explosions', debris', smoke's, sprays', fires' and power-ups' prototypes and their instances.
void MakeEffects() {
    MakePrototype(kKindExplosion);
    MakePrototype(kKindTeleportExplosion);
    Step(kDebris);
    SetEffectsEnvironment(DebrisEnvironment());
    MakePrototype(kKindDebrisChunk);
    MakePrototype(kKindSmokePuff);
    MakePrototype(kKindParticleSpray);
    Step(kDebris);
    MakePrototype(kKindFire);
    MakePrototype(kKindPowerUp);
    Step(kDebris);
    MakeInstances(kKindExplosion, 30);
    Step(kInitializing);
    MakeInstances(kKindTeleportExplosion, 10);
    MakeInstances(kKindDebrisChunk, 30);
    Step(kDebris);
    MakeInstances(kKindSmokePuff, 30);
    MakeInstances(kKindParticleSpray, 15);
    MakeInstances(kKindFire, 20);
    Step(kDebris);
    MakeInstances(kKindPowerUp, 10);
    MakePrototype(kKindTeleporter);
}

void MakeWreckage() {
    Step(kWreckage);
    InitWreckModelTable();
    for (int16_t model = 0; model < kWreckModels; ++model) {
        MakePrototype(kKindWreckPiece, model);
        MakeInstances(kKindWreckPiece, 10, model);
        Step(kWreckage);
    }
}

void PrepareSidesUnits() {
    Step("Load Support Units");
    for (Player* side : gPlayerTable)
        if (side && side->m_active) side->PrepareUnits();
    for (int32_t side = 0; side < kSideCount; ++side) Step("Unit");
}

// The grid file's objects, the units' buildings grouped, and the Imperium's strategist started.
void LoadLevelObjects() {
    Step("Loading Level File");
    if (!LoadSlkFile()) FatalExit(kExitNoGridFile);
    GroupUnitBuildings();
    if (gMissionSwitches[kSwitchImperium])
        static_cast<ImperiumPlayer*>(gPlayerTable[kImperiumSide])->StartStrategist();
}

void ReadScriptAndOverheadMap() {
    Step("Initialize Overhead Map");
    if (gMissionSwitches[kSwitchScript]) ParseScriptFile();
    Step("Initialize Overhead Map");
    ScriptEngineCollectRules();
    Step("Initialize Overhead Map");
    SetUpOverheadMap(gGridFileName, gLevel.fogOfWar);
}

// The call-in menu and the weapon panel, the fixed-point reciprocals and the message lines.
void BuildHudPanels() {
    if (BuildCallInMenu()) BuildWeaponPanel();
    InitFixedReciprocalTable();
    InitMessageLines();
}

void LayOutScreenAndCameras() {
    FreeTextRenderers();
    ResetScreenLayout(0);
    SetSkyLayerEnabled(gSkyLayerOption);
    // The cameras follow the local Wraith; without one (a level with no start slot for it) there are none.
    HumanPlayer* local = LocalHumanSide();
    if (Mover* wraith = local ? dynamic_cast<Mover*>(local->m_wraith) : nullptr) CreateCameras(wraith);
}

// A network game's session, and the lead its frames run ahead by; none in a game of one machine.
void OpenNetSession() {
    if (!gNetworkGame) {
        gNetSession = nullptr;
        return;
    }
    gNetSession = MakeNetSession();
    gTickAdvanceSmoothed = static_cast<float>(gNetSession->FlushLead());
}

void LoadTrainingSounds() {
    if (!gLevel.loadTrainingSounds) return;
    gSoundManager.LoadGroup(kTrainingSoundGroup);
    gTrainingSoundsLoaded = 1;
}

// --- The end's steps, in the order EndMission takes them -----------------------------------------

void StopMissionSounds() {
    gSoundManager.StopAll();
    if (gTrainingSoundsLoaded) {
        gSoundManager.FreeGroup(kTrainingSoundGroup);
        gTrainingSoundsLoaded = 0;
    }
}

void ClearStartSlots() {
    for (int32_t& slot : gStartSlotSide) slot = -1;
    gStartSlotCount = 0;
}

// The palette's blink tables, the cameras, the citadels and the no-fire zones.
void FreeCamerasAndCitadels() {
    FreeBlinkTables();
    FreeCameras();
    // The citadels go before the objects their items stand for.
    FreeCitadelLists();
    FreeGridCitadels();
    ClearNoFireZones();
}

// Every object, the pools' records, the grid's tables, the terrain and the scripts.
void FreeWorld() {
    ClearSidesMission();
    ObjectBank::FreeAll();
    gContactPool.DeleteAll();
    gWeaponSpecPool.DeleteAll();
    gCommandPoolSmall.DeleteAll();
    gCommandPoolMedium.DeleteAll();
    gCommandPoolLarge.DeleteAll();
    FreeUpgradePool();
    FreeGridTables();
    FreeMissionTerrain();
    FreeDepthGrid();
    ScriptEngineShutdown();
}

void LeaveMissionModes() {
    SetGameMode(kModeNoMission);
    SetFrameCallback(nullptr);
}

// The HUD's screens and panels, the drawing's buffers and the mission's pictures.
void FreeHudAndPictures() {
    FreeOverheadMap();
    FreeCallInMenu();
    FreeWeaponPanel();
    FreeFixedReciprocalTable();
    FreeMessageLines();
    FreeHud();
    FreePockMarkTexture();
    FreeFrameBuffer();
    FreeTerrainRenderBuffers();
    FreeAllBitmaps();
    FreeScratchBuffer();
    FreeMissionDisplayMemory();
}

// The menus' music and display come back.
void BackToShellScreen() {
    if (gCdAudio) gCdAudio->PlayTrack(0);
    gFrameDrawn = 0;
    RecreateDirectDraw();
}

// The mission's display and textures go, then everything else the mission holds.
void TearDownMission() {
    gSystemMemorySurfaces = 0;
    CloseMissionDisplay();
    gGamePhase = kPhaseMissionOver;
    if (gPauseScreen) CloseAllPauseScreens();
    EndMission();
    InitUnitStats();
}

// The campaign ranking and the objectives' text from the level's map text. False when the text has
// no objectives (the ranking then grants no points).
bool ReadObjectivesFrom(std::FILE* file) {
    char line[kObjectivesLineBytes + 1];
    bool found = false;
    while (std::fgets(line, sizeof line, file))
        if (std::strstr(line, "CAMPAIGN_RANKING")) {
            found = true;
            break;
        }
    if (found) {
        int ranking = gCampaignRanking;
        if (std::fscanf(file, "%d\n", &ranking) == 1) gCampaignRanking = ranking;
        found = false;
        while (std::fgets(line, sizeof line, file))
            if (std::strstr(line, "OBJECTIVE_BEGIN")) {
                found = true;
                break;
            }
    }
    if (!found) return false;
    // The text up to the end marker; a 0xFF byte is text like any other, only the file's end stops it.
    int32_t kept = 0;
    for (int c; kept < kObjectivesBytes - 1 && (c = std::fgetc(file)) != EOF;) {
        if (c == '\n') continue;
        gMissionObjectives[kept++] = static_cast<char>(c);
        gMissionObjectives[kept] = 0;
        if (std::strstr(gMissionObjectives, "OBJECTIVE_END")) break;
    }
    gMissionObjectives[kept] = 0;
    if (char* end = std::strstr(gMissionObjectives, "OBJECTIVE_END")) *end = 0;
    return true;
}

} // namespace

int32_t RankingPoints(int32_t ranking) {
    switch (ranking) {
    case 0:
    case 1:
        return 0;
    case 2:
        return 120;
    case 3:
        return 320;
    case 4:
        return 570;
    case 5:
        return 680;
    case 6:
        return 992;
    default:
        return 320;
    }
}

int32_t SetMissionObjectiveDefault() {
    CopyTextInto(gMissionObjectives, kNoObjectives);
    gCampaignRanking = 1;
    gStartingFunds = gFunds = 0;
    return 0;
}

void ReadMissionObjectives() {
    SetMissionObjectiveDefault();
    const std::string path = SubFolderNamePath("grids\\", gLevel.mapText);
    const OwnedFile file(path.empty() ? nullptr : OpenGameFile(path.c_str(), "rt"));
    if (file && !ReadObjectivesFrom(file.get())) return;
    // The ranking's points are the level's funds for purchases, nothing of them spent yet.
    gStartingFunds = gFunds = RankingPoints(gCampaignRanking);
}

// 0 when a saved game's level name does not read or names a level file that is not there: the
// level file's reader would end the program over it, so the save is refused first.
int32_t LoadMissionDescription(FILE* save) {
    for (Player* side : gPlayerTable)
        if (side) side->ResetLevels();
    if (save) {
        char name[kSavedLevelNameBytes];
        if (!ReadSavedLevelName(save, name, kSavedLevelNameBytes)) return 0;
        if (!LevelFileExists(name)) {
            DebugPrint("Saved game's level %s is not there\n", name);
            return 0;
        }
        CopyTextInto(gLevelName, name);
    }
    SetMissionObjectiveDefault();
    LoadLevelFile(gLevelName);
    ReadMissionObjectives();
    ResetSidesForMission();
    return 1;
}

void LoadMissionDescription() {
    LoadMissionDescription(nullptr);
}

void AssignStartSlots() {
    // No mission can do without its grid: a level file that names none is refused by the key it lacks,
    // before the grid is first looked at.
    if (!gGridFileName[0])
        FatalError(kExitNoGridFile,
                   "Level file %s names no grid file: its SLK_FILE line is missing or refused\n", gLevelName);
    gStartSlotCount = CountSlkSlots(gGridFileName);
    if (gPlayerCount > gStartSlotCount) {
        FatalError(kExitTooManyPlayers, "Fatal error: %d players and only %d slots\n", gPlayerCount,
                   gStartSlotCount);
    }
    for (int32_t& slot : gStartSlotSide) slot = -1;
    if (gMissionSwitches[kSwitchImperium]) {
        gStartSlotSide[kImperiumSide] = kImperiumSide;
        gPlayerTable[kImperiumSide]->SetColour(kImperiumSide);
    }
    if (gMissionSwitches[kSwitchNatives]) {
        gStartSlotSide[kNativeSide] = kNativeSide;
        gPlayerTable[kNativeSide]->SetColour(kNativeSide);
    }
    if (!gNetworkGame) {
        gStartSlotSide[0] = 0;
        gLocalPlayer->SetColour(0);
        return;
    }
    for (int32_t side = 0; side < kHumanSides; ++side) {
        if (!gPlayerTable[side]->m_active) continue;
        int32_t slot = side;
        if (gMissionSwitches[kSwitchRandomSlots] && gStartSlotCount > 0) {
            slot = static_cast<int32_t>(static_cast<float>(gStartSlotCount) * NextRandomValue());
            if (slot < 0 || slot >= gStartSlotCount) slot = 0;
            // More sides than slots cannot come here (the count was checked above); the search is
            // bounded all the same.
            for (int32_t tried = 0; gStartSlotSide[slot] != -1 && tried < gStartSlotCount; ++tried)
                slot = (slot + 1) % gStartSlotCount;
            if (gStartSlotSide[slot] != -1) continue;
        }
        gStartSlotSide[slot] = side;
        gPlayerTable[side]->SetColour(slot);
    }
}

// The mission built once its level is read and its sides are placed: the state the last mission left
// put back, then the loading screen's steps in turn.
int32_t PersistentDataInit() {
    MakeMissionPools();
    ResetMissionState();
    BeginLoadingScreen();
    RefillRandomTable();
    SeedCdTrackChoice();
    EnterDrivingMode();
    LoadMissionPictures();
    SetUpHudAndScripts();
    MakeEffects();
    MakeWreckage();
    PrepareSidesUnits();
    LoadLevelObjects();
    ReadScriptAndOverheadMap();
    BuildHudPanels();
    HideLoadingScreen();
    PlayMissionCdTrack();
    LayOutScreenAndCameras();
    LinkSidesInPlay();
    OpenNetSession();
    ApplyHudViewInset();
    LoadTrainingSounds();
    return 1;
}

void SetGameCdFinder(int32_t (*finder)()) {
    gGameCdFinder = finder;
}

void PlayMissionCdTrack() {
    if (gCdAudio && gGameCdFinder && gGameCdFinder()) gCdAudio->PlayTrack(2 + std::rand() % 3);
}

namespace {

// The save file of a restored mission, positioned after its header; none for a new mission.
OwnedFile OpenPendingSave() {
    OwnedFile file(!gNetworkGame && gPendingSavePath[0] ? OpenSavedGame(gPendingSavePath) : nullptr);
    gPendingSavePath[0] = 0;
    return file;
}

// While a saved game is read, the grid file leaves out what its state brings back: the objects,
// the citadels' first owners and the teleporters. The mark goes however the set-up ends.
class SaveBeingLoaded {
public:
    explicit SaveBeingLoaded(std::FILE* save) {
        m_stream.m_file = save;
        if (save) gSaveFileBeingLoaded = &m_stream;
    }
    ~SaveBeingLoaded() { End(); }
    SaveBeingLoaded(const SaveBeingLoaded&) = delete;
    SaveBeingLoaded& operator=(const SaveBeingLoaded&) = delete;
    void End() {
        if (gSaveFileBeingLoaded == &m_stream) gSaveFileBeingLoaded = nullptr;
    }

private:
    SaveStream m_stream;
};

// A saved game that does not read ends the mission start before the display opens, with the
// front end's cancel sound; nothing of it is used, and its file closes with its owner.
void RefuseSave() {
    DebugPrint("%s", "Saved game refused: it does not read\n");
    gSaveRefused = 1;
    gSaveFileBeingLoaded = nullptr;
    PlayOnce(kSoundShellCancel);
}

void TakeMouseSettings() {
    if (!gSettings) return;
    gInvertMouse = gSettings->m_invertMouse;
    gMouseSensitivity = gSettings->m_mouseSensitivity;
    gMouseAcceleration = gSettings->m_mouseAcceleration;
}

// The human sides present, and the Imperium and the natives when the level has them, take part.
void ActivateSides() {
    for (int32_t side = 0; side < kHumanSides; ++side)
        if (SideIsPresent(side)) gPlayerTable[side]->SetActive();
    if (gMissionSwitches[kSwitchImperium]) gPlayerTable[kImperiumSide]->SetActive();
    if (gMissionSwitches[kSwitchNatives]) gPlayerTable[kNativeSide]->SetActive();
}

// The level and its settings, from the level file or the saved game, and the sides in it placed on
// their start slots. False when the saved game's part does not read.
bool ReadLevelAndSettings(std::FILE* save) {
    gPlayerCount = CountPresentHumanSides();
    if (gPlayerCount == 1 && gNetworkGame) {
        gNetworkGame = 0;
        if (gNetSession) gNetSession->Close();
    }
    if (!LoadMissionDescription(save)) return false;
    TakeMouseSettings();
    if (!save)
        ApplyLflOverrides();
    else if (!ReadSavedLevelSettings(save))
        return false;
    ActivateSides();
    AssignStartSlots();
    return true;
}

// The mission built from its level, or from the pending saved game, which is read to its end and
// closed here. False when the saved game is refused (nothing of the mission is left then).
bool BuildMission(SavedClock* clock, bool* restored) {
    const bool saveWanted = !gNetworkGame && gPendingSavePath[0];
    const OwnedFile save = OpenPendingSave();
    // A saved game that is gone or whose header lies names no level to start instead.
    if ((saveWanted && !save) || !ReadLevelAndSettings(save.get())) {
        RefuseSave();
        return false;
    }
    PrepareMissionDrawing();

    SaveBeingLoaded loading(save.get());
    PersistentDataInit();
    if (!save) return true;
    if (!ReadGameState(save.get()) || !ReadSavedClock(save.get(), clock)) {
        // The mission is built: it is torn down again before anything is shown, the names of the
        // model bitmaps with it.
        RefuseSave();
        FreeModelBitmapCache();
        TearDownMission();
        return false;
    }
    loading.End();
    // Which squares the sides see is worked out afresh at every tick and not saved: it is worked out
    // now from the restored world, as the saved mission's next tick would have.
    RebuildVisibilityGrid();
    if (auto* local = LocalHumanSide())
        for (int32_t type = 0; type < kPowerUpTypeCount; ++type)
            if (local->m_powerupWeights[type].m_weight != 0) ::LoadPowerUpModel(type);
    *restored = true;
    return true;
}

// The mission's display: on the card, the 2D display is left to it and its window opens with the
// mission palette in texture memory and the sky (without the sky, no mission); in software the 2D
// display stays and the depth buffer joins it. False when the display does not open.
bool OpenMissionScreen() {
    FreeModelBitmapCache();
    if (MissionDrawsOnCard()) {
        ReleaseDisplaySurfaces();
        if (!gDirectDraw || !gDirectDraw->SetCooperativeLevel(plat::Display2D::kNormal)) return false;
    }
    SetMissionSky(gLevel.polySky, gLevel.skySpeed);
    if (!OpenMissionDisplay(gHudMode != 0)) return false;
    gSystemMemorySurfaces = MissionDrawsOnCard() ? 1 : 0;
    gGamePhase = kPhaseMissionSetUp;
    return true;
}

// The network start: the machines agree on the clock, then all begin play at wall-clock tick 2.
// 0 when they could not agree (the mission is torn down without its loop).
int32_t StartNetworkClock() {
    SetSkyLayerEnabled(0);
    const int32_t agreed = gIsHost ? HostClockSync() : ClientClockSync();
    if (!agreed) return 0;
    SetSkyLayerEnabled(gSkyLayerOption);
    if (gStartDelay > kLongestStartDelayMs) gStartDelay = kLongestStartDelayMs;
    DebugLog("About to enter start loop: now: %d start: %d\n", static_cast<int32_t>(plat::NowMs()),
             static_cast<int32_t>(gMissionStartTime));
    while (plat::NowMs() - gMissionStartTime < gStartDelay && !NetWaitAbandoned()) plat::SleepMs(1);
    if (NetWaitAbandoned()) return 0;
    gCurrentTick = 1;
    gMissionStartTime += gStartDelay - 2 * kTickMs;
    PlayOnce(kSoundMissionStart);
    return 1;
}

// The mission's clock: a restored mission's resumes one tick past its saved tick, a network
// mission's is agreed with the other machines, a new one's starts now. False when the machines
// could not agree.
bool StartMissionClock(const SavedClock* saved) {
    if (saved) {
        ResumeSavedClock(*saved);
        return true;
    }
    if (gNetworkGame) return StartNetworkClock() != 0;
    gMissionStartTime = plat::NowMs();
    gCurrentTick = WallClockTick();
    // The clock's reading at the start, which a timeline counted from it is shifted by.
    DebugLog("Mission started at %u ms\n", gMissionStartTime);
    PlayOnce(kSoundMissionStart);
    return true;
}

void RunMission() {
    gFrameTick = gCurrentTick;
    gFrameDrawn = 0;
    gSoundManager.Play(kSoundTankEngine, 0.0f, kEngineHumVolume, 0.0f, kSoundPlayLoop, 0);
    gGamePhase = kPhaseMission;
    RunGameLoop();
}

} // namespace

void StartMission() {
    gMissionStarted = 1;
    gSaveRefused = 0;
    SavedClock savedClock;
    bool restored = false;
    if (!BuildMission(&savedClock, &restored) || !OpenMissionScreen()) return;
    if (StartMissionClock(restored ? &savedClock : nullptr)) RunMission();
    TearDownMission();
}

void EndMission() {
    EndNetSession();
    FreeSequenceCache();
    StopMissionSounds();
    ClearStartSlots();
    UnlinkSidesInPlay();
    FreeCamerasAndCitadels();
    FreeWorld();
    LeaveSidesMission();
    LeaveMissionModes();
    FreeHudAndPictures();
    BackToShellScreen();
}
