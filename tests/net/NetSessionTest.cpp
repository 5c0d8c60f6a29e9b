#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "NetMachines.h"

using nettest::Delivered;
using nettest::Machine;

namespace {

using Bytes = std::vector<uint8_t>;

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

Bytes TickMessage(int32_t sequence, const Bytes& records) {
    return Cat({{kMsgTick}, Int(sequence), records});
}

// A side command with no payload (form 0), at a tick.
Bytes Keep(int32_t tick) {
    return Cat({{53}, Int(tick)});
}

class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCommandPoolSmall.InitTyped(6, kPoolCommandSmall, 4, 0);
        gCommandPoolMedium.InitTyped(6, kPoolCommandMedium, 4, 0);
        gCommandPoolLarge.InitTyped(3, kPoolCommandLarge, 1, 0);
    }
    void TearDown() override {
        m_machines.clear();
        m_sessions.clear();
        for (ObjectPool* pool : {&gCommandPoolSmall, &gCommandPoolMedium, &gCommandPoolLarge})
            pool->DeleteAll();
    }

    // n machines in one session, the first hosting; machine i's player sits at side i. With `sessions`
    // only the first `sessions` get a NetSession: the others are raw peers the test speaks through.
    void Open(int32_t n, int32_t machines, int32_t latency = 100) {
        for (int32_t i = 0; i < n; ++i) {
            auto session = std::make_unique<plat::MeshSession>(m_hub.MakeTransport());
            if (i == 0) {
                ASSERT_TRUE(session->Create("Arena", plat::kSessionMaxPlayers, true, kApplicationGuid));
            } else {
                std::vector<plat::SessionInfo> found = session->Enumerate(kApplicationGuid);
                ASSERT_EQ(found.size(), 1u);
                ASSERT_TRUE(session->Join(found[0].instance, kApplicationGuid));
            }
            m_seats.id[i] = session->CreatePlayer("P" + std::to_string(i), nullptr);
            ASSERT_NE(m_seats.id[i], 0u);
            m_sessions.push_back(std::move(session));
        }
        for (int32_t i = 0; i < n; ++i) Drain(i);
        for (int32_t i = 0; i < machines; ++i)
            m_machines.push_back(
                std::make_unique<Machine>(m_sessions[i].get(), &m_seats, i, i == 0, 0, latency));
    }
    Machine& M(int32_t i) { return *m_machines[i]; }
    // A raw peer's message to one machine's player.
    void Say(int32_t from, int32_t to, const Bytes& bytes) {
        ASSERT_TRUE(m_sessions[from]->Send(m_seats.id[from], m_seats.id[to], bytes.data(), bytes.size()));
    }
    // Everything players sent the raw peer i since the last look.
    std::vector<Bytes> Drain(int32_t i) {
        std::vector<Bytes> got;
        uint8_t buffer[plat::kMaxMessageSize];
        for (;;) {
            plat::ReceiveResult r = m_sessions[i]->Receive(buffer, sizeof buffer);
            if (r.status != plat::ReceiveStatus::Ok) break;
            if (r.from != plat::kSystemPlayer) got.emplace_back(buffer, buffer + r.size);
        }
        return got;
    }
    void Pump(Machine& m) {
        m.ReceiveAll();
        m.ProcessTickMessages();
    }
    std::vector<int32_t> DeliveredTicks(Machine& m) {
        std::vector<int32_t> ticks;
        for (const Delivered& d : m.m_delivered) ticks.push_back(d.tick);
        return ticks;
    }
    // Three machines play steps 1 to lastStep of 32 ms, each sending a small command a step, and
    // machine `silent` sends nothing more from step silentFrom on.
    void PlayWithOneFallingSilent(int32_t silent, int32_t silentFrom, int32_t lastStep) {
        for (int32_t step = 1; step <= lastStep; ++step)
            for (int32_t i = 0; i < 3; ++i) {
                if (i == silent && step >= silentFrom) continue;
                Machine& m = M(i);
                m.m_ms = static_cast<uint32_t>(step) * 32;
                Pump(m);
                m.m_tick = std::max(m.m_tick, m.AllowedTick(step));
                auto* node = static_cast<CommandNode*>(gCommandPoolSmall.GetTyped());
                node->m_code = 53;
                node->m_tick = step;
                node->m_sender = i;
                m.SendCommand(node);
                ReleaseCommandRecord(node);
                if (m.IsFlushDue()) m.Flush();
            }
    }

    plat::LoopbackHub m_hub;
    nettest::Seats m_seats;
    std::vector<std::unique_ptr<plat::MeshSession>> m_sessions;
    std::vector<std::unique_ptr<Machine>> m_machines;
};

