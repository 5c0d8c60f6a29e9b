#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "InputFixture.h"
#include "frame/SineTable.h"
#include "objects/Shot.h"
#include "objects/WeaponSpec.h"
#include "platform/fs/GameFs.h"
#include "tank/CameraSet.h"
#include "tank/HudDraw.h"
#include "tank/HudMessages.h"
#include "tank/MissionPort.h"
#include "tank/MissionState.h"
#include "tank/VehicleCameras.h"
#include "world/BasicObject.h"

namespace {

using GameModeTest = InputTest;

// The mission's side of the keys, as a test sees it.
class RecordingMission : public MissionPort {
public:
    void Pause() override {
        ++m_pauses;
        gPaused = 1;
    }
    void Resume() override {
        ++m_resumes;
        gPaused = 0;
    }
    int32_t PauseMenuShown() override { return m_menu; }
    void ShowPauseMenu() override { m_menu = 1; }
    void ClosePauseMenu() override { m_menu = 0; }
    void SendChat(const char* line) override { m_sent.emplace_back(line); }
    int32_t m_pauses = 0, m_resumes = 0, m_menu = 0;
    std::vector<std::string> m_sent;
};

float FloatWord(const CommandNode* r, int32_t word) {
    return std::bit_cast<float>(static_cast<const MediumCommandNode*>(r)->Word(word));
}

// Types the text as key presses (letters, digits and space), Shift held when asked.
void Type(const char* text, bool shift = false) {
    static const char* const rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const uint32_t first[] = {2, 16, 30, 44};
    if (shift) HandleKeyboardRecord(KeyRecord(kScanLeftShift, true));
    for (const char* c = text; *c; ++c) {
        uint32_t code = *c == ' ' ? kScanSpace : 0;
        for (int r = 0; r < 4 && !code; ++r)
            if (const char* at = std::strchr(rows[r], std::toupper(static_cast<unsigned char>(*c))))
                code = first[r] + static_cast<uint32_t>(at - rows[r]);
        HandleKeyboardRecord(KeyRecord(code, true));
        HandleKeyboardRecord(KeyRecord(code, false));
    }
    if (shift) HandleKeyboardRecord(KeyRecord(kScanLeftShift, false));
}

} // namespace

TEST_F(GameModeTest, DrivingKeysBecomeControlsAndCommands) {
    struct Case {
        int32_t action;
        uint32_t latched; // while held
        std::vector<int32_t> wraith, side;
    } cases[] = {
        {kActionForward, 0x1, {}, {}},          {kActionBack, 0x2, {}, {}},
        {kActionStrafeRight, 0x10, {}, {}},     {kActionStrafeLeft, 0x20, {}, {}},
        {kActionTurnRight, 0x4, {}, {}},        {kActionTurnLeft, 0x8, {}, {}},
        {kActionLookUp, 0x40, {}, {}},          {kActionLookDown, 0x80, {}, {}},
        {kActionFire1, 0, {2, 4}, {}},          {kActionFire2, 0, {3, 5}, {}},
        {kActionWeapon1Up, 0, {10}, {}},        {kActionWeapon1Down, 0, {11}, {}},
        {kActionWeapon2Up, 0, {7}, {}},         {kActionWeapon2Down, 0, {8}, {}},
        {kActionCallInCitadel, 0, {17}, {}},    {kActionRepair, 0, {20}, {}},
        {kActionToggleTurretLock, 0, {16}, {}}, {kActionFirstWeaponSlot + 5, 0, {9}, {}},
        {kActionDeploySoldier, 0, {}, {27}},    {kActionDeployTank, 0, {}, {28}},
        {kActionDeployAav, 0, {}, {29}},        {kActionOverheadMap, 0, {}, {49}},
        {kActionJumpToCitadel, 0, {}, {33}},    {kActionSelectAiUnit, 0, {}, {48}},
        {kActionToggleGunLock, 0, {}, {}},      {kActionCheat, 0, {}, {}},
        {kActionDeployBomber, 0, {}, {}}, // no target: "no target found"
    };
    for (const Case& c : cases) {
        ClearQueues();
        Action(c.action, true);
        EXPECT_EQ(m_wraith->m_latched, c.latched) << c.action;
        if (c.latched) {
            EXPECT_EQ(m_wraith->m_valueA + m_wraith->m_valueB + m_wraith->m_valueC + m_wraith->m_valueD,
                      1.0f);
        }
        Action(c.action, false);
        EXPECT_EQ(m_wraith->m_latched, 0u) << c.action;
        EXPECT_EQ(WraithCodes(), c.wraith) << c.action;
        EXPECT_EQ(SideCodes(), c.side) << c.action;
    }
    ClearQueues();
    Action(kActionFirstWeaponSlot + 13); // "WEAPON BFM9000", slot 13
    auto* select = static_cast<MediumCommandNode*>(m_wraith->m_queueHead);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->m_payload[0], 13);
    Tap(kActionDeploySoldier);
    EXPECT_EQ(static_cast<MediumCommandNode*>(Side().m_commandHead)->m_payload[0], 4); // four soldiers

    // The turret lock flips with each press.
    ClearQueues();
    Tap(kActionToggleTurretLock);
    EXPECT_EQ(WraithCodes(), (std::vector<int32_t>{15}));
}

