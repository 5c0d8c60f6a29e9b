/*
 * Runs several session machines in one process over an in-memory hub, and checks joining,
 * messaging, player limits, host migration, bad frames and the wire encodings. Each machine is a
 * MeshSession on its own transport from the fixture's shared hub; the tests send on one and read
 * the result from another without waiting or starting a thread. Notices about players and hosts
 * arrive in the same receive queue as player messages, so tests drain that queue before counting
 * what comes next. The last two tests need no hub and call the encoders and parsers directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/net/MeshSession.h"
#include "platform/net/SessionWire.h"
#include "platform/net/headless/LoopbackHub.h"

using namespace plat;

namespace {

constexpr Guid kApp = MakeGuid("303E0760-72DF-11D1-9EB2-00805FCDCE6A");
// Differs from kApp, to show that a search finds only sessions of the application it asks for.
constexpr Guid kOtherApp = MakeGuid("11111111-2222-3333-4444-555555555555");

// One receive attempt. The bytes are filled only when the status is Ok; otherwise they stay empty.
struct Received {
    ReceiveStatus status;
    PlayerId from = 0, to = 0;
    std::vector<uint8_t> bytes;
};

Received ReceiveOne(SessionService& session, size_t capacity = 512) {
    std::vector<uint8_t> buffer(capacity);
    ReceiveResult result = session.Receive(buffer.data(), buffer.size());
    Received out{result.status, result.from, result.to, {}};
    // With TooSmall the size is what the message needs, not what was written: 300 for a 256-byte
    // buffer. Copying by it without the Ok check would read past the buffer.
    if (result.status == ReceiveStatus::Ok) out.bytes.assign(buffer.begin(), buffer.begin() + result.size);
    return out;
}

// Used both to collect messages and to discard earlier notices. Any status other than Ok ends the
// list and is not reported, so a message over ReceiveOne's 512 bytes would stop it and stay
// queued.
std::vector<Received> ReceiveAll(SessionService& session) {
    std::vector<Received> all;
    for (;;) {
        Received one = ReceiveOne(session);
        if (one.status != ReceiveStatus::Ok) return all;
        all.push_back(one);
    }
}

// Uses EXPECT because gtest's ASSERT macros work only in functions returning void. Callers often
// pass ReceiveAll(...).at(0), which throws if nothing arrived.
SystemMessage System(const Received& received) {
    SystemMessage message;
    EXPECT_EQ(received.from, kSystemPlayer);
    EXPECT_TRUE(DecodeSystemMessage(received.bytes.data(), received.bytes.size(), &message));
    return message;
}

std::string Text(const Received& received) {
    return std::string(received.bytes.begin(), received.bytes.end());
}

// The text travels without a terminating zero; Text rebuilds it from the received size alone. The
// result is Send's own verdict.
bool SendText(SessionService& session, PlayerId from, PlayerId to, const std::string& text) {
    return session.Send(from, to, text.data(), text.size());
}

// The hub belongs to the fixture, so it outlives the sessions that each test keeps as locals.
struct HubTest : ::testing::Test {
    LoopbackHub hub;
    // Attached to players on creation and expected byte for byte on the other machines.
    const uint8_t data[kPlayerDataSize] = {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};

    // A transport of its own is what makes each session a separate machine on the hub.
    std::unique_ptr<MeshSession> Machine() { return std::make_unique<MeshSession>(hub.MakeTransport()); }

    // A session named "Arena" with a player on the host and one on each client.
    std::unique_ptr<MeshSession> HostWithPlayer(PlayerId* player) {
        auto host = Machine();
        EXPECT_TRUE(host->Create("Arena", kSessionMaxPlayers, true, kApp));
        *player = host->CreatePlayer("Hosting", data);
        // The host's player is made before anyone can join, so it has the lowest id, which the
        // host migration test relies on.
        EXPECT_NE(*player, 0u);
        return host;
    }
    std::unique_ptr<MeshSession> ClientWithPlayer(const std::string& name, PlayerId* player) {
        auto client = Machine();
        std::vector<SessionInfo> found = client->Enumerate(kApp);
        EXPECT_EQ(found.size(), 1u);
        // On failure the machine is returned without an open session and *player is left
        // untouched. Callers therefore start the id at 0 and can check it afterwards.
        if (found.empty() || !client->Join(found[0].instance, kApp)) return client;
        *player = client->CreatePlayer(name, data);
        return client;
    }
};

TEST_F(HubTest, AClientFindsJoinsAndTalksToTheHost) {
    PlayerId hostPlayer = 0, clientPlayer = 0, thirdPlayer = 0;
    auto host = HostWithPlayer(&hostPlayer);

    auto client = Machine();
    EXPECT_TRUE(client->Enumerate(kOtherApp).empty());
    std::vector<SessionInfo> found = client->Enumerate(kApp);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Arena");
    EXPECT_EQ(found[0].players, 1);
    EXPECT_EQ(found[0].maxPlayers, 4);
    ASSERT_TRUE(client->Join(found[0].instance, kApp));
    EXPECT_FALSE(client->IsHost());
    clientPlayer = client->CreatePlayer("Second", data);
    EXPECT_GT(clientPlayer, hostPlayer);

    // The host hears of the new player with its data; the client is not told of its own.
    std::vector<Received> atHost = ReceiveAll(*host);
    // Exactly one notice: the host is not told of its own player, only of the client's.
    ASSERT_EQ(atHost.size(), 1u);
    SystemMessage created = System(atHost[0]);
    EXPECT_EQ(created.type, kSystemCreatePlayer);
    EXPECT_EQ(created.player, clientPlayer);
    EXPECT_EQ(created.name, "Second");
    ASSERT_TRUE(created.hasData);
    EXPECT_EQ(std::memcmp(created.data, data, kPlayerDataSize), 0);
    EXPECT_TRUE(ReceiveAll(*client).empty());

    auto third = ClientWithPlayer("Third", &thirdPlayer);
    ASSERT_NE(thirdPlayer, 0u);
    // Clients hear of later arrivals too, not just the host.
    EXPECT_EQ(System(ReceiveAll(*client).at(0)).player, thirdPlayer);
    // Drops the notice about the third player, so that the count of one further down is the "to
    // all" message alone.
    ReceiveAll(*host);

    // To one player, and to all: the sender never hears its own.
    EXPECT_TRUE(SendText(*host, hostPlayer, clientPlayer, "to you"));
    EXPECT_TRUE(SendText(*third, thirdPlayer, kAllPlayers, "to all"));
    std::vector<Received> atClient = ReceiveAll(*client);
    // The two messages come from different machines, yet are read in the order they were sent.
    ASSERT_EQ(atClient.size(), 2u);
    EXPECT_EQ(Text(atClient[0]), "to you");
    EXPECT_EQ(atClient[0].from, hostPlayer);
    EXPECT_EQ(atClient[0].to, clientPlayer);
    EXPECT_EQ(Text(atClient[1]), "to all");
    EXPECT_EQ(atClient[1].from, thirdPlayer);
    ASSERT_EQ(ReceiveAll(*host).size(), 1u);
    // Nothing was drained here before, so this also shows that joining queues no notices about the
    // players already present.
    EXPECT_TRUE(ReceiveAll(*third).empty());

    // Only a player of this machine sends, only to a player that exists, and no more than the limit.
    EXPECT_FALSE(SendText(*host, clientPlayer, hostPlayer, "not mine"));
    EXPECT_FALSE(SendText(*host, hostPlayer, 999, "nobody"));
    // One byte over the limit, the smallest size that must be refused.
    std::vector<uint8_t> big(kMaxMessageSize + 1);
    EXPECT_FALSE(host->Send(hostPlayer, kAllPlayers, big.data(), big.size()));

    SessionCaps caps = client->Caps();
    EXPECT_FALSE(caps.isHost);
    EXPECT_EQ(caps.latencyMs, 20u); // half the hub's 40 ms round trip
    EXPECT_TRUE(host->Caps().isHost);
}

TEST_F(HubTest, ThePlayerLimitAndTheNewPlayerSwitchRefuse) {
    PlayerId host = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0;
    auto hostMachine = HostWithPlayer(&host);
    auto second = ClientWithPlayer("2", &p2);
    auto third = ClientWithPlayer("3", &p3);
    auto fourth = ClientWithPlayer("4", &p4);
    ASSERT_NE(p4, 0u);
    // One player on each of four machines fills the session, whose limit is 4.
    EXPECT_EQ(hostMachine->PlayerCount(), 4u);

    // A full session still answers a query, but says it is full, and refuses the join.
    auto fifth = Machine();
    std::vector<SessionInfo> found = fifth->Enumerate(kApp);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].players, 4);
    EXPECT_FALSE(fifth->Join(found[0].instance, kApp));
    // A refused join leaves the session closed, so the same object can search and join again
    // below.
    EXPECT_FALSE(fifth->IsOpen());
    // A machine already in cannot add a fifth player either.
    EXPECT_EQ(fourth->CreatePlayer("extra", nullptr), 0u);

    // With a place free but new players switched off, the join is refused; switched on, it succeeds.
    ASSERT_TRUE(fourth->DestroyPlayer(p4));
    fourth->Close();
    // With p4 gone three of four places are taken, so the refusal that follows can come only from
    // this switch and not from the limit.
    hostMachine->AllowNewPlayers(false);
    ReceiveAll(*hostMachine);
    EXPECT_EQ(hostMachine->PlayerCount(), 3u);
    found = fifth->Enumerate(kApp);
    // Switching new players off does not hide the session: it still answers the search and refuses
    // at the join.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(fifth->Join(found[0].instance, kApp));
    hostMachine->AllowNewPlayers(true);
    ASSERT_TRUE(fifth->Join(found[0].instance, kApp));
    p5 = fifth->CreatePlayer("5", nullptr);
    EXPECT_NE(p5, 0u);
    // A player made without data arrives without it.
    std::vector<Received> atSecond = ReceiveAll(*second);
    ASSERT_FALSE(atSecond.empty());
    // This machine's queue was never drained, so it also holds earlier notices; the last one is
    // about p5.
    SystemMessage created = System(atSecond.back());
    EXPECT_EQ(created.player, p5);
    EXPECT_FALSE(created.hasData);
}

TEST_F(HubTest, TheHostMovesToTheLowestRemainingPlayer) {
    PlayerId p1 = 0, p2 = 0, p3 = 0;
    auto host = HostWithPlayer(&p1);
    auto second = ClientWithPlayer("2", &p2);
    auto third = ClientWithPlayer("3", &p3);
    // Second still holds the notice about p3. Emptying both queues leaves only what the host's
    // closing causes.
    ReceiveAll(*second);
    ReceiveAll(*third);
    // Every machine knows which player is the host's.
    for (MeshSession* machine : {host.get(), second.get(), third.get()}) {
        EXPECT_TRUE(machine->IsHostPlayer(p1));
        EXPECT_FALSE(machine->IsHostPlayer(p2));
        EXPECT_FALSE(machine->IsHostPlayer(p3));
        EXPECT_FALSE(machine->IsHostPlayer(999));
    }

    host->Close();
    // Both hear that the host's player left; only the machine of the lowest id left is told it hosts.
    std::vector<Received> atSecond = ReceiveAll(*second);
    // The order matters: first the old host's player leaves, then this machine learns that it
    // hosts, with its own player's id in the message.
    ASSERT_EQ(atSecond.size(), 2u);
    EXPECT_EQ(System(atSecond[0]).type, kSystemDestroyPlayer);
    EXPECT_EQ(System(atSecond[0]).player, p1);
    EXPECT_EQ(System(atSecond[1]).type, kSystemHost);
    EXPECT_EQ(System(atSecond[1]).player, p2);
    EXPECT_TRUE(second->Caps().isHost);
    std::vector<Received> atThird = ReceiveAll(*third);
    ASSERT_EQ(atThird.size(), 1u);
    EXPECT_EQ(System(atThird[0]).type, kSystemDestroyPlayer);
    EXPECT_FALSE(third->Caps().isHost);
    // Third got no message about the new host, yet its own record of the host's player has moved
    // from p1 to p2.
    EXPECT_TRUE(third->IsHostPlayer(p2));
    EXPECT_FALSE(third->IsHostPlayer(p1));

    // The new host does the host's work: it admits players and removes them.
    PlayerId p4 = third->CreatePlayer("4b", nullptr);
    // The new host carries on numbering above the ids it took over, so the freed p1 is not handed
    // out again.
    EXPECT_GT(p4, p3);
    EXPECT_EQ(System(ReceiveAll(*second).at(0)).player, p4);
    EXPECT_TRUE(second->DestroyPlayer(p3));
    std::vector<Received> gone = ReceiveAll(*third);
    // Third is told that its own player was removed, because another machine did it. It gets no
    // notice of p4, which it created itself.
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(System(gone[0]).type, kSystemDestroyPlayer);
    EXPECT_EQ(System(gone[0]).player, p3);
    // A client may not remove another machine's player.
    EXPECT_FALSE(third->DestroyPlayer(p2));
}

TEST_F(HubTest, AMessageTooLargeForTheBufferWaitsUntilABufferFitsIt) {
    PlayerId p1 = 0, p2 = 0;
    auto host = HostWithPlayer(&p1);
    auto client = ClientWithPlayer("2", &p2);
    ReceiveAll(*host);
    std::string text(300, 'x');
    ASSERT_TRUE(SendText(*client, p2, p1, text));
    ASSERT_TRUE(SendText(*client, p2, p1, "next"));
    // 256 bytes cannot hold the 300-byte text, though the shorter message behind it would fit.
    std::vector<uint8_t> small(256);
    ReceiveResult result = host->Receive(small.data(), small.size());
    EXPECT_EQ(result.status, ReceiveStatus::TooSmall);
    EXPECT_EQ(result.size, 300u);
    EXPECT_EQ(result.from, p2);
    // The failed read removed nothing and did not let "next" overtake the long message. A caller
    // can enlarge its buffer to the reported size and try again.
    EXPECT_EQ(host->WaitingMessages(), 2u);
    EXPECT_EQ(ReceiveOne(*host, 301).bytes.size(), 300u);
    EXPECT_EQ(Text(ReceiveOne(*host, 256)), "next");
    EXPECT_EQ(ReceiveOne(*host).status, ReceiveStatus::NoMessages);
    host->Close();
    // A closed session is told apart from an open one with an empty queue.
    EXPECT_EQ(ReceiveOne(*host).status, ReceiveStatus::NotOpen);
}

// A machine that speaks the session's frames badly, linked straight to the host.
TEST_F(HubTest, BadFramesFromALinkAreDroppedAndTheSessionGoesOn) {
    PlayerId p1 = 0, p2 = 0;
    auto host = HostWithPlayer(&p1);
    auto client = ClientWithPlayer("2", &p2);
    ReceiveAll(*host);

    // A bare transport without a MeshSession on top, so the test decides every byte that goes over
    // the link.
    std::unique_ptr<SessionTransport> rogue = hub.MakeTransport();
    ASSERT_TRUE(rogue->Open(false));
    LinkId link = rogue->Connect(NetAddress{0x0A000001u, LoopbackHub::kSessionPort});
    ASSERT_NE(link, 0u);
    Frame join;
    join.kind = FrameKind::Join;
    join.application = kApp;
    // A well-formed join that creates no player, so the host's count must still be two at the end.
    rogue->Send(link, EncodeFrame(join), true);

    // Encodes a Data frame with freely chosen ids, which Send would refuse for a player of another
    // machine.
    auto frame = [](PlayerId from, PlayerId to, size_t size) {
        Frame f;
        f.kind = FrameKind::Data;
        f.from = from;
        f.to = to;
        f.payload.assign(size, 'r');
        return EncodeFrame(f);
    };
    std::vector<std::vector<uint8_t>> bad = {
        frame(p2, p1, 8),  // another machine's player
        frame(0, p1, 8),   // from the session itself
        frame(77, p1, 8),  // no such player
        {'D', 1, 0},       // cut short
        {'?', 0, 0, 0, 0}, // no such kind
        {},                // empty
    };
    std::vector<uint8_t> oversized = frame(p1, p1, 8);
    // A kind byte and two four-byte ids precede the payload, so this frame is whole except that
    // its payload is one byte over the limit. It is stretched after encoding.
    oversized.resize(1 + 8 + kMaxMessageSize + 1, 'r');
    bad.push_back(oversized);
    // The host's own frames are the host's: a player or a departure told by another link counts nothing.
    Frame fakePlayer;
    fakePlayer.kind = FrameKind::Player;
    fakePlayer.player = 50;
    fakePlayer.playerNode = 9;
    fakePlayer.announce = true;
    bad.push_back(EncodeFrame(fakePlayer));
    Frame fakeGone;
    fakeGone.kind = FrameKind::PlayerGone;
    fakeGone.player = p2;
    bad.push_back(EncodeFrame(fakeGone));
    for (const auto& bytes : bad) rogue->Send(link, bytes, false);

    // Neither a player message nor a system notice may come of the bad frames.
    EXPECT_TRUE(ReceiveAll(*host).empty());
    EXPECT_EQ(host->PlayerCount(), 2u);
    // The session works on.
    ASSERT_TRUE(SendText(*client, p2, p1, "still here"));
    // That p2 can still send also shows that the forged departure did not remove it.
    std::vector<Received> atHost = ReceiveAll(*host);
    ASSERT_EQ(atHost.size(), 1u);
    EXPECT_EQ(Text(atHost[0]), "still here");
}

TEST_F(HubTest, SeededFaultsRepeatExactly) {
    // Each run builds a new host and client and destroys them on return, so the next run's search
    // again finds a single session. Setting the faults anew has to restart their random sequence,
    // or the second run with seed 7 would differ from the first.
    auto run = [this](uint32_t seed) {
        LoopbackHub::Faults faults;
        faults.seed = seed;
        faults.lossPercent = 20;
        faults.duplicatePercent = 20;
        faults.reorderPercent = 30;
        hub.SetFaults(faults);
        PlayerId p1 = 0, p2 = 0;
        auto host = HostWithPlayer(&p1);
        auto client = ClientWithPlayer("2", &p2);
        // Removes the notice about p2, whose encoded bytes would otherwise end up in the collected
        // order.
        ReceiveAll(*host);
        std::string order;
        // One letter per message makes each fault visible: losing b and doubling d would give
        // "acdde" and so on.
        for (char c = 'a'; c <= 'z'; ++c) SendText(*client, p2, p1, std::string(1, c));
        for (const Received& r : ReceiveAll(*host)) order += Text(r);
        return order;
    };
    std::string first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(first, "abcdefghijklmnopqrstuvwxyz"); // something was lost, doubled or moved
    EXPECT_NE(run(8), first);
}

TEST(SessionWireTest, FramesReadBackAndBadOnesAreRefused) {
    Frame welcome;
    welcome.kind = FrameKind::Welcome;
    welcome.node = 3;
    welcome.hostNode = 1;
    welcome.nodes = {{2, {0x0A000002u, 50002}}};
    std::vector<uint8_t> bytes = EncodeFrame(welcome);
    Frame back;
    ASSERT_TRUE(DecodeFrame(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.node, 3u);
    ASSERT_EQ(back.nodes.size(), 1u);
    EXPECT_EQ(back.nodes[0].address.port, 50002);
    bytes.push_back(0);
    EXPECT_FALSE(DecodeFrame(bytes.data(), bytes.size(), &back)); // a byte too many
    // Takes off the added byte and the last real one. Together with the check above, this shows
    // that a frame must be used up exactly.
    bytes.resize(bytes.size() - 2);
    EXPECT_FALSE(DecodeFrame(bytes.data(), bytes.size(), &back)); // a byte short
    // Node 3 and host node 1 as four little-endian bytes each, then a count of nine machines.
    std::vector<uint8_t> crowd = {'W', 3, 0, 0, 0, 1, 0, 0, 0, 9};
    EXPECT_FALSE(DecodeFrame(crowd.data(), crowd.size(), &back)); // more machines than a session links

    // A name longer than the wire allows is refused; one with a zero byte ends there.
    std::vector<uint8_t> longName = {'Q', 0, 64};
    // All 64 bytes of the name are present, so the frame is not cut short and its length alone is
    // the reason for refusal.
    longName.resize(3 + 64, 'n');
    EXPECT_FALSE(DecodeFrame(longName.data(), longName.size(), &back));
    // The length byte says five and all five are consumed, so the frame still ends exactly,
    // although the name keeps only what precedes the zero.
    std::vector<uint8_t> zeroed = {'Q', 0, 5, 'a', 'b', 0, 'c', 'd'};
    ASSERT_TRUE(DecodeFrame(zeroed.data(), zeroed.size(), &back));
    EXPECT_EQ(back.name, "ab");
    // A data length of 8, eight data bytes and an empty name: consistent in itself, but not a
    // permitted data length.
    std::vector<uint8_t> oddData = {'Q', 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(DecodeFrame(oddData.data(), oddData.size(), &back)); // player data is 16 bytes or none

    DiscoveryReply reply;
    reply.application = kApp;
    reply.players = 2;
    reply.maxPlayers = 4;
    reply.open = true;
    reply.name = std::string(200, 's'); // cut as it is written
    bytes = EncodeReply(reply);
    DiscoveryReply read;
    ASSERT_TRUE(DecodeReply(bytes.data(), bytes.size(), &read));
    // An overlong name is shortened by the encoder, whereas the decoder refuses one.
    EXPECT_EQ(read.name.size(), kMaxWireName);
    // Overwrites the encoded player count of 2, leaving the maximum at 4.
    bytes[4 + 32] = 5; // more players than places
    EXPECT_FALSE(DecodeReply(bytes.data(), bytes.size(), &read));

    SystemMessage message;
    message.type = kSystemCreatePlayer;
    message.player = 12;
    message.name = "Name";
    bytes = EncodeSystemMessage(message);
    SystemMessage decoded;
    ASSERT_TRUE(DecodeSystemMessage(bytes.data(), bytes.size(), &decoded));
    EXPECT_EQ(decoded.player, 12u);
    EXPECT_FALSE(decoded.hasData);
    EXPECT_FALSE(DecodeSystemMessage(bytes.data(), bytes.size() - 1, &decoded));
}

TEST(SessionWireTest, AddressesAndLobbyTexts) {
    // The host number has the first part of the address in its top byte: 10, 1, 2, 3 gives
    // 0x0A010203. Texts without a port get the default passed to the parser. Port 70000 must be
    // refused and not cut to 16 bits, which would make it 4464.
    struct Case {
        const char* text;
        bool ok;
        uint32_t host;
        uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1", true, kLoopbackHost, 47624},
        {"10.1.2.3:5000", true, 0x0A010203u, 5000},
        {"localhost:7", true, kLoopbackHost, 7},
        {"255.255.255.255", true, kBroadcastHost, 47624},
        {"1.2.3", false, 0, 0},
        {"1.2.3.4.5", false, 0, 0},
        {"1.2.3.256", false, 0, 0},
        {"1.2.3.4:0", false, 0, 0},
        {"1.2.3.4:70000", false, 0, 0},
        {"1.2.3.4:", false, 0, 0},
        {"example.org", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        NetAddress address;
        EXPECT_EQ(ParseNetAddress(c.text, 47624, &address), c.ok) << c.text;
        // After a refusal the address is not looked at, so the zeros in those rows are only
        // fillers.
        if (!c.ok) continue;
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
    LobbyConnection lobby;
    ASSERT_TRUE(ParseLobbyText("create:Friday game", &lobby));
    EXPECT_TRUE(lobby.create);
    EXPECT_EQ(lobby.sessionName, "Friday game");
    ASSERT_TRUE(ParseLobbyText("join:127.0.0.1:4000", &lobby));
    // The same object was just filled by a create text, so parsing has to reset this flag and not
    // merely set it.
    EXPECT_FALSE(lobby.create);
    // The address stays as text, port included; ParseNetAddress is what turns such text into
    // numbers.
    EXPECT_EQ(lobby.address, "127.0.0.1:4000");
    EXPECT_FALSE(ParseLobbyText("join:", &lobby));
    EXPECT_FALSE(ParseLobbyText("host", &lobby));
}

} // namespace