// Every form's record goes out and comes back with the same fields, at the size its form gives.
TEST_F(NetSessionTest, CommandRecordsOfEveryFormRoundTrip) {
    struct Case {
        uint8_t code;
        int32_t size, payload; // record bytes; payload bytes the record carries
    };
    const Case cases[] = {{25, 5, 0},  {27, 6, 1}, {45, 9, 4}, {36, 7, 2},  {41, 7, 2},  {30, 13, 8},
                          {32, 13, 8}, {14, 9, 0}, {9, 10, 1}, {23, 13, 4}, {13, 17, 8}, {0, 10 + 2 * 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int32_t form = GetTickCommandForm(c.code);
        const int32_t sizeClass = form == 11 ? 2 : (form == 0 || form == 7) ? 0 : 1;
        auto* node = static_cast<CommandNode*>(CommandPoolOfClass(sizeClass).GetTyped());
        node->m_code = c.code;
        node->m_tick = 70000 + c.code;
        node->m_sender = form >= 7 ? 4242 : 2;
        if (sizeClass == 1)
            for (int32_t i = 0; i < 8; ++i)
                static_cast<MediumCommandNode*>(node)->m_payload[i] = uint8_t(i + 1);
        if (sizeClass == 2) {
            auto* l = static_cast<LargeCommandNode*>(node);
            l->m_mask = 0x0b;
            for (int32_t i = 0; i < 3; ++i) l->m_values[i] = int16_t(-100 * (i + 1));
        }
        uint8_t record[kMaxRecordSize];
        ASSERT_EQ(EncodeCommandRecord(node, record), c.size);
        EXPECT_EQ(RecordSize(record, c.size), c.size);
        EXPECT_EQ(RecordSize(record, c.size - 1), 0); // cut short
        CommandNode* back = DecodeCommandRecord(record, 2);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_code, c.code);
        EXPECT_EQ(back->m_tick, node->m_tick);
        EXPECT_EQ(back->m_sender, node->m_sender);
        if (sizeClass == 1) {
            EXPECT_EQ(std::memcmp(static_cast<MediumCommandNode*>(back)->m_payload,
                                  static_cast<MediumCommandNode*>(node)->m_payload,
                                  static_cast<size_t>(c.payload)),
                      0);
        }
        if (sizeClass == 2) {
            EXPECT_EQ(CompareCommandKeys(back, node), 0);
        }
        ReleaseCommandRecord(back);
        ReleaseCommandRecord(node);
    }
    EXPECT_EQ(GetTickCommandForm(55), -1);
    EXPECT_EQ(GetTickCommandForm(200), -1);
    const uint8_t resume[5] = {kRecordResume, 1, 0, 0, 0};
    EXPECT_EQ(RecordSize(resume, 5), 5);
    EXPECT_EQ(RecordSize(resume, 4), 0);
}

TEST_F(NetSessionTest, ARecordThatDoesNotFitStartsTheNextMessage) {
    Open(2, 1);
    auto* node = static_cast<MediumCommandNode*>(gCommandPoolMedium.GetTyped());
    node->m_code = 13; // 17 bytes: three fit behind the header, the fourth does not
    node->m_sender = 77;
    for (int32_t i = 0; i < 4; ++i) {
        node->m_tick = 10 + i;
        M(0).SendCommand(node);
    }
    ReleaseCommandRecord(node);
    M(0).Flush();
    std::vector<Bytes> got = Drain(1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].size(), 5u + 3 * 17);
    EXPECT_EQ(GetInt32(got[0].data() + 1), 0);
    EXPECT_EQ(got[1].size(), 5u + 17);
    EXPECT_EQ(GetInt32(got[1].data() + 1), 1);
    EXPECT_EQ(M(0).SentCount(), 2);
    EXPECT_EQ(M(0).NextSequence(), 2);
}

