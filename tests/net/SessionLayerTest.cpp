#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/AppState.h"
#include "frame/Settings.h"
#include "frame/TextCopy.h"
#include "frontend/MenuActions.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "mission/SessionSetupLink.h"
#include "net/Lobby.h"
#include "net/NetCaps.h"
#include "net/NetSession.h"
#include "net/NetSetup.h"
#include "net/SessionLayer.h"
#include "net/SessionList.h"
#include "net/SetupLink.h"
#include "net/SetupMessages.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/net/MeshSession.h"
#include "platform/net/headless/LoopbackHub.h"
#include "sides/Player.h"
#include "world/MissionLink.h"

namespace {

constexpr const char* kTooLong = "Could not connect: Waited too long to hear from host";

// The game's session layer on the headless hub, with the six sides; the other machines of a test are
// plain sessions on the same hub.
class SessionLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        plat::Headless()->m_idleStepMs = 0;
        CreateSides();
        gLocalPlayer = nullptr;
        gNetworkGame = 0;
        gIsHost = 0;
        gGamePhase = 0;
        std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Joiner");
        gSessionName[0] = 0;
        gSessionChosen = gProviderChosen = false;
        std::vector<ProviderRow> rows = ServiceProviderRows();
        ASSERT_EQ(rows.size(), 3u);
        ChooseProviderRow(rows[1]);
    }
    void TearDown() override {
        plat::Headless()->m_clock.m_onAdvance = nullptr;
        DestroySessionList();
        ReleaseDirectPlay();
        plat::SetLobbyConnection(nullptr);
        for (Player*& side : gPlayerTable) {
            delete side;
            side = nullptr;
        }
        gLocalPlayer = nullptr;
        plat::StopPlatform();
    }
    plat::LoopbackHub& Hub() { return *plat::HeadlessNetwork(); }
    HumanPlayer& Human(int32_t side) { return *static_cast<HumanPlayer*>(gPlayerTable[side]); }
    const std::vector<plat::MessageBoxRecord>& Boxes() { return plat::Headless()->m_boxes; }

    // Another machine hosting a session with a player of its own.
    std::unique_ptr<plat::SessionService> OtherHost(const std::string& name, plat::PlayerId* player) {
        std::unique_ptr<plat::SessionService> host = Hub().MakeSession();
        EXPECT_TRUE(host->Create(name, plat::kSessionMaxPlayers, true, kApplicationGuid));
        *player = host->CreatePlayer("Host", nullptr);
        return host;
    }
};

TEST_F(SessionLayerTest, ProvidersAreListedBetweenBlankRows) {
    std::vector<ProviderRow> rows = ServiceProviderRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].hasProvider);
    EXPECT_EQ(rows[1].name, "TCP/IP");
    EXPECT_FALSE(rows[2].hasProvider);
    ChooseProviderRow(rows[0]);
    EXPECT_FALSE(ChooseJoin()); // no provider chosen
    ChooseProviderRow(rows[1]);
    gPlayerName[0] = 0;
    EXPECT_FALSE(ChooseJoin()); // no name typed
}