// The turret-lock choice is the Wraith's own: locked as it is placed, so the first press frees the
// turret; the outside view frees it and the gun view brings the choice back; a placement (a revival)
// locks it again.
// The ground aim point of a call-in lies along the drawn gun: its pitch, and the hull's drawn yaw
// turned by the drawn turret, from the camera.
TEST_F(GameModeTest, TheCallInAimFollowsTheDrawnGun) {
    InitSineTable();
    CreateCameras(m_wraith);
    const float eye[3] = {65536.0f, 1000.0f, 65536.0f};
    for (int i = 0; i < 3; ++i) gCurrentCamera->m_eye[i] = eye[i];
    m_wraith->m_drawnYaw = 0;         // the hull faces +z
    m_wraith->m_drawnTurretYaw = 512; // the turret a quarter turn round, to +x
    m_wraith->m_drawnGunPitch = 128;  // the gun 22.5 degrees down: ground 2414 units ahead
    m_wraith->m_gunPitch = 0;         // the simulated gun, a frame behind, still level
    float x = 0.0f, z = 0.0f;
    ASSERT_EQ(GetGroundAimPoint(&x, &z), 1);
    EXPECT_NEAR(x, eye[0] + 2414.0f, 512.0f);
    EXPECT_NEAR(z, eye[2], 512.0f);
    FreeCameras();
}

// A mission starts with the call-in keys' names shown on the production boxes that have a unit to
// call; their key turns them off and on.
TEST_F(GameModeTest, TheCallInKeyNamesAreShownFromTheStart) {
    constexpr int32_t kSoldierBox = 0, kWidth = 30, kBlinkOn = 16;
    const auto showsKey = [] {
        return LookOfProductionBox(kSoldierBox, 1, 0, 0, 0, kWidth, kBlinkOn).showKey;
    };
    EXPECT_EQ(showsKey(), 1);
    constexpr int32_t kFreeKey = 22; // "U": no action in the default map, nor the display's key
    gKeyMap[kFreeKey] = kActionShowCallInKeys;
    RebuildActionKeys();
    Tap(kActionShowCallInKeys);
    EXPECT_EQ(showsKey(), 0);
    Tap(kActionShowCallInKeys);
    EXPECT_EQ(showsKey(), 1);
}

TEST_F(GameModeTest, TheTurretLockIsTheWraithsChoiceLockedAtEveryPlacement) {
    CreateCameras(m_wraith);
    const auto press = [&](int32_t action) {
        ClearQueues();
        Tap(action);
        return WraithCodes();
    };
    EXPECT_EQ(press(kActionToggleTurretLock), (std::vector<int32_t>{kWraithFreeTurret}));
    EXPECT_EQ(press(kActionToggleTurretLock), (std::vector<int32_t>{kWraithLockTurret}));
    EXPECT_EQ(press(kActionChangeTankView), (std::vector<int32_t>{kWraithFreeTurret}));
    EXPECT_EQ(gCurrentCamera, gObjectView);
    EXPECT_EQ(m_wraith->m_turretLockChoice, 0);
    EXPECT_EQ(press(kActionChangeTankView), (std::vector<int32_t>{kWraithLockTurret}));
    EXPECT_EQ(gCurrentCamera, gMountedView);
    EXPECT_EQ(m_wraith->m_turretLockChoice, 1);
    // Freed, and kept free by the object view; then placed again, as a revival does: locked in both.
    EXPECT_EQ(press(kActionToggleTurretLock), (std::vector<int32_t>{kWraithFreeTurret}));
    EXPECT_EQ(press(kActionChangeTankView), (std::vector<int32_t>{kWraithFreeTurret}));
    const float at[3] = {5000.0f, 0.0f, 5000.0f};
    m_wraith->Place(Side().NewObjectId(), at, 0, 0, 0);
    EXPECT_EQ(m_wraith->m_turretLockChoice, 1);
    EXPECT_EQ(press(kActionChangeTankView), (std::vector<int32_t>{kWraithLockTurret}));
    EXPECT_EQ(press(kActionToggleTurretLock), (std::vector<int32_t>{kWraithFreeTurret}));
    FreeCameras();
}

