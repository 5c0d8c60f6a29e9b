// The network pause played through: this machine's own mission loop (its frames, pause and resume)
// over a real session, against the other machine of a two-player game, which the test plays by hand
// over the loopback hub. Both run on the test's clock, so a pause of minutes takes no time.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "frame/AppState.h"
#include "mission/MissionLoop.h"
#include "net/NetSession.h"
#include "net/NetWire.h"
#include "net/SessionLayer.h"
#include "net/SessionPort.h"
#include "platform/net/MeshSession.h"
#include "platform/net/headless/LoopbackHub.h"
#include "sides/HumanPlayer.h"
#include "tank/MissionPort.h"
#include "world/MissionLink.h"
#include "world/TickLoop.h"
#include "world/WorldTestBase.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kFrameMs = 20;
constexpr uint32_t kTickMs = 32;
constexpr uint32_t kUnderWayMs = 3000; // the game runs this long before a pause
constexpr uint32_t kAfterMs = 10000;   // and this long after it
constexpr uint32_t kSettleMs = 100;    // a few frames: long enough for a message to be sent and taken
constexpr int32_t kHostSide = 0;

Bytes Int(int32_t v) {
    Bytes b(4);
    PutInt32(b.data(), v);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

HumanPlayer* Human(int32_t side) {
    return dynamic_cast<HumanPlayer*>(gPlayerTable[side]);
}

// The other machine, as a script: a keep-alive for each new tick of its clock while it runs, and the
// pause and resume as a host or a client makes them. Its clock is the test's, less its pauses.
struct Peer {
    plat::MeshSession* session = nullptr;
    uint32_t self = 0, other = 0;
    uint32_t startMs = 0;
    int32_t sequence = 0;
    int32_t lastTick = -1; // of its latest command
    int32_t heard = -1;    // the sequence of the other machine's last tick message, acknowledged
    bool paused = false;
    uint32_t pausedAtMs = 0;

    uint32_t Ms() const { return plat::NowMs() - startMs; }
    int32_t Tick() const { return static_cast<int32_t>(Ms() / kTickMs); }
    void Send(const Bytes& bytes) const { session->Send(self, other, bytes.data(), bytes.size()); }
    Bytes TickMessage(const Bytes& records) { return Cat({{kMsgTick}, Int(sequence++), records}); }
    Bytes KeepAlive() {
        lastTick = Tick();
        return Cat({{kCommandKeepAlive}, Int(lastTick)});
    }
    // A frame: what the other machine sent, then its own command. After a resume its clock may read
    // below its pause's command for a while: it sends nothing until the clock has passed it.
    void Play() {
        Listen();
        if (!paused && Tick() > lastTick) Send(TickMessage(KeepAlive()));
    }
    // As the host: the pause, in its tick message (returned, for a test that loses it).
    Bytes Pause() {
        paused = true;
        pausedAtMs = Ms();
        return TickMessage(Cat({KeepAlive(), {kRecordPause}}));
    }
    Bytes Resume() {
        const uint32_t length = Ms() - pausedAtMs;
        ResumeBy(length);
        return TickMessage(Cat({{kRecordResume}, Int(static_cast<int32_t>(length))}));
    }
    void ResumeBy(uint32_t length) {
        startMs += length;
        paused = false;
    }
    // As a client: a request to the host.
    void Ask(uint8_t kind) const { Send({kind}); }

    // The other machine's tick messages: as a client it pauses and resumes as the host says. Every
    // message is acknowledged.
    void Listen() {
        uint8_t bytes[plat::kMaxMessageSize];
        bool got = false;
        for (;;) {
            const plat::ReceiveResult r = session->Receive(bytes, sizeof bytes);
            if (r.status != plat::ReceiveStatus::Ok) break;
            const auto size = static_cast<int32_t>(r.size);
            if (r.from == plat::kSystemPlayer || size < kTickHeaderSize || bytes[0] != kMsgTick) continue;
            heard = GetInt32(bytes + 1);
            got = true;
            for (int32_t at = kTickHeaderSize; at < size;) {
                const int32_t record = RecordSize(bytes + at, size - at);
                if (record == 0) break;
                if (bytes[at] == kRecordPause && !paused) {
                    paused = true;
                    pausedAtMs = Ms();
                    Send(TickMessage(KeepAlive()));
                } else if (bytes[at] == kRecordResume && paused) {
                    ResumeBy(static_cast<uint32_t>(GetInt32(bytes + at + 1)));
                }
                at += record;
            }
        }
        if (got) Send(Cat({{kMsgAck, 0, 0, 0}, Int(heard)}));
    }
};

class NetworkPauseTest : public WorldTest {
protected:
    // Sides 0 and 1 in one session, side 0 hosting: this machine plays `local`, the peer the other.
    void Open(int32_t local) {
        for (int32_t i = 0; i < 2; ++i) {
            auto session = std::make_unique<plat::MeshSession>(m_hub.MakeTransport());
            if (i == 0) {
                ASSERT_TRUE(session->Create("Arena", plat::kSessionMaxPlayers, true, kApplicationGuid));
            } else {
                std::vector<plat::SessionInfo> found = session->Enumerate(kApplicationGuid);
                ASSERT_EQ(found.size(), 1u);
                ASSERT_TRUE(session->Join(found[0].instance, kApplicationGuid));
            }
            const uint32_t id = session->CreatePlayer("P" + std::to_string(i), nullptr);
            ASSERT_NE(id, 0u);
            Human(i)->m_present = 1;
            Human(i)->m_netId = static_cast<int32_t>(id);
            m_sessions.push_back(std::move(session));
        }
        m_local = local;
        m_peerSide = 1 - local;
        m_peer.session = m_sessions[m_peerSide].get();
        m_peer.self = static_cast<uint32_t>(Human(m_peerSide)->m_netId);
        m_peer.other = static_cast<uint32_t>(Human(local)->m_netId);
        m_peer.Listen(); // the session's own notices

        plat::Headless()->m_drawEvery = 0;
        Clock().Set(m_peer.startMs = gMissionStartTime = 50000);
        gLocalPlayer = gPlayerTable[local];
        gNetworkGame = 1;
        gIsHost = local == kHostSide;
        gHostSide = kHostSide;
        m_session = std::make_unique<NetSession>(m_sessions[local].get(), local, gIsHost, kHostSide, 100, 0);
        gNetSession = m_session.get();
        InstallMissionLink();
    }
    void TearDown() override {
        gNetSession = nullptr;
        m_session.reset();
        SetMissionLink(nullptr);
        SetMissionPort(nullptr);
        SetSessionPort(nullptr);
        gNetworkGame = 0;
        gIsHost = 1;
        gHostSide = 0;
        WorldTest::TearDown();
    }

    // Frames of both machines for `ms` of the test's clock.
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += kFrameMs) {
            Clock().Advance(kFrameMs);
            m_peer.Play();
            FrameCallback();
        }
    }

    // Both machines run on, in step, from the tick the pause held (the peer resumed at `resumedAtMs`
    // of the test's clock), and neither has dropped the other.
    void ExpectRunningInStepFrom(int32_t held, uint32_t resumedAtMs) {
        EXPECT_EQ(gPaused, 0);
        EXPECT_FALSE(gNetSession->IsDropped(m_peerSide));
        EXPECT_EQ(Human(m_peerSide)->m_dropped, 0);
        EXPECT_NEAR(WallClockTick(), m_peer.Tick(), 1);
        EXPECT_NEAR(gCurrentTick, m_peer.lastTick, 1);
        const auto sinceResume = static_cast<int32_t>((Clock().NowMs() - resumedAtMs) / kTickMs);
        EXPECT_NEAR(gCurrentTick, held + sinceResume, 2);
    }

    plat::LoopbackHub m_hub;
    std::vector<std::unique_ptr<plat::MeshSession>> m_sessions;
    std::unique_ptr<NetSession> m_session;
    Peer m_peer;
    int32_t m_local = 0, m_peerSide = 1;
};