// A client lists the sessions, keeps its choice when the list is asked again, and joins; nobody
// answers its set-up, so after 20 seconds of the game's clock it gives up. An oversized message that
// arrives meanwhile is taken off the queue rather than holding up the ones behind it.
TEST_F(SessionLayerTest, AJoinThatTheHostNeverAnswersGivesUpAfterTwentySeconds) {
    plat::PlayerId hostPlayer = 0, otherPlayer = 0;
    auto host = OtherHost("Zulu", &hostPlayer);
    ASSERT_TRUE(ChooseJoin());
    EXPECT_EQ(gIsHost, 0);
    CreateSessionList();
    RefreshSessionList(nullptr);
    ASSERT_EQ(gSessionList->Rows().size(), 1u);
    ChooseSessionRow(0);
    auto other = OtherHost("Alpha", &otherPlayer);
    RefreshSessionList(nullptr);
    ASSERT_EQ(gSessionList->Rows().size(), 2u);
    EXPECT_EQ(gSessionList->Rows()[0].name, "Alpha");
    ASSERT_TRUE(gSessionChosen);
    EXPECT_EQ(gSessionList->RowOf(gSelectedSession), 1); // still "Zulu", now in the second row

    ASSERT_TRUE(gDirectPlay->Join(gSelectedSession, kApplicationGuid));
    plat::VirtualClock& clock = plat::Headless()->m_clock;
    const uint32_t start = clock.NowMs();
    std::string big(300, 'b');
    clock.m_onAdvance = [&](uint32_t now) {
        if (now - start == 5000) host->Send(hostPlayer, plat::kAllPlayers, big.data(), big.size());
        if (now - start == 6000) host->Send(hostPlayer, plat::kAllPlayers, "small", 5);
    };
    EXPECT_EQ(JoinSession(), 0);
    EXPECT_EQ(clock.NowMs() - start, 20000u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, kTooLong);
    EXPECT_EQ(Boxes()[0].caption, "Network Error");
    EXPECT_EQ(static_cast<plat::MeshSession&>(*gDirectPlay).WaitingMessages(), 0u);
    for (int32_t side = 0; side < 4; ++side) {
        EXPECT_FALSE(Human(side).m_present);
        EXPECT_TRUE(Human(side).m_seatOpen);
    }
}