TEST_F(GameModeTest, PowerPresetsCycleAndReachTheWraith) {
    struct Case {
        const char* name;
        float weapons, speed, shields;
    } cases[] = {{"MAX WEAPONS", 1, 0, 0},
                 {"MAX SPEED", 0, 1, 0},
                 {"MAX SHIELDS", 0, 0, 1},
                 {"EQUALIZE POWER", 0.33333f, 0.33333f, 0.33334f},
                 {"MAX WEAPONS", 1, 0, 0}}; // from equalized, the cycle starts again
    for (const Case& c : cases) {
        ClearQueues();
        Action(kActionCyclePower);
        EXPECT_EQ(gPowerShares[kShareWeapons], c.weapons) << c.name;
        EXPECT_EQ(gPowerShares[kShareSpeed], c.speed) << c.name;
        EXPECT_EQ(gPowerShares[kShareShields], c.shields) << c.name;
        ASSERT_EQ(WraithCodes(), (std::vector<int32_t>{kWraithPower})) << c.name;
        EXPECT_EQ(FloatWord(m_wraith->m_queueHead, 0), c.shields) << c.name;
        EXPECT_EQ(FloatWord(m_wraith->m_queueHead, 1), c.speed) << c.name;
    }

    // Leaving the wheel for the map puts everything into the shields until driving resumes.
    Action(kActionCyclePower); // MAX SPEED
    SetGameMode(kModeOverheadMap);
    EXPECT_EQ(gPowerShares[kShareShields], 1.0f);
    EXPECT_EQ(gPowerShares[kShareSpeed], 0.0f);
    SetGameMode(kModeDriving);
    EXPECT_EQ(gPowerShares[kShareSpeed], 1.0f);
    EXPECT_EQ(gPowerShares[kShareShields], 0.0f);

    // The power screen: entering lets the controls go; its own key snaps to a preset and goes back.
    Action(kActionForward);
    ClearQueues();
    Action(kActionPowerTriangle);
    EXPECT_EQ(gGameMode, kModePowerEntering);
    EXPECT_EQ(m_wraith->m_latched, 0u);
    EXPECT_EQ(WraithCodes(), (std::vector<int32_t>{kWraithFireOff}));
    SetGameMode(kModePowerScreen);
    gPowerShares[kShareWeapons] = 0.02f;
    gPowerShares[kShareSpeed] = 0.97f;
    gPowerShares[kShareShields] = 0.01f;
    ClearQueues();
    Action(kActionPowerTriangle);
    EXPECT_EQ(gGameMode, kModeDriving);
    EXPECT_EQ(gPowerPreset, kPresetSpeed);
    EXPECT_EQ(gPowerShares[kShareSpeed], 1.0f);
    EXPECT_EQ(WraithCodes(), (std::vector<int32_t>{kWraithPower}));
    // Its menu key leaves the choice as it was.
    Action(kActionPowerTriangle);
    SetGameMode(kModePowerScreen);
    gPowerShares[kShareWeapons] = 0.5f;
    Action(kActionMenu);
    EXPECT_EQ(gGameMode, kModeDriving);
    EXPECT_EQ(gPowerShares[kShareWeapons], 0.0f);
}

TEST_F(GameModeTest, TheRevivePromptTakesOnlySpaceAndThePauseKeys) {
    RecordingMission mission;
    SetMissionPort(&mission);
    gGameMode = kModeWraithDestroyed;
    for (int32_t action :
         {kActionForward, kActionFire1, kActionDeployTank, kActionRepair, kActionOverheadMap})
        Tap(action);
    EXPECT_TRUE(WraithCodes().empty());
    EXPECT_TRUE(SideCodes().empty());
    EXPECT_EQ(m_wraith->m_latched, 0u);

    struct Case {
        int32_t choice, command;
    } cases[] = {{kReviveClosest, kCommandReviveAtNearestCitadel},
                 {kReviveNewest, kCommandReviveAtNewestCitadel},
                 {kReviveStart, kCommandReviveAtStart}};
    for (const Case& c : cases) {
        ClearQueues();
        gReviveChoice = c.choice;
        Key(kScanSpace);
        Key(kScanSpace, false);
        EXPECT_EQ(SideCodes(), (std::vector<int32_t>{c.command}));
    }
    Action(kActionPause);
    EXPECT_EQ(mission.m_pauses, 1);
    // Paused, only the pause and menu keys act, and they resume.
    ClearQueues();
    Key(kScanSpace);
    EXPECT_TRUE(SideCodes().empty());
    Action(kActionMenu);
    EXPECT_EQ(mission.m_resumes, 1);
    SetMissionPort(nullptr);
}

