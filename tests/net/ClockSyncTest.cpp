#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frame/AppState.h"
#include "net/ClockSync.h"
#include "net/NetSession.h"
#include "net/NetWire.h"
#include "net/SessionLayer.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/net/headless/LoopbackHub.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "sides/Player.h"
#include "world/TickLoop.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Message(uint8_t type, uint8_t second, int32_t value) {
    Bytes b(8, 0);
    b[0] = type;
    b[1] = second;
    PutInt32(b.data() + 4, value);
    return b;
}

// This machine's session is gDirectPlay on the headless hub, its player at side `local`; the other
// machine is a plain session on the same hub, scripted through the virtual clock.
class ClockSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::PlatformConfig config;
        config.terminateThrows = true;
        ASSERT_TRUE(plat::StartPlatform(config));
        plat::Headless()->m_idleStepMs = 0;
        CreateSides();
        gLatency = 100;
        gStartDelay = 0;
        gQuitRequested = 0;
    }
    void TearDown() override {
        Clock().m_onAdvance = nullptr;
        plat::GameWindow().SetKeyDown(plat::VK_ESCAPE, false);
        m_other.reset();
        ReleaseDirectPlay();
        for (Player*& side : gPlayerTable) {
            delete side;
            side = nullptr;
        }
        gLocalPlayer = nullptr;
        plat::StopPlatform();
    }
    plat::VirtualClock& Clock() { return plat::Headless()->m_clock; }
    HumanPlayer& Human(int32_t side) { return *static_cast<HumanPlayer*>(gPlayerTable[side]); }

    // This machine hosts (side 0); the other, when there is one, joins at side 1.
    void HostWithClient(bool client) {
        gDirectPlay = plat::HeadlessNetwork()->MakeSession();
        ASSERT_TRUE(gDirectPlay->Create("Arena", plat::kSessionMaxPlayers, true, kApplicationGuid));
        Seat(0, gDirectPlay->CreatePlayer("Host", nullptr));
        gLocalPlayer = &Human(0);
        gIsHost = 1;
        gHostSide = 0;
        if (client) {
            m_other = plat::HeadlessNetwork()->MakeSession();
            std::vector<plat::SessionInfo> found = m_other->Enumerate(kApplicationGuid);
            ASSERT_EQ(found.size(), 1u);
            ASSERT_TRUE(m_other->Join(found[0].instance, kApplicationGuid));
            Seat(1, m_other->CreatePlayer("Client", nullptr));
        }
        Drain();
    }
    // The other machine hosts (side 0); this one joins at side 1.
    void ClientOfHost() {
        m_other = plat::HeadlessNetwork()->MakeSession();
        ASSERT_TRUE(m_other->Create("Arena", plat::kSessionMaxPlayers, true, kApplicationGuid));
        Seat(0, m_other->CreatePlayer("Host", nullptr));
        gDirectPlay = plat::HeadlessNetwork()->MakeSession();
        std::vector<plat::SessionInfo> found = gDirectPlay->Enumerate(kApplicationGuid);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_TRUE(gDirectPlay->Join(found[0].instance, kApplicationGuid));
        Seat(1, gDirectPlay->CreatePlayer("Client", nullptr));
        gLocalPlayer = &Human(1);
        gIsHost = 0;
        gHostSide = 0;
        Drain();
    }
    void Seat(int32_t side, plat::PlayerId id) {
        ASSERT_NE(id, 0u);
        m_ids[side] = id;
        Human(side).SetIdentity(static_cast<int32_t>(id), "P", "P");
    }
    // What the other machine's player was sent since the last look (the session's notices left out).
    std::vector<Bytes> Drain() {
        std::vector<Bytes> got;
        if (!m_other) return got;
        uint8_t buffer[plat::kMaxMessageSize];
        for (;;) {
            plat::ReceiveResult r = m_other->Receive(buffer, sizeof buffer);
            if (r.status != plat::ReceiveStatus::Ok) break;
            if (r.from != plat::kSystemPlayer) got.emplace_back(buffer, buffer + r.size);
        }
        return got;
    }
    void Tell(const Bytes& bytes, int32_t toSide) {
        m_other->Send(m_ids[toSide == 0 ? 1 : 0], m_ids[toSide], bytes.data(), bytes.size());
    }

    std::unique_ptr<plat::SessionService> m_other;
    plat::PlayerId m_ids[4] = {};
};

TEST(ClockSyncMath, TheClientsStartIsItsClockLessTheRoundTripsMidpoint) {
    EXPECT_EQ(ClientStartTime(50000, 300, 380), 49660);
    EXPECT_EQ(ClientStartTime(0, 0, 3), -1); // rounded toward minus infinity
    EXPECT_EQ(ClientStartTime(10, -3, 0), 12);
}