// Another player of the session refuses a joiner while it waits to be admitted: the wait goes on,
// and ends only with the host's own refusal.
TEST_F(SessionLayerTest, OnlyTheHostsRefusalEndsAJoinersWait) {
    plat::PlayerId hostPlayer = 0;
    auto host = OtherHost("Zulu", &hostPlayer);
    auto other = Hub().MakeSession();
    std::vector<plat::SessionInfo> found = other->Enumerate(kApplicationGuid);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(other->Join(found[0].instance, kApplicationGuid));
    const plat::PlayerId otherPlayer = other->CreatePlayer("Other", nullptr);
    ASSERT_NE(otherPlayer, 0u);

    ASSERT_TRUE(ChooseJoin());
    CreateSessionList();
    RefreshSessionList(nullptr);
    ChooseSessionRow(0);
    ASSERT_TRUE(gDirectPlay->Join(gSelectedSession, kApplicationGuid));
    plat::VirtualClock& clock = plat::Headless()->m_clock;
    const uint32_t start = clock.NowMs();
    const uint8_t noRoom[1] = {kSetupNoRoom}, otherVersion[1] = {kSetupOtherVersion};
    bool forged = false, refused = false;
    clock.m_onAdvance = [&](uint32_t now) {
        const auto joiner = static_cast<plat::PlayerId>(gLocalDpid);
        if (!forged && now - start >= 1000) {
            forged = true;
            EXPECT_TRUE(other->Send(otherPlayer, joiner, otherVersion, sizeof otherVersion));
            EXPECT_TRUE(other->Send(otherPlayer, plat::kAllPlayers, noRoom, sizeof noRoom));
        }
        if (!refused && now - start >= 3000) {
            refused = true;
            EXPECT_TRUE(host->Send(hostPlayer, joiner, noRoom, sizeof noRoom));
        }
    };
    EXPECT_EQ(JoinSession(), 0);
    EXPECT_TRUE(refused);
    EXPECT_GE(clock.NowMs() - start, 3000u);
    EXPECT_LT(clock.NowMs() - start, 4000u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Could not connect: No room for you in the game");
}

TEST_F(SessionLayerTest, AFailedJoinClosesTheSessionAndAnUnlistedOneIsNotTried) {
    plat::PlayerId hostPlayer = 0;
    auto host = OtherHost("Zulu", &hostPlayer);
    ASSERT_TRUE(ChooseJoin());
    CreateSessionList();
    RefreshSessionList(nullptr);
    EXPECT_FALSE(JoinChosenSession()); // nothing chosen yet
    EXPECT_TRUE(Boxes().empty());
    ChooseSessionRow(0);
    EXPECT_FALSE(JoinChosenSession());
    EXPECT_EQ(gGamePhase, kPhaseNotConnected);
    // The host saw the player come and go again.
    std::vector<uint32_t> types;
    uint8_t buffer[256];
    for (plat::ReceiveResult r;
         (r = host->Receive(buffer, sizeof buffer)).status == plat::ReceiveStatus::Ok;) {
        plat::SystemMessage message;
        ASSERT_TRUE(plat::DecodeSystemMessage(buffer, r.size, &message));
        types.push_back(message.type);
        if (message.type == plat::kSystemCreatePlayer) {
            EXPECT_EQ(message.name, "Joiner");
            EXPECT_TRUE(message.hasData);
        }
    }
    EXPECT_EQ(types, (std::vector<uint32_t>{plat::kSystemCreatePlayer, plat::kSystemDestroyPlayer}));
    // A session gone from the list is no longer chosen.
    host->Close();
    RefreshSessionList(nullptr);
    EXPECT_TRUE(gSessionList->Rows().empty());
    EXPECT_FALSE(gSessionChosen);
}

TEST_F(SessionLayerTest, TheCreatorHostsAsSideZeroAtOnce) {
    EXPECT_FALSE(CreateHostedSession()); // no session name: nothing is made
    auto looking = Hub().MakeSession();
    EXPECT_TRUE(looking->Enumerate(kApplicationGuid).empty());

    std::snprintf(gSessionName, sizeof gSessionName, "%s", "Mine");
    ASSERT_TRUE(CreateHostedSession());
    EXPECT_EQ(gIsHost, 1);
    EXPECT_EQ(gGamePhase, kPhaseJoined);
    EXPECT_EQ(gLocalPlayer, gPlayerTable[0]);
    EXPECT_TRUE(Human(0).m_present);
    EXPECT_EQ(Human(0).m_netId, gLocalDpid);
    EXPECT_STREQ(Human(0).m_name, "Joiner");
    EXPECT_EQ(PlayerIndexFromDpid(gLocalDpid), 0);
    EXPECT_EQ(PlayerIndexFromDpid(gLocalDpid + 1), -1);
    EXPECT_EQ(gLatency, kDefaultLatencyMs); // no peer yet: the caps give no latency
    EXPECT_EQ(gLinkSpeed, 10000000);
    ASSERT_EQ(looking->Enumerate(kApplicationGuid).size(), 1u);

    NetCloseSession();
    EXPECT_EQ(gGamePhase, kPhaseNotConnected);
    EXPECT_EQ(gIsHost, 0);
    EXPECT_EQ(gLocalPlayer, nullptr);
    EXPECT_FALSE(Human(0).m_present);
    EXPECT_TRUE(looking->Enumerate(kApplicationGuid).empty());
}

TEST_F(SessionLayerTest, SingleMachinePlayHostsWithNoPlayerId) {
    NetSetupLocal();
    EXPECT_EQ(gLocalDpid, -1);
    EXPECT_EQ(gIsHost, 1);
    EXPECT_EQ(gNetworkGame, 0);
    EXPECT_EQ(gGamePhase, kPhaseSingleMachine);
    EXPECT_EQ(gLocalPlayer, gPlayerTable[0]);
    EXPECT_TRUE(Human(0).m_present);
    EXPECT_STREQ(Human(0).m_name, "Joiner");
    NetTeardownLocal();
    EXPECT_FALSE(Human(0).m_present);
    EXPECT_EQ(gLocalPlayer, nullptr);
}

TEST_F(SessionLayerTest, ALobbyCreatesOrJoins) {
    EXPECT_EQ(StartFromLobby(), 0); // not started by a lobby

    plat::LobbyConnection create;
    create.sessionName = "Lobby game";
    plat::SetLobbyConnection(&create);
    gPlayerName[0] = 0; // a settings file with no name in it
    ASSERT_EQ(StartFromLobby(), 1);
    EXPECT_EQ(gNetworkGame, 1);
    ASSERT_EQ(NetGetCaps(1), 1);
    EXPECT_EQ(gIsHost, 1);
    EXPECT_EQ(gGamePhase, kPhaseJoined);
    EXPECT_STREQ(Human(0).m_name, "PLAYER");
    // Four places and the host role passed on, whatever the lobby said.
    auto looking = Hub().MakeSession();
    std::vector<plat::SessionInfo> found = looking->Enumerate(kApplicationGuid);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Lobby game");
    EXPECT_EQ(found[0].maxPlayers, 4);

    // A join where nobody hosts fails; one where a session is hosted waits for its set-up.
    plat::LobbyConnection join;
    join.create = false;
    join.address = "10.0.0.99";
    plat::SetLobbyConnection(&join);
    EXPECT_EQ(StartFromLobby(), 0);
    plat::PlayerId hostPlayer = 0;
    auto host = OtherHost("Elsewhere", &hostPlayer);
    join.address = "10.0.0.4"; // the hub's fourth machine: the lobby's host, the one looking, the failed join
    plat::SetLobbyConnection(&join);
    ASSERT_EQ(StartFromLobby(), 1);
    EXPECT_EQ(NetGetCaps(1), 0);
    EXPECT_EQ(gIsHost, 0);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, kTooLong);
}