TEST_F(GameModeTest, ANetworkGameGoesOnUnderItsMenuAndOnlyTheMenuKeyClosesIt) {
    RecordingMission mission;
    SetMissionPort(&mission);
    gNetworkGame = 1;
    Action(kActionMenu);
    EXPECT_EQ(mission.m_menu, 1);
    EXPECT_EQ(mission.m_pauses, 0);
    Action(kActionForward);
    EXPECT_EQ(m_wraith->m_latched, 0u);
    Action(kActionMenu);
    EXPECT_EQ(mission.m_menu, 0);
    SetMissionPort(nullptr);
}

TEST_F(GameModeTest, ChatTakesTheKeysAndItsCodesWorkOnlyAlone) {
    RecordingMission mission;
    SetMissionPort(&mission);
    std::snprintf(Side().m_name, sizeof Side().m_name, "%s", "Dr: Who");
    Action(kActionForward);
    Action(kActionChat);
    ASSERT_TRUE(gChatOn);
    EXPECT_EQ(m_wraith->m_latched, 0u); // the controls were let go
    Tap(kActionFire1);
    EXPECT_TRUE(WraithCodes().empty()); // keys type now

    // The local side's shots hit four times as hard while brel's boost is on, the others' as before.
    WeaponSpec spec;
    spec.m_damage = 10;
    Shot ours, theirs;
    ours.m_spec = theirs.m_spec = &spec;
    ours.m_ownerId = Side().NewObjectId();
    theirs.m_ownerId = gPlayerTable[1]->NewObjectId();
    EXPECT_EQ(ours.Damage(), 10);

    // A name holding ": " stays out of the line; Shift does not hide a code.
    Type("GrAwN", true);
    Key(kScanEnter);
    EXPECT_FALSE(gChatOn);
    EXPECT_EQ(gCheatLevel, 1);
    EXPECT_EQ(gUnlimitedAmmo, 1);
    EXPECT_EQ(gArmourCheat, 1);
    EXPECT_EQ(ours.Damage(), 40);
    EXPECT_EQ(theirs.Damage(), 10);

    const struct Case {
        const char* line;
        int32_t cheatLevel, armour, ammo;
        float laserVolume;
    } cases[] = {{"vorsk", 2, 1, 1, 1.0f},     {"vorsk", 0, 1, 1, 1.0f},
                 {"brel", 0, 0, 1, 1.0f},      {"plimtaven", 0, 0, 0, 1.0f},
                 {"ki dobarx", 0, 0, 0, 1.0f}, {"zarquentibly", 0, 0, 0, 0.00001f},
                 {"vorsk ", 0, 0, 0, 0.00001f}};
    for (const Case& c : cases) {
        Action(kActionChat);
        Type(c.line);
        Key(kScanEnter);
        EXPECT_EQ(gCheatLevel, c.cheatLevel) << c.line;
        EXPECT_EQ(gArmourCheat, c.armour) << c.line;
        EXPECT_EQ(gUnlimitedAmmo, c.ammo) << c.line;
        EXPECT_EQ(gLaserFireVolume, c.laserVolume) << c.line;
        EXPECT_EQ(ours.Damage(), c.armour ? 40 : 10) << c.line;
    }

    // The next mission starts with every code off again, the laser's sound at its full volume too.
    Action(kActionChat);
    Type("GrAwN", true);
    Key(kScanEnter);
    ASSERT_EQ(gCheatLevel, 1);
    ResetTankMissionState();
    EXPECT_EQ(gCheatLevel, 0);
    EXPECT_EQ(gUnlimitedAmmo, 0);
    EXPECT_EQ(gArmourCheat, 0);
    EXPECT_EQ(gLaserFireVolume, 1.0f);

    // In a network game the line goes to the others and no code is tried.
    gNetworkGame = 1;
    Action(kActionChat);
    Type("vorsk");
    Key(kScanEnter);
    EXPECT_EQ(gCheatLevel, 0);
    EXPECT_EQ(mission.m_sent, (std::vector<std::string>{"VORSK"}));
    gNetworkGame = 0;

    // Escape leaves chat without a line.
    Action(kActionChat);
    Type("vorsk");
    Key(kScanEscape);
    EXPECT_FALSE(gChatOn);
    EXPECT_EQ(gCheatLevel, 0);
    SetMissionPort(nullptr);
}