TEST_F(NetSessionTest, TickMessagesAreDecodedInSequenceOnce) {
    Open(2, 1);
    Say(1, 0, TickMessage(0, Keep(10)));
    Say(1, 0, TickMessage(2, Keep(12)));
    Pump(M(0));
    EXPECT_EQ(DeliveredTicks(M(0)), std::vector<int32_t>{10});
    EXPECT_EQ(M(0).AllowedTick(100), 10);
    Say(1, 0, TickMessage(1, Keep(11)));
    Say(1, 0, TickMessage(1, Keep(11)));
    Say(1, 0, TickMessage(2, Keep(12)));
    Say(1, 0, TickMessage(2 + NetSession::kSequenceWindow + 5, Keep(13))); // far ahead: dropped
    Pump(M(0));
    EXPECT_EQ(DeliveredTicks(M(0)), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(M(0).LastInOrder(1), 2);
    EXPECT_EQ(M(0).AllowedTick(100), 12);
    for (const Delivered& d : M(0).m_delivered) EXPECT_EQ(d.sender, 1);
}

// With a gap, a resend request at most every 2.5 latencies; without, an acknowledgement every 500 ms.
TEST_F(NetSessionTest, ResendRequestsAndAcknowledgementsArePaced) {
    Open(2, 1, 100);
    Say(1, 0, TickMessage(0, Keep(1)));
    Say(1, 0, TickMessage(3, Keep(4)));
    auto times = [&](uint8_t kind, uint32_t until, Bytes* last) {
        std::vector<uint32_t> at;
        for (; M(0).m_ms <= until; M(0).m_ms += 10) {
            Pump(M(0));
            for (const Bytes& b : Drain(1))
                if (b[0] == kind) {
                    at.push_back(M(0).m_ms);
                    *last = b;
                }
        }
        return at;
    };
    Bytes last;
    std::vector<uint32_t> requests = times(kMsgResend, 1000, &last);
    EXPECT_EQ(requests, (std::vector<uint32_t>{260, 520, 780}));
    EXPECT_EQ(GetInt32(last.data() + 4), 1);
    EXPECT_EQ(GetInt32(last.data() + 8), 2);
    Say(1, 0, TickMessage(1, Keep(2)));
    Say(1, 0, TickMessage(2, Keep(3)));
    std::vector<uint32_t> acks = times(kMsgAck, 2100, &last);
    EXPECT_EQ(acks, (std::vector<uint32_t>{1290, 1800}));
    EXPECT_EQ(GetInt32(last.data() + 4), 3);
    EXPECT_EQ(DeliveredTicks(M(0)), (std::vector<int32_t>{1, 2, 3, 4}));
}

// A resend request names every message missing below the newest one heard, from the one after the
// last in order (all its sender may take as received) to the last of the last gap.
TEST_F(NetSessionTest, AResendRequestSpansEveryGap) {
    struct Case {
        std::vector<int32_t> heard;
        int32_t first, last;
    };
    const Case cases[] = {
        {{0, 3}, 1, 2},              // one gap
        {{0, 3, 6, 7}, 1, 5},        // two
        {{0, 2, 4, 5, 9, 10}, 1, 8}, // three, the newest whole
        {{4}, 0, 3},                 // the first message lost
    };
    for (const Case& c : cases) {
        Open(2, 1);
        for (int32_t sequence : c.heard) Say(1, 0, TickMessage(sequence, Keep(sequence + 1)));
        M(0).m_ms = 1000;
        Pump(M(0));
        std::vector<std::pair<int32_t, int32_t>> requests;
        for (const Bytes& b : Drain(1))
            if (b[0] == kMsgResend) requests.emplace_back(GetInt32(b.data() + 4), GetInt32(b.data() + 8));
        EXPECT_EQ(requests, (std::vector<std::pair<int32_t, int32_t>>{{c.first, c.last}}));
        TearDown();
        SetUp();
    }
}

TEST_F(NetSessionTest, ChatIsSentUpTo127CharactersAndShownAsPlainText) {
    Open(2, 1);
    M(0).SendChat(std::string(128, 'x').c_str(), static_cast<int32_t>(m_seats.id[1]));
    M(0).SendChat("", static_cast<int32_t>(m_seats.id[1]));
    M(0).SendChat("to me", static_cast<int32_t>(m_seats.id[0]));
    EXPECT_TRUE(Drain(1).empty());
    M(0).SendChat(std::string(127, 'y').c_str(), static_cast<int32_t>(m_seats.id[1]));
    std::vector<Bytes> got = Drain(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Cat({{kMsgChat}, Bytes(127, 'y')}));

    // Incoming: control bytes blanked, long lines cut to 127 on either receive path.
    Say(1, 0, Cat({{kMsgChat}, {'h', '\n', 'i', '%', 'n'}}));
    Say(1, 0, Cat({{kMsgChat}, Bytes(1000, 'z')}));
    Say(1, 0, Bytes{kMsgChat}); // empty
    Pump(M(0));
    ASSERT_EQ(M(0).m_chat.size(), 2u);
    EXPECT_EQ(M(0).m_chat[0], "1:h i%n");
    EXPECT_EQ(M(0).m_chat[1], "1:" + std::string(127, 'z'));
}

TEST_F(NetSessionTest, ChecksumPairsCompareTheSecondValueOfATick) {
    Open(2, 2);
    Machine& client = M(1);
    EXPECT_TRUE(client.CheckChecksum(256, 5)); // pair 2 takes tick 256
    EXPECT_TRUE(client.CheckChecksum(256, 5));
    EXPECT_TRUE(client.CheckChecksum(1280, 7)); // pair 2 again: overwritten
    EXPECT_TRUE(client.CheckChecksum(256, 9));  // stored afresh, nothing to compare
    EXPECT_TRUE(client.m_badTicks.empty());

    // The host's 'H' against the client's own sum, in either order.
    M(0).SendChecksum(384, 11);
    client.SendChecksum(384, 11);
    Pump(client);
    client.SendChecksum(512, 12);
    M(0).SendChecksum(512, 13);
    Pump(client);
    EXPECT_EQ(client.m_badTicks, std::vector<int32_t>{512});
}

TEST_F(NetSessionTest, AResumeBefore400MsDoesNothingAndTheClientsFollowTheHost) {
    Open(2, 2);
    Machine& host = M(0);
    Machine& client = M(1);
    client.RequestPause(); // a client asks; the host pauses everyone
    Pump(host);
    EXPECT_TRUE(host.m_paused);
    host.m_ms += 300;
    host.RequestResume(0);
    EXPECT_TRUE(host.m_paused);
    host.m_ms += 100;
    client.RequestResume(1);
    Pump(host);
    EXPECT_FALSE(host.m_paused);
    EXPECT_EQ(host.m_resumes, std::vector<uint32_t>{400});
    client.m_ms = 50;
    Pump(client);
    EXPECT_FALSE(client.m_paused);
    EXPECT_EQ(client.m_resumes.size(), 1u);
    EXPECT_EQ(client.m_aborts, 1); // its quit from the pause menu waited for the resume
    EXPECT_EQ(host.m_aborts, 0);
}

// What a hostile or broken peer sends: nothing ends the machine, nothing of it is believed, and the
// peer's good messages still go through.
TEST_F(NetSessionTest, HostileMessagesAreCheckedAndTheSessionGoesOn) {
    Open(3, 2);
    Machine& host = M(0);
    Machine& client = M(1);
    const std::vector<Bytes> junk = {
        {kMsgTick, 0, 0},                                  // 3 bytes
        TickMessage(0, Cat({{200}, Int(5)})),              // unknown code: rest dropped
        TickMessage(1, Cat({{kRecordResume}, Int(-1)})),   // resume from a side that does not host
        TickMessage(2, Cat({{45}, Int(1000000), Int(1)})), // a tick far ahead
        TickMessage(3, Cat({{45}, Int(20)})),              // cut short
        Cat({{kMsgDeadGuy, 0, 0, 0}, Int(9), Int(0)}),     // side out of range
        Cat({{kMsgDeadGuy, 0, 0, 0}, Int(1), Int(77)}),    // from a client
        Cat({{kMsgChecksum, 0, 0, 0}, Int(2), Int(-128), Int(1)}),
        Cat({{kMsgChecksum, 0, 0, 0}, Int(2), Int(128)}), // 12 bytes
        Cat({{kMsgResend, 0, 0, 0}, Int(5), Int(1)}),     // first after last
        Cat({{kMsgAck, 0, 0, 0}, Int(0x7fffffff)}),
        {kMsgAck},
        {kMsgResume},
    };
    for (const Bytes& bytes : junk) {
        Say(2, 0, bytes);
        Say(2, 1, bytes);
    }
    Pump(host);
    Pump(client);
    for (Machine* m : {&host, &client}) {
        EXPECT_TRUE(m->m_delivered.empty());
        EXPECT_EQ(m->m_quits, 0);
        EXPECT_TRUE(m->m_badTicks.empty());
        EXPECT_FALSE(m->m_paused);
    }
    // 'D' and 'H' from the host are believed.
    Say(2, 0, TickMessage(4, Keep(30)));
    Pump(host);
    EXPECT_EQ(DeliveredTicks(host), std::vector<int32_t>{30});
    host.SendChecksum(128, 1);
    client.CheckChecksum(128, 2);
    Say(0, 1, Cat({{kMsgDeadGuy, 0, 0, 0}, Int(2), Int(4)}));
    Pump(client);
    EXPECT_EQ(client.m_badTicks, std::vector<int32_t>{128});
    EXPECT_EQ(client.m_quits, 1);
}

// The last messages to a peer were all lost and nothing follows them (both machines held, each
// waiting for the other): the peer sees no gap to ask for, and its acknowledgement stands still below
// the newest sent. The second alike brings the rest again; one that moves, or names the newest, brings
// nothing.
TEST_F(NetSessionTest, AnAcknowledgementStandingStillBelowTheNewestBringsTheRestAgain) {
    Open(2, 1);
    for (int32_t step = 1; step <= 3; ++step) {
        auto* node = static_cast<CommandNode*>(gCommandPoolSmall.GetTyped());
        node->m_code = 53;
        node->m_tick = step;
        node->m_sender = 0;
        M(0).SendCommand(node);
        ReleaseCommandRecord(node);
        M(0).Flush();
    }
    auto tickSequences = [&] {
        std::vector<int32_t> sequences;
        for (const Bytes& b : Drain(1))
            if (b[0] == kMsgTick) sequences.push_back(GetInt32(b.data() + 1));
        return sequences;
    };
    ASSERT_EQ(tickSequences(), (std::vector<int32_t>{0, 1, 2})); // the peer keeps only the first
    auto acknowledge = [&](int32_t sequence) {
        Say(1, 0, Cat({{kMsgAck, 0, 0, 0}, Int(sequence)}));
        Pump(M(0));
        return tickSequences();
    };
    EXPECT_TRUE(acknowledge(0).empty());
    EXPECT_EQ(acknowledge(0), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(acknowledge(0), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(acknowledge(1).empty());
    EXPECT_TRUE(acknowledge(2).empty());
    EXPECT_TRUE(acknowledge(2).empty());
}

// Four machines play 3000 ticks over a hub that loses (a tenth, then a quarter of everything),
// doubles and reorders: every machine runs the same commands at the same ticks, close behind its own
// clock, and nobody is dropped. At a quarter lost, gaps open faster than one request a round could
// close them one at a time.
class LossyNetSessionTest : public NetSessionTest, public ::testing::WithParamInterface<int32_t> {};

INSTANTIATE_TEST_SUITE_P(LossPercent, LossyNetSessionTest, ::testing::Values(10, 25));

TEST_P(LossyNetSessionTest, LockStepHoldsOverALossyNetwork) {
    plat::LoopbackHub::Faults faults;
    faults.seed = 42;
    faults.lossPercent = GetParam();
    faults.duplicatePercent = 5;
    faults.reorderPercent = 10;
    m_hub.SetFaults(faults);
    Open(4, 4);
    struct Run {
        std::vector<std::tuple<int32_t, int32_t, int32_t, Bytes>> own; // tick, side, code, payload
    };
    std::vector<Run> runs(4);
    std::mt19937 random(7);
    constexpr int32_t kTicks = 3000;
    for (int32_t step = 1; step <= kTicks; ++step) {
        for (int32_t i = 0; i < 4; ++i) {
            Machine& m = M(i);
            m.m_ms = static_cast<uint32_t>(step) * 32;
            const int32_t wall = static_cast<int32_t>(m.m_ms >> 5);
            Pump(m);
            m.m_tick = std::max(m.m_tick, std::min(wall, m.AllowedTick(wall)));
            // One to three commands a tick, as a player's input makes them.
            const int32_t count = 1 + static_cast<int32_t>(random() % 3);
            for (int32_t c = 0; c < count; ++c) {
                auto* node = static_cast<MediumCommandNode*>(gCommandPoolMedium.GetTyped());
                node->m_code = 45;
                node->m_tick = wall;
                node->m_sender = i;
                const auto value = static_cast<int32_t>(random());
                PutInt32(node->m_payload, value);
                m.SendCommand(node);
                runs[i].own.emplace_back(wall, i, 45, Int(value));
                ReleaseCommandRecord(node);
            }
            if (m.IsFlushDue()) m.Flush();
        }
    }
    int32_t reached = kTicks;
    for (int32_t i = 0; i < 4; ++i) reached = std::min(reached, M(i).m_tick);
    EXPECT_GT(reached, kTicks - 40);
    // Each machine's view: its own commands and those delivered, below the tick all have reached.
    std::vector<std::vector<std::tuple<int32_t, int32_t, int32_t, Bytes>>> views(4);
    for (int32_t i = 0; i < 4; ++i) {
        for (const auto& own : runs[i].own)
            if (std::get<0>(own) < reached) views[i].push_back(own);
        for (const Delivered& d : M(i).m_delivered)
            if (d.tick < reached)
                views[i].emplace_back(d.tick, d.side, d.code,
                                      Bytes(d.payload.begin(), d.payload.begin() + 4));
        std::stable_sort(views[i].begin(), views[i].end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        EXPECT_TRUE(M(i).m_droppedSides.empty());
    }
    for (int32_t i = 1; i < 4; ++i) EXPECT_TRUE(views[i] == views[0]) << "machine " << i;
}

// A machine that falls silent is dropped after 625 ticks: its quit at the tick after the last heard,
// the host's dead-guy check to all, and the others play on.
TEST_F(NetSessionTest, ASilentMachineIsDroppedAndTheOthersPlayOn) {
    Open(3, 3);
    PlayWithOneFallingSilent(2, 100, 1000);
    for (int32_t i = 0; i < 2; ++i) {
        Machine& m = M(i);
        EXPECT_EQ(m.m_droppedSides, std::vector<int32_t>{2});
        EXPECT_TRUE(m.IsDropped(2));
        auto quitAt = std::find_if(m.m_delivered.begin(), m.m_delivered.end(),
                                   [](const Delivered& d) { return d.code == 25; });
        ASSERT_NE(quitAt, m.m_delivered.end());
        const Delivered& quit = *quitAt;
        EXPECT_EQ(quit.side, 2);
        EXPECT_EQ(quit.tick, m.HighestCommandTick(2));
        EXPECT_GT(m.m_tick, 990);
        EXPECT_EQ(m.m_quits, 0); // the host's check agreed with what this machine heard
    }
}

// A host that falls silent while the session still counts its machine in is dropped like any side,
// and the machine of the lowest remaining player takes over its duties at the drop: a pause asked for
// before the session notices the loss reaches the new host, which pauses and resumes everyone.
TEST_F(NetSessionTest, ADroppedHostIsReplacedAtTheDrop) {
    Open(3, 3);
    constexpr int32_t kLastStep = 800;
    PlayWithOneFallingSilent(0, 100, kLastStep);
    for (int32_t i = 1; i < 3; ++i) {
        EXPECT_EQ(M(i).m_droppedSides, std::vector<int32_t>{0});
        EXPECT_EQ(M(i).HostSide(), 1);
        EXPECT_EQ(M(i).m_quits, 0);
        EXPECT_GT(M(i).m_tick, kLastStep - 10);
    }
    EXPECT_TRUE(M(1).IsHost());
    EXPECT_EQ(M(1).m_becameHost, 1);
    EXPECT_FALSE(M(2).IsHost());
    M(2).RequestPause();
    Pump(M(1));
    ASSERT_TRUE(M(1).m_paused);
    M(1).Flush();
    Pump(M(2));
    EXPECT_TRUE(M(2).m_paused);
    M(1).m_ms += 500;
    M(2).RequestResume(0);
    Pump(M(1));
    EXPECT_FALSE(M(1).m_paused);
    Pump(M(2));
    EXPECT_FALSE(M(2).m_paused);
    EXPECT_EQ(M(2).m_resumes, M(1).m_resumes);
}

// The host's machine goes: the session names the machine of the lowest remaining player, which takes
// over pause, resume and the checksum.
TEST_F(NetSessionTest, ANewHostTakesOverWhenTheHostLeaves) {
    Open(3, 3);
    m_machines[0].reset();
    m_sessions[0]->Close();
    Pump(M(1));
    Pump(M(2));
    EXPECT_TRUE(M(1).IsHost());
    EXPECT_EQ(M(1).m_becameHost, 1);
    EXPECT_EQ(M(2).HostSide(), 1);
    M(1).SendChecksum(128, 5);
    M(2).SendChecksum(128, 6);
    Pump(M(2));
    EXPECT_EQ(M(2).m_badTicks, std::vector<int32_t>{128});
    M(2).RequestPause();
    Pump(M(1));
    EXPECT_TRUE(M(1).m_paused);
    M(1).Flush();
    Pump(M(2));
    EXPECT_TRUE(M(2).m_paused);
    M(1).m_ms += 500;
    M(1).RequestResume(0);
    Pump(M(2));
    EXPECT_FALSE(M(2).m_paused);
}

} // namespace