// Creating a game, a lobby's start and a join each begin the set-up afresh: whatever a quick start or
// an earlier game left of funds, level and overrides is gone, also when the join is not made.
TEST_F(SessionLayerTest, EveryRoadIntoANetworkGameStartsWithoutFundsLevelOrOverrides) {
    InstallSessionSetupLink();
    plat::PlayerId hostPlayer = 0;
    auto host = OtherHost("Zulu", &hostPlayer); // answers no joiner
    const struct {
        const char* road;
        std::function<void()> take;
    } roads[] = {
        {"create",
         [] {
             std::snprintf(gSessionName, sizeof gSessionName, "%s", "Mine");
             EXPECT_TRUE(CreateHostedSession());
         }},
        {"lobby",
         [] {
             plat::LobbyConnection create;
             create.sessionName = "Lobby game";
             plat::SetLobbyConnection(&create);
             EXPECT_EQ(StartFromLobby(), 1);
             plat::SetLobbyConnection(nullptr);
         }},
        {"join",
         [] {
             ASSERT_TRUE(ChooseJoin());
             CreateSessionList();
             RefreshSessionList(nullptr);
             ChooseSessionRow(0);
             EXPECT_FALSE(JoinChosenSession());
             DestroySessionList();
         }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        gStartingFunds = 320;
        gFunds = 45; // a quick start's purchases
        CopyTextInto(gLevelName, "sahara.lfl");
        gSwitchOverrides[kSwitchRandomPowerUps] = 1;
        gLocalSetupRecords[2][kSetupFreeTanks] = 7;
        r.take();
        EXPECT_EQ(SetupLink().StartingFunds(), 0);
        EXPECT_EQ(SetupLink().Funds(), 0);
        EXPECT_STREQ(SetupLink().LevelName(), "");
        EXPECT_EQ(gSwitchOverrides[kSwitchRandomPowerUps], kNotSet);
        EXPECT_EQ(gLocalSetupRecords[2][kSetupFreeTanks], kNotSet);
        if (gDirectPlay) NetCloseSession();
        ReleaseDirectPlay();
    }
    SetSetupLink(nullptr);
}

// A lobby's join that is not made tells the player why in words: nobody at the address, a session
// closed to newcomers, a session that holds its four players (closed or not).
TEST_F(SessionLayerTest, ALobbyJoinThatIsRefusedSaysWhy) {
    plat::PlayerId hostPlayer = 0;
    auto host = OtherHost("Full house", &hostPlayer); // the hub's first machine
    plat::LobbyConnection join;
    join.create = false;
    const struct {
        const char* address;
        bool open;
        const char* says;
    } cases[] = {
        {"10.0.0.99", true, "Could not connect: no session answered at \"10.0.0.99\""},
        {"10.0.0.1", false, "Could not connect: the session at \"10.0.0.1\" takes no new players"},
    };
    for (const auto& c : cases) {
        host->AllowNewPlayers(c.open);
        join.address = c.address;
        plat::SetLobbyConnection(&join);
        EXPECT_EQ(StartFromLobby(), 0) << c.address;
        EXPECT_EQ(gNetworkGame, 0);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back().text.rfind(c.says, 0), 0u) << Boxes().back().text;
        EXPECT_EQ(Boxes().back().caption, "Network Error");
    }

    // Three more machines with a player each fill the session.
    host->AllowNewPlayers(true);
    join.address = "10.0.0.1";
    std::vector<std::unique_ptr<plat::SessionService>> others;
    for (int32_t i = 0; i < 3; ++i) {
        plat::ConnectFailure failure = plat::ConnectFailure::Refused;
        others.push_back(plat::Sessions()->Connect(join, kApplicationGuid, &failure));
        ASSERT_NE(others.back(), nullptr) << i;
        EXPECT_EQ(failure, plat::ConnectFailure::None);
        ASSERT_NE(others.back()->CreatePlayer("Guest " + std::to_string(i), nullptr), 0u);
    }
    // With no slot left the host's set-up closes the session too: a fifth is still told it is full.
    host->AllowNewPlayers(false);
    plat::ConnectFailure failure = plat::ConnectFailure::None;
    EXPECT_EQ(plat::Sessions()->Connect(join, kApplicationGuid, &failure), nullptr);
    EXPECT_EQ(failure, plat::ConnectFailure::Full);
    plat::SetLobbyConnection(&join);
    const size_t boxes = Boxes().size();
    EXPECT_EQ(StartFromLobby(), 0);
    ASSERT_EQ(Boxes().size(), boxes + 1);
    EXPECT_EQ(Boxes().back().text,
              "Could not connect: the session at \"10.0.0.1\" is full (it holds 4 players)");
    EXPECT_EQ(plat::Headless()->m_debugTexts.back(), Boxes().back().text + "\n");
}