// A pause of any length: the host pauses, or this machine hosts and the joiner asks for the pause and
// then for the resume. No machine counts the pause as the other's silence.
class LongNetworkPauseTest : public NetworkPauseTest,
                             public ::testing::WithParamInterface<std::tuple<uint32_t, bool>> {};

TEST_P(LongNetworkPauseTest, EndsWithBothMachinesInStepFromTheTickTheyHeld) {
    const auto [pauseMs, thisMachineHosts] = GetParam();
    Open(thisMachineHosts ? kHostSide : 1);
    Run(kUnderWayMs);
    if (thisMachineHosts)
        m_peer.Ask(kMsgPause);
    else
        m_peer.Send(m_peer.Pause());
    Run(kSettleMs);
    ASSERT_EQ(gPaused, 1);
    ASSERT_TRUE(m_peer.paused);
    const int32_t held = gCurrentTick;
    Run(pauseMs);
    EXPECT_EQ(gPaused, 1);
    EXPECT_EQ(gCurrentTick, held);
    const uint32_t resumedAt = Clock().NowMs();
    if (thisMachineHosts)
        m_peer.Ask(kMsgResume);
    else
        m_peer.Send(m_peer.Resume());
    Run(kAfterMs);
    ExpectRunningInStepFrom(held, resumedAt);
}

INSTANTIATE_TEST_SUITE_P(PauseAndHost, LongNetworkPauseTest,
                         ::testing::Combine(::testing::Values(30000u, 300000u), ::testing::Bool()));

// The host's message with the pause is lost, and so are its resends, until it comes again with its
// resume: this machine decodes the two in one pass, and runs on in step with the host, however long
// the loss (short of the time that drops a silent player).
class PauseLostThenResumedTest : public NetworkPauseTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PauseLostThenResumedTest, InOnePassLeaveTheMachineRunningInStep) {
    const uint32_t lossMs = GetParam();
    Open(1);
    Run(kUnderWayMs);
    const int32_t lastHeard = m_peer.lastTick;
    const Bytes lost = m_peer.Pause();
    const int32_t held = m_peer.lastTick;
    Run(lossMs);
    EXPECT_EQ(gPaused, 0); // it never heard of the pause: the host's silence holds it
    EXPECT_EQ(gCurrentTick, lastHeard);
    const uint32_t resumedAt = Clock().NowMs();
    m_peer.Send(m_peer.Resume());
    m_peer.Send(lost);
    Run(kAfterMs);
    ExpectRunningInStepFrom(held, resumedAt);
}

INSTANTIATE_TEST_SUITE_P(Losses, PauseLostThenResumedTest, ::testing::Values(1000u, 8000u));

} // namespace