TEST_F(GameModeTest, AChatLineHoldsThirtyNineCharactersAndKeepsItsPrefix) {
    RecordingMission mission;
    SetMissionPort(&mission);
    gNetworkGame = 1;
    std::snprintf(Side().m_name, sizeof Side().m_name, "%s", "Ann");
    Action(kActionChat); // "Ann: " is five of the 39
    for (int i = 0; i < 5; ++i) Key(kScanBackspace);
    Type("1234567890123456789012345678901234567890");
    Key(kScanEnter);
    ASSERT_EQ(mission.m_sent.size(), 1u);
    EXPECT_EQ(mission.m_sent[0], "1234567890123456789012345678901234");
    // Backspace stops at the prefix; keys with no character type nothing.
    Action(kActionChat);
    Type("ab");
    for (int i = 0; i < 9; ++i) Key(kScanBackspace);
    Key(kScanLeftCtrl);
    Key(200); // the up arrow
    Type("c");
    Key(kScanEnter);
    EXPECT_EQ(mission.m_sent[1], "C");
    SetMissionPort(nullptr);
}

TEST_F(GameModeTest, TowerAndMapKeysDriveWhatTheSideControls) {
    // A manned tower takes the look and traverse keys and its own fire commands.
    Wraith tower; // any piloted vehicle stands in for the citadel turret here
    tower.m_kind = kKindCitadelTurret;
    Side().m_vehicle = &tower;
    gGameMode = kModeTowerView;
    Action(kActionForward);
    EXPECT_EQ(tower.m_latched, 0x40u); // look up
    Action(kActionTurnLeft);
    EXPECT_EQ(tower.m_latched, 0x240u);
    Action(kActionFire1);
    Action(kActionFire1, false);
    EXPECT_EQ(Codes(tower.m_queueHead), (std::vector<int32_t>{kTowerFireOn, kTowerFireOff}));
    Tap(kActionJumpToCitadel);
    Tap(kActionMenu);
    Tap(kActionDeployTank);
    EXPECT_EQ(SideCodes(), (std::vector<int32_t>{28, 34, 35}));
    EXPECT_EQ(m_wraith->m_latched, 0u);
    tower.FlushCommands();

    // On the map the Wraith drives on only while it is what the side controls.
    ClearQueues();
    gGameMode = kModeOverheadMap;
    Action(kActionForward);
    EXPECT_EQ(m_wraith->m_latched, 0u);
    Side().m_vehicle = m_wraith;
    Action(kActionForward);
    EXPECT_EQ(m_wraith->m_latched, 0x1u);
    Action(kActionForward, false);
    Tap(kActionRepair);
    Tap(kActionFire1); // fires nothing here
    EXPECT_EQ(WraithCodes(), (std::vector<int32_t>{kWraithRepair}));
    Tap(kActionMenu); // back to the tank, through the side's command
    EXPECT_EQ(SideCodes(), (std::vector<int32_t>{kCommandOverheadMapChoice}));
}

// Screenshots never overwrite one already there, and a failed one says so.
TEST_F(GameModeTest, ScreenshotsTakeTheFirstFreeNumber) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("screenshots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scrshts");
    for (const char* name : {"scrsht0.tga", "scrsht1.tga"}) std::ofstream(root / "scrshts" / name) << "old";
    plat::Fs().SetRoot(root.string());
    HudMessages messages{};
    messages.Reset();
    gHudMessages = &messages;
    gScreenshotCounter = 0;
    Tap(kActionSnapshot); // no card to read the picture from here: the save fails
    EXPECT_EQ(gScreenshotCounter, 2);
    EXPECT_STREQ(messages.Newest(1), "screenshot not saved");
    std::ifstream kept(root / "scrshts" / "scrsht0.tga");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "old");
    gHudMessages = nullptr;
    plat::Fs().SetRoot("");
    std::filesystem::remove_all(root);
}
