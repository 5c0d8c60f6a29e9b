#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/AppState.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Settings.h"
#include "frontend/MenuActions.h"
#include "frontend/MultiplayerScreens.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/QuickStartTexts.h"
#include "frontend/Shell.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "mission/SessionSetupLink.h"
#include "net/NetSession.h"
#include "net/RecordingSession.h"
#include "net/SessionLayer.h"
#include "net/SessionList.h"
#include "net/SetupLink.h"
#include "net/SetupMessages.h"
#include "platform/Platform.h"
#include "platform/fs/GameFs.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/net/MeshSession.h"
#include "platform/net/headless/LoopbackHub.h"
#include "sides/HumanPlayer.h"
#include "sides/Player.h"

namespace {

constexpr uint32_t kHostId = 100, kLocalId = 101, kOtherId = 102, kStrangerId = 999;

// The shell's receiver: the states the set-up asks for.
struct StateCatcher : ScreenObject {
    StateCatcher() : ScreenObject(69) {}
    int32_t Go(int32_t state) {
        states.push_back(state);
        return 1;
    }
    std::vector<int32_t> states;
};

std::vector<uint8_t> Record(uint8_t type, int32_t side, uint32_t id, const char* name) {
    std::vector<uint8_t> m(kSetupRecordBytes, 0);
    m[0] = type;
    std::snprintf(reinterpret_cast<char*>(&m[1]), 35, "%s", name);
    for (int32_t i = 0; i < 4; ++i) m[36 + i] = static_cast<uint8_t>(id >> (8 * i));
    m[40] = static_cast<uint8_t>(side);
    return m;
}

std::vector<uint8_t> Line(int32_t side, const char* text) {
    std::vector<uint8_t> m(kMessageLineMessageBytes, 0);
    m[0] = kSetupMessageLine;
    m[1] = static_cast<uint8_t>(side);
    std::snprintf(reinterpret_cast<char*>(&m[2]), 128, "%s", text);
    return m;
}

void PutInt(std::vector<uint8_t>& m, size_t at, int32_t v) {
    for (int32_t i = 0; i < 4; ++i) m[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

std::vector<uint8_t> Settings(uint8_t type, int32_t firstSwitch, int32_t funds) {
    std::vector<uint8_t> m(kFinalSettingsBytes, 0);
    m[0] = type;
    for (int32_t i = 0; i < 10; ++i) PutInt(m, 4 + 4 * i, i == 0 ? firstSwitch : -69);
    PutInt(m, 44, funds);
    return m;
}

std::vector<uint8_t> Level(uint8_t type, const char* name) {
    std::vector<uint8_t> m(kLevelMessageBytes, 0);
    m[0] = type;
    std::memcpy(&m[1], name, std::min<size_t>(std::strlen(name), 64));
    return m;
}

// What a peer can change on this machine, to see that a refused message changed none of it.
std::string Fingerprint() {
    std::string s;
    for (int32_t side = 0; side < 4; ++side) {
        auto* h = static_cast<HumanPlayer*>(gPlayerTable[side]);
        s += std::to_string(h->m_present) + "/" + std::to_string(h->m_netId) + "/" + h->m_name + "/" +
             std::to_string(h->m_seatOpen) + "/" + std::to_string(h->m_setupFlag) + "/" +
             gMessageLines[side] + "|";
        for (int32_t i = 0; i < kSetupRecordInts; ++i) s += std::to_string(gLocalSetupRecords[side][i]) + ",";
        s += std::to_string(gSetup.started[side]);
    }
    for (int32_t v : gSwitchOverrides) s += std::to_string(v) + ",";
    s += std::to_string(gGamePhase) + "/" + std::to_string(gSetup.levelFinal) +
         std::to_string(gSetup.settingsFinal);
    s += "/" + std::to_string(GetGameOption(kOptionViewDistance)) + "/" +
         std::to_string(SetupLink().StartingFunds());
    return s;
}

// This machine in a set-up of three players: host side 0, side 1 and side 2, slot 3 open.
class SetupMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        plat::Headless()->m_idleStepMs = 0;
        CreateSides();
        InstallSessionSetupLink();
        gDispatcher = new EventDispatcher;
        gDispatcher->AddHandler(&m_shell, 1000, static_cast<MessageMethod>(&StateCatcher::Go));
        gSetup = SetupFlags{};
        gNetworkGame = 1;
        gHostSide = 0;
        gGamePhase = kPhaseJoined;
        SetupLink().ClearLevel();
        SetGameOption(kOptionViewDistance, 14000);
    }
    void TearDown() override {
        plat::Headless()->m_clock.m_onAdvance = nullptr;
        delete gDispatcher;
        gDispatcher = nullptr;
        ReleaseDirectPlay();
        for (Player*& side : gPlayerTable) {
            delete side;
            side = nullptr;
        }
        gLocalPlayer = nullptr;
        SetSetupLink(nullptr);
        plat::StopPlatform();
    }
    HumanPlayer& Human(int32_t side) { return *static_cast<HumanPlayer*>(gPlayerTable[side]); }
    // Sides 0-2 seated; this machine plays `local` and hosts when local is 0.
    void Seat(int32_t local) {
        const uint32_t ids[3] = {kHostId, kLocalId, kOtherId};
        const char* names[3] = {"HOST", "ME", "OTHER"};
        for (int32_t side = 0; side < 3; ++side) {
            Human(side).SetIdentity(static_cast<int32_t>(ids[side]), names[side], names[side]);
            InitPlayerSetupRecord(side);
            gMessageLines[side][0] = 0;
        }
        gIsHost = local == 0 ? 1 : 0;
        gHostSide = 0;
        gGamePhase = kPhaseJoined;
        gLocalDpid = static_cast<int32_t>(ids[local]);
        gLocalPlayer = &Human(local);
    }
    int32_t Handle(uint32_t from, const std::vector<uint8_t>& m) {
        return HandleSetupMessage(from, m.data(), m.size());
    }
    StateCatcher m_shell;
};

struct Hostile {
    const char* what;
    bool onHost; // this machine hosts (else it is the client of side 1)
    uint32_t from;
    std::vector<uint8_t> message;
};

TEST_F(SetupMessagesTest, HostileMessagesChangeNothing) {
    std::vector<uint8_t> shortRecord = Record(kSetupRecord, 2, kOtherId, "SHORT");
    shortRecord.resize(119);
    std::vector<uint8_t> shortFinal = Settings(kSetupFinalSettings, 1, 5);
    shortFinal.resize(kSettingsBytes);
    const Hostile rows[] = {
        // On the host: a client speaks only for its own side, and never with the host's types.
        {"record for another client's side", true, kOtherId, Record(kSetupRecord, 1, kOtherId, "FAKE")},
        {"record for the host's side", true, kOtherId, Record(kSetupRecord, 0, kOtherId, "FAKE")},
        {"record from a stranger", true, kStrangerId, Record(kSetupRecord, 2, kStrangerId, "FAKE")},
        {"record one byte short", true, kOtherId, shortRecord},
        {"record of side 4", true, kOtherId, Record(kSetupRecord, 4, kOtherId, "FAKE")},
        {"record of side 255", true, kOtherId, Record(kSetupRecord, 255, kOtherId, "FAKE")},
        {"admission from a client", true, kOtherId, Record(kSetupAdmitted, 3, kOtherId, "FAKE")},
        {"final record from a client", true, kOtherId, Record(kSetupFinalRecord, 2, kOtherId, "FAKE")},
        {"line for another side", true, kOtherId, Line(1, "NOT MINE")},
        {"line for side 7", true, kOtherId, Line(7, "NOWHERE")},
        {"masks from a client", true, kOtherId, {kSetupMasks, 0x00}},
        {"level from a client", true, kOtherId, Level(kSetupLevel, "sahara.lfl")},
        {"settings from a client", true, kOtherId, Settings(kSetupSettings, 1, 500)},
        {"refusal to the host", true, kOtherId, {kSetupNoRoom}},
        {"empty message", true, kOtherId, {}},
        {"unknown type", true, kOtherId, {200, 1, 2, 3}},
        {"clock type", true, kOtherId, {13, 0, 1, 0}},
        // On a client: only the host's player is the host.
        {"kick from another client", false, kOtherId, {kSetupMasks, 0x01 | 0x04 | 0xF0}},
        {"kick from a stranger", false, kStrangerId, {kSetupMasks, 0x00}},
        {"final record from a client", false, kOtherId, Record(kSetupFinalRecord, 2, kOtherId, "FAKE")},
        {"record passed on by a client", false, kOtherId, Record(kSetupRecord, 2, kOtherId, "FAKE")},
        {"admission claimed by a client", false, kOtherId, Record(kSetupAdmitted, 3, kOtherId, "FAKE")},
        {"line from a client", false, kOtherId, Line(2, "DIRECT")},
        {"level from a client", false, kOtherId, Level(kSetupLevel, "../../etc/passwd")},
        {"final level from a client", false, kOtherId, Level(kSetupFinalLevel, "sahara.lfl")},
        {"settings from a client", false, kOtherId, Settings(kSetupFinalSettings, 1, 500)},
        {"refusal after the join", false, kHostId, {kSetupNoRoom}},
        {"other version after the join", false, kHostId, {kSetupOtherVersion}},
        {"masks without their byte", false, kHostId, {kSetupMasks}},
        {"short settings from the host", false, kHostId, {kSetupSettings, 0, 0, 0}},
        {"final settings of settings' size", false, kHostId, shortFinal},
        {"a switch that is no switch", false, kHostId, Settings(kSetupSettings, 7, 500)},
        {"short level from the host", false, kHostId, {kSetupLevel, 's', 'a'}},
        {"short line from the host", false, kHostId, {kSetupMessageLine}},
        {"line from the host for an empty slot", false, kHostId, Line(3, "GHOST")},
        {"mask report to a client", false, kHostId, {kSetupMasksReport, 0}},
    };
    for (const Hostile& row : rows) {
        SCOPED_TRACE(row.what);
        Seat(row.onHost ? 0 : 1);
        const std::string before = Fingerprint();
        Handle(row.from, row.message);
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_TRUE(m_shell.states.empty());
        EXPECT_TRUE(plat::Headless()->m_boxes.empty());
    }
}

TEST_F(SetupMessagesTest, AcceptedMessagesAreBoundedOnTheWayIn) {
    // The host takes a client's own record, with its counts capped and its name cut.
    Seat(0);
    std::vector<uint8_t> record =
        Record(kSetupRecord, 2, kOtherId, "A NAME MUCH LONGER THAN THIRTY ONE CHARS");
    record[48] = 0x2C;                    // lives: the low byte of 300
    record[52] = 200;                     // free soldiers above the cap
    record[53] = 255;                     // free tanks not set
    PutInt(record, 44, 0x7FFFFFFF);       // energy
    record[56] = 255, record[57] = 0;     // level 0 not set
    record[58] = 0xFF, record[59] = 0xFF; // level 1 not owned
    record[60] = 0x34, record[61] = 0x12; // level 2 far beyond any table
    record[50] = 1;                       // ready
    EXPECT_EQ(Handle(kOtherId, record), 1);
    const int32_t* r = gLocalSetupRecords[2];
    EXPECT_EQ(r[kSetupLives], 44);
    EXPECT_EQ(r[kSetupFreeSoldiers], 9);
    EXPECT_EQ(r[kSetupFreeTanks], kNotSet);
    EXPECT_LE(r[kSetupEnergy], 1000000);
    EXPECT_EQ(r[0], kNotSet);
    EXPECT_EQ(r[1], kLevelNotOwned);
    EXPECT_LE(r[2], 254);
    EXPECT_EQ(std::strlen(Human(2).m_name), 31u);
    EXPECT_EQ(Human(2).m_setupFlag, 1);

    // A line is cut to 127 characters, its control bytes blanked.
    std::vector<uint8_t> line(kMessageLineMessageBytes, 'a');
    line[0] = kSetupMessageLine;
    line[1] = 2;
    line[5] = '\n';
    EXPECT_EQ(Handle(kOtherId, line), 1);
    EXPECT_EQ(std::strlen(gMessageLines[2]), 127u);
    EXPECT_EQ(gMessageLines[2][3], ' ');
}

TEST_F(SetupMessagesTest, TheHostsMasksKickAndItsLossEndsTheSetUp) {
    Seat(1);
    // The host closes slot 3 and keeps everyone: nothing else moves.
    EXPECT_EQ(Handle(kHostId, {kSetupMasks, 0x07 | 0x70}), 1);
    EXPECT_EQ(Human(3).m_seatOpen, 0);
    EXPECT_TRUE(m_shell.states.empty());
    // Side 1 (this machine) is no longer shown: it was kicked.
    EXPECT_EQ(Handle(kHostId, {kSetupMasks, 0x05 | 0x70}), 1);
    EXPECT_EQ(Human(1).m_present, 0);
    ASSERT_EQ(m_shell.states.size(), 1u);
    EXPECT_EQ(m_shell.states[0], 14);

    // A fresh set-up whose host leaves.
    m_shell.states.clear();
    Seat(1);
    plat::SystemMessage gone;
    gone.type = plat::kSystemDestroyPlayer;
    gone.player = kHostId;
    std::vector<uint8_t> bytes = plat::EncodeSystemMessage(gone);
    EXPECT_EQ(HandleSetupSystemMessage(bytes.data(), bytes.size()), 1);
    SetupPump();
    ASSERT_EQ(plat::Headless()->m_boxes.size(), 1u);
    EXPECT_EQ(plat::Headless()->m_boxes[0].text, "Session creator destroyed session");
    EXPECT_EQ(plat::Headless()->m_boxes[0].caption, "Need new session");
    EXPECT_EQ(gGamePhase, kPhaseNotConnected);
    ASSERT_EQ(m_shell.states.size(), 1u);
    EXPECT_EQ(m_shell.states[0], 14);
}

TEST_F(SetupMessagesTest, AJoinerLearnsOfItsSlotOrOfItsRefusalFromTheHost) {
    // No side is known while the join waits, but the session knows the host's player: the host makes
    // itself known with its own side's record.
    gDirectPlay = std::make_unique<RecordingSession>();
    gIsHost = 0;
    gGamePhase = kPhaseJoining;
    gLocalDpid = static_cast<int32_t>(kLocalId);
    EXPECT_EQ(Handle(kOtherId, Record(kSetupAdmitted, 0, kHostId, "IMPOSTOR")), 0);  // not its own id
    EXPECT_EQ(Handle(kOtherId, Record(kSetupAdmitted, 0, kOtherId, "IMPOSTOR")), 0); // not the host's
    EXPECT_FALSE(Human(0).m_present);
    EXPECT_EQ(Handle(kHostId, Record(kSetupAdmitted, 0, kHostId, "HOST")), 1);
    EXPECT_EQ(Handle(kOtherId, Record(kSetupAdmitted, 1, kLocalId, "ME")), 0); // the host is known now
    EXPECT_EQ(gGamePhase, kPhaseJoining);
    EXPECT_EQ(Handle(kHostId, Record(kSetupAdmitted, 1, kLocalId, "ME")), 1);
    EXPECT_EQ(gGamePhase, kPhaseJoined);
    EXPECT_EQ(gLocalPlayer, &Human(1));

    for (uint8_t type : {kSetupNoRoom, kSetupOtherVersion}) {
        for (Player* side : gPlayerTable)
            if (auto* human = dynamic_cast<HumanPlayer*>(side)) human->ClearIdentity();
        gGamePhase = kPhaseJoining;
        // Only the host refuses: another player's refusal leaves the wait as it was.
        EXPECT_EQ(Handle(kOtherId, {type}), 0);
        EXPECT_EQ(gGamePhase, kPhaseJoining);
        EXPECT_EQ(Handle(kHostId, {type}), 1);
        EXPECT_EQ(gGamePhase, type == kSetupNoRoom ? kPhaseRefusedNoRoom : kPhaseRefusedVersion);
    }
}

TEST_F(SetupMessagesTest, ALevelTheClientLacksLeavesTheSetUpWithoutEndingTheProgram) {
    for (const char* name : {"../grids/sahara.lfl", "nothere.lfl", "sahara.grd", "C:sahara.lfl"}) {
        SCOPED_TRACE(name);
        m_shell.states.clear();
        plat::Headless()->m_boxes.clear();
        Seat(1);
        gGamePhase = kPhaseJoined;
        EXPECT_EQ(Handle(kHostId, Level(kSetupLevel, name)), 1);
        EXPECT_STREQ(SetupLink().LevelName(), "");
        ASSERT_EQ(plat::Headless()->m_boxes.size(), 1u);
        EXPECT_EQ(plat::Headless()->m_boxes[0].text, "level not found");
        ASSERT_EQ(m_shell.states.size(), 1u);
        EXPECT_EQ(m_shell.states[0], 14);
        EXPECT_EQ(gGamePhase, kPhaseNotConnected);
    }
}

// The level the host sends is the client's current level, as a level chosen on its own quick start would
// be: what an earlier lesson left (its name, which the debriefing tells a lesson by, and its training
// ranking, which the difficulty reads) is gone.
TEST_F(SetupMessagesTest, ALevelFromTheHostIsTheClientsCurrentLevel) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !std::filesystem::exists(std::filesystem::path(fixtures) / "grids" / "twinholds.lfl"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::Fs().SetRoot(fixtures);
    Seat(1);
    std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s", "Training1.lfl");
    gMissionRanking = -1;
    EXPECT_EQ(Handle(kHostId, Level(kSetupLevel, "twinholds.lfl")), 1);
    EXPECT_STREQ(SetupLink().LevelName(), "twinholds.lfl");
    EXPECT_STREQ(gLevelFileName, "twinholds.lfl");
    EXPECT_NE(gMissionRanking, -1);
    EXPECT_EQ(gMissionRanking, gCampaignRanking);
}

TEST_F(SetupMessagesTest, SettingsMoveTheFundsAndTheFinalOptionsAreClamped) {
    Seat(1);
    SetupLink().SetFunds(1000, 300); // 700 spent
    EXPECT_EQ(Handle(kHostId, Settings(kSetupSettings, 1, 1500)), 1);
    EXPECT_EQ(SetupLink().StartingFunds(), 1500);
    EXPECT_EQ(SetupLink().Funds(), 800);
    EXPECT_EQ(gSwitchOverrides[0], 1);
    // Funds that would fall below 0: the purchases start again.
    gLocalSetupRecords[1][kSetupFreeTanks] = 5;
    EXPECT_EQ(Handle(kHostId, Settings(kSetupSettings, 0, 100)), 1);
    EXPECT_EQ(SetupLink().Funds(), 100);
    EXPECT_EQ(gLocalSetupRecords[1][kSetupFreeTanks], 0);
    EXPECT_TRUE(gSetup.playerSetupChanged);

    std::vector<uint8_t> final = Settings(kSetupFinalSettings, 1, 100);
    PutInt(final, 48, 999999);
    PutInt(final, 52, -5);
    PutInt(final, 56, 7);
    EXPECT_EQ(Handle(kHostId, final), 1);
    EXPECT_TRUE(gSetup.settingsFinal);
    EXPECT_EQ(GetGameOption(kOptionViewDistance), 20000);
    EXPECT_EQ(GetGameOption(kOptionSmokePuffs), 0);
    EXPECT_EQ(GetGameOption(kOptionDebris), 1);
}

// The last message of a type sent to `to`; empty when none was.
std::vector<uint8_t> LastSent(const RecordingSession& session, plat::PlayerId to, uint8_t type) {
    std::vector<uint8_t> last;
    for (const RecordingSession::Sent& s : session.sent)
        if (s.to == to && !s.bytes.empty() && s.bytes[0] == type) last = s.bytes;
    return last;
}

int32_t IntAt(const std::vector<uint8_t>& m, size_t at) {
    return static_cast<int32_t>(m[at] | m[at + 1] << 8 | m[at + 2] << 16 |
                                static_cast<uint32_t>(m[at + 3]) << 24);
}

// What the screens change during the set-up goes out with the next pump, once: the host's funds and
// map options to every machine, a player's purchases as its own record (a client's to the host, also
// after its READY).
TEST_F(SetupMessagesTest, WhatTheScreensChangeGoesOutWithTheNextPump) {
    auto* session = new RecordingSession;
    gDirectPlay.reset(session);
    Seat(0);
    SetupLink().SetFunds(100, 40);
    SetupPump();
    session->sent.clear();
    ASSERT_EQ(AdjustStartingFunds(nullptr, 0, 1), 1); // the host's up arrow
    SetupPump();
    std::vector<uint8_t> settings = LastSent(*session, plat::kAllPlayers, kSetupSettings);
    ASSERT_EQ(settings.size(), kSettingsBytes);
    EXPECT_EQ(IntAt(settings, 44), 110);
    session->sent.clear();
    gSwitchOverrides[kSwitchRandomPowerUps] = 1; // a map option turned on
    RefreshRatingAfterBuy(nullptr, 0, nullptr);
    SetupPump();
    settings = LastSent(*session, plat::kAllPlayers, kSetupSettings);
    ASSERT_EQ(settings.size(), kSettingsBytes);
    EXPECT_EQ(IntAt(settings, 4 + 4 * kSwitchRandomPowerUps), 1);
    session->sent.clear();
    SetupPump();
    EXPECT_FALSE(session->SentTo(plat::kAllPlayers, kSetupSettings, -1)); // sent once
    // The host buys: its record goes to all.
    gLocalSetupRecords[0][kSetupFreeTanks] = 2;
    RefreshFundsAndRating(nullptr, 0, nullptr);
    SetupPump();
    std::vector<uint8_t> record = LastSent(*session, plat::kAllPlayers, kSetupRecord);
    ASSERT_EQ(record.size(), kSetupRecordBytes);
    EXPECT_EQ(record[40], 0);
    EXPECT_EQ(record[53], 2);

    // A client marks READY, and buys after it: the purchase reaches the host too.
    Seat(1);
    session->sent.clear();
    SetLocalReady(1);
    SetupPump();
    EXPECT_TRUE(session->SentTo(kHostId, kSetupRecord, 1));
    session->sent.clear();
    gLocalSetupRecords[1][kSetupFreeTanks] = 3;
    RefreshFundsAndRating(nullptr, 0, nullptr);
    SetupPump();
    record = LastSent(*session, kHostId, kSetupRecord);
    ASSERT_EQ(record.size(), kSetupRecordBytes);
    EXPECT_EQ(record[40], 1);
    EXPECT_EQ(record[50], 1); // still ready
    EXPECT_EQ(record[53], 3);
}

void Arrive(uint32_t id, const char* name, const int32_t* options) {
    plat::SystemMessage created;
    created.type = plat::kSystemCreatePlayer;
    created.player = id;
    created.name = name;
    created.hasData = options != nullptr;
    if (options) std::memcpy(created.data, options, 12);
    std::vector<uint8_t> bytes = plat::EncodeSystemMessage(created);
    HandleSetupSystemMessage(bytes.data(), bytes.size());
}

TEST_F(SetupMessagesTest, TheHostAdmitsToSlotsOneToThreeAndLowersTheSharedOptions) {
    auto* session = new RecordingSession;
    gDirectPlay.reset(session);
    Seat(0);
    Human(1).ClearIdentity();
    Human(2).ClearIdentity();
    SetGameOption(kOptionViewDistance, 15000);
    SetGameOption(kOptionSmokePuffs, 2);
    SetGameOption(kOptionDebris, 1);

    const int32_t joiners[][3] = {{16000, 1, 1}, {99999, 2, 0}, {-3, 9, 1}, {8000, 0, 1}};
    Arrive(201, "FIRST", joiners[0]);
    Arrive(202, "SECOND", joiners[1]);
    // Slot 3 closed: the third joiner finds no room and changes nothing.
    CommandSlot(3, SlotCommand::Close);
    Arrive(203, "THIRD", joiners[2]);
    EXPECT_TRUE(session->SentTo(203, kSetupNoRoom, -1));
    EXPECT_EQ(PlayerIndexFromDpid(203), -1);
    CommandSlot(3, SlotCommand::Open);
    Arrive(204, "FOURTH", joiners[3]);
    EXPECT_EQ(Human(1).m_netId, 201);
    EXPECT_EQ(Human(2).m_netId, 202);
    EXPECT_EQ(Human(3).m_netId, 204);
    EXPECT_STREQ(Human(3).m_name, "FOURTH");
    // Each admitted player hears the whole set-up, its own slot among it; everyone hears the new slot.
    EXPECT_TRUE(session->SentTo(201, kSetupAdmitted, 0));
    EXPECT_TRUE(session->SentTo(201, kSetupAdmitted, 1));
    EXPECT_TRUE(session->SentTo(201, kSetupLevel, -1));
    EXPECT_TRUE(session->SentTo(plat::kAllPlayers, kSetupAdmitted, 3));
    // Horizon the lowest (the second's 99999 clamped to 20000, the fourth's 8000), smoke the lowest,
    // debris off once one had it off; the refused third (-3, 9) moved nothing.
    EXPECT_EQ(GetGameOption(kOptionViewDistance), 8000);
    EXPECT_EQ(GetGameOption(kOptionSmokePuffs), 0);
    EXPECT_EQ(GetGameOption(kOptionDebris), 0);
    // No slot left: the pump closes the session to new players.
    SetupPump();
    EXPECT_FALSE(session->open);

    // A joiner without options or version is refused and the host goes on.
    CommandSlot(3, SlotCommand::Kick);
    Arrive(205, "BARE", nullptr);
    EXPECT_TRUE(session->SentTo(205, kSetupOtherVersion, -1));
    EXPECT_EQ(PlayerIndexFromDpid(205), -1);
    EXPECT_EQ(gGamePhase, kPhaseJoined);
    // A kicked client's record comes no more; its own report of the masks brings it the host's.
    session->sent.clear();
    std::vector<uint8_t> report = {kSetupMasksReport, 0x0F | 0xF0};
    EXPECT_EQ(Handle(201, report), 1);
    EXPECT_TRUE(session->SentTo(201, kSetupMasks, -1));
}

TEST_F(SetupMessagesTest, LaunchNeedsTwoReadyPlayersAndEnoughStartSlots) {
    Seat(0);
    Human(2).ClearIdentity();
    // One client, not ready.
    EXPECT_EQ(LaunchSetup(), 0);
    Human(1).m_setupFlag = 1;
    // Ready, but the chosen level has no start slots here (none is chosen): the line tells why.
    EXPECT_EQ(LaunchSetup(), 0);
    EXPECT_STREQ(gMessageLines[0], " is 0 player - you have 2!");
    EXPECT_TRUE(gSetup.lineChanged);
    EXPECT_TRUE(m_shell.states.empty());
}

// A level is launched only with no more players than it has start slots for people: the sample world
// has one besides the Imperium's, the four-player level four.
TEST_F(SetupMessagesTest, ALaunchTakesNoMorePlayersThanTheLevelHasHumanStartSlots) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    for (const char* level : {"sahara.lfl", "twinholds.lfl"})
        if (!fixtures || !std::filesystem::exists(std::filesystem::path(fixtures) / "grids" / level))
            GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::Fs().SetRoot(fixtures);
    Seat(0);
    Human(2).ClearIdentity();
    Human(1).m_setupFlag = 1;
    ChooseSetupLevel("sahara.lfl");
    ASSERT_STREQ(SetupLink().LevelName(), "sahara.lfl");
    EXPECT_EQ(SetupLink().CountStartSlots(), 1);
    EXPECT_EQ(LaunchSetup(), 0);
    EXPECT_STREQ(gMessageLines[0], "sahara.lfl is 1 player - you have 2!");
    EXPECT_TRUE(m_shell.states.empty());
    ChooseSetupLevel("twinholds.lfl");
    Human(1).m_setupFlag = 1; // a new level asks everyone to be ready again
    EXPECT_EQ(SetupLink().CountStartSlots(), 4);
    EXPECT_EQ(LaunchSetup(), 1);
    EXPECT_EQ(m_shell.states, std::vector<int32_t>{kNetworkMissionState});
}

// The sample data offers for network play only levels two players can launch: each level of the host's
// list takes two ready players.
TEST_F(SetupMessagesTest, EveryLevelListedForNetworkPlayLaunchesWithTwoPlayers) {
    const char* fixtures = std::getenv("HALVOREN_FIXTURES");
    if (!fixtures || !std::filesystem::exists(std::filesystem::path(fixtures) / "grids"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::Fs().SetRoot(fixtures);
    Seat(0);
    Human(2).ClearIdentity();
    std::vector<std::string> levels;
    ListBox list(522, 0, nullptr, nullptr);
    FillLevelList(&list, 0, kShellNetworkSetUp);
    for (Control* c = list.m_first; c; c = c->m_nextItem)
        levels.push_back(GetButtonText(static_cast<BitmapButton*>(c)));
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        std::string file = level + ".lfl";
        for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ChooseSetupLevel(file.c_str());
        ASSERT_EQ(std::string(SetupLink().LevelName()), file);
        Human(1).m_setupFlag = 1;
        EXPECT_GE(SetupLink().CountStartSlots(), 2);
        EXPECT_EQ(LaunchSetup(), 1) << gMessageLines[0];
    }
}

} // namespace