TEST(SessionListTest, TheArrayDoublesAndTheRowsSortByName) {
    SessionList list;
    for (int32_t i = 0; i < 20; ++i)
        list.Add(plat::MakeGuid(std::to_string(i + 1).c_str()), "s" + std::to_string(i));
    EXPECT_EQ(list.Capacity(), 20u);
    list.Add(plat::MakeGuid("FF"), "B");
    EXPECT_EQ(list.Capacity(), 40u);
    list.Add(plat::MakeGuid("EE"), "a");
    EXPECT_EQ(list.Rows().front().name, "B"); // plain character order: capitals first
    EXPECT_EQ(list.Rows().back().name, "s9");
    EXPECT_EQ(list.RowOf(plat::MakeGuid("EE")), 1);
    EXPECT_EQ(list.RowOf(plat::MakeGuid("AB")), -1);
    // A peer's name is cut to the row and ends at its first zero byte.
    list.Add(plat::MakeGuid("DD"), std::string(200, 'x'));
    list.Add(plat::MakeGuid("CC"), std::string("ab\0cd", 5));
    EXPECT_EQ(list.Rows()[static_cast<size_t>(list.RowOf(plat::MakeGuid("DD")))].name.size(),
              SessionList::kRowNameLength);
    EXPECT_EQ(list.Rows()[static_cast<size_t>(list.RowOf(plat::MakeGuid("CC")))].name, "ab");
}

} // namespace