// The host: a delay of 18 latencies and 2000 ms, a ping every 3 latencies, the client's start time
// from its echo, and the reply repeated for a second echo.
TEST_F(ClockSyncTest, HostMeasuresTheClientAndRepliesToEveryEcho) {
    HostWithClient(true);
    const uint32_t start = Clock().NowMs();
    std::vector<uint32_t> pingsAt;
    std::vector<Bytes> replies;
    Clock().m_onAdvance = [&](uint32_t now) {
        if (now - start == 5) Tell({13, 0, 7, 0}, 0); // a side that is not the sender's: ignored
        if (now - start == 200) Tell({13, 0, 1, 0}, 0);
        for (Bytes& b : Drain()) {
            if (b[0] == 14) {
                pingsAt.push_back(now);
                EXPECT_EQ(GetInt32(b.data() + 4), 3800);
                if (b[1] == 1 || b[1] == 2) {
                    PutInt32(b.data() + 4, 50000);
                    Tell(b, 0);
                    Tell(b, 0); // the same echo twice: only the reply repeats
                }
                Tell(Message(14, 200, 1), 0); // a ping number never sent
            }
            if (b[0] == 15) replies.push_back(b);
        }
    };
    ASSERT_EQ(HostClockSync(), 1);
    EXPECT_EQ(gStartDelay, 3800u);
    Clock().m_onAdvance = nullptr;
    std::vector<Bytes> last = Drain(); // the fourth ping, after which the host is done
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0][0], 14);
    EXPECT_EQ(last[0][1], 3);
    pingsAt.push_back(Clock().NowMs() + 1); // seen a millisecond after it went, as the others
    ASSERT_EQ(pingsAt.size(), 4u);
    for (size_t i = 1; i < pingsAt.size(); ++i) EXPECT_EQ(pingsAt[i] - pingsAt[i - 1], 301u);
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0][1], 1);
    EXPECT_EQ(replies[1], replies[0]);
    EXPECT_EQ(replies[2][1], 2);
}

TEST_F(ClockSyncTest, AHostAloneIsDoneAfterTheFourthPing) {
    HostWithClient(false);
    const uint32_t start = Clock().NowMs();
    ASSERT_EQ(HostClockSync(), 1);
    EXPECT_EQ(Clock().NowMs() - start, 3 * 301u);
}

// The client: ready every 500 ms until the first ping, the echo with its clock, the delay capped,
// messages of another player ignored, and the host's reply sets the mission's start time.
TEST_F(ClockSyncTest, ClientEchoesTheHostsPingAndTakesItsReply) {
    ClientOfHost();
    const uint32_t start = Clock().NowMs();
    std::vector<uint32_t> readyAt;
    Clock().m_onAdvance = [&](uint32_t now) {
        for (Bytes& b : Drain()) {
            if (b[0] == 13) {
                readyAt.push_back(now - start);
                EXPECT_EQ(b[2], 1);
            }
            if (b[0] == 14) {
                EXPECT_EQ(GetInt32(b.data() + 4), static_cast<int32_t>(now - 1)); // written as it went
                Tell(Message(15, b[1], static_cast<int32_t>(now) - 700), 1);
            }
        }
        if (now - start == 1200) Tell(Message(14, 0, INT32_MIN), 1);
    };
    ASSERT_EQ(ClientClockSync(), 1);
    EXPECT_EQ(readyAt, (std::vector<uint32_t>{1, 501, 1001})); // each seen a millisecond after it went
    EXPECT_EQ(gStartDelay, kLongestStartDelayMs);
    EXPECT_EQ(Clock().NowMs() - gMissionStartTime, 700u);
}

// Esc ends every wait of the start with 0: the host's wait for the clients, its pings, and the
// client's wait for a ping and for the reply.
TEST_F(ClockSyncTest, EscLeavesEveryWait) {
    struct Case {
        bool host;
        bool ready; // the other machine says it is ready / pings
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(c.host * 2 + c.ready);
        TearDown();
        SetUp();
        if (c.host)
            HostWithClient(true);
        else
            ClientOfHost();
        const uint32_t start = Clock().NowMs();
        Clock().m_onAdvance = [&](uint32_t now) {
            Drain();
            if (now - start == 10 && c.ready)
                Tell(c.host ? Bytes{13, 0, 1, 0} : Message(14, 0, 3000), c.host ? 0 : 1);
            if (now - start == 4000) plat::GameWindow().SetKeyDown(plat::VK_ESCAPE, true);
        };
        EXPECT_EQ(c.host ? HostClockSync() : ClientClockSync(), 0);
        EXPECT_LT(Clock().NowMs() - start, 4100u);
    }
}

} // namespace
