// The in-game session over arbitrary messages from a peer: the input is a run of messages, each a
// byte naming the addressee (the hosting machine or a client), a 16-bit length and the bytes, sent
// by a third player's machine. Whatever arrives, the two machines neither crash nor end, every
// sequence they decode is in order, and what they deliver stays within what a peer may claim.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/net/NetMachines.h"

namespace {

constexpr int32_t kMachines = 2;
constexpr int32_t kPeer = 2;
constexpr int32_t kMessagesBetweenPumps = 4;

struct Game {
    plat::LoopbackHub hub;
    nettest::Seats seats;
    std::vector<std::unique_ptr<plat::MeshSession>> sessions;
    std::vector<std::unique_ptr<nettest::Machine>> machines;

    Game() {
        for (int32_t i = 0; i <= kPeer; ++i) {
            auto session = std::make_unique<plat::MeshSession>(hub.MakeTransport());
            if (i == 0) {
                session->Create("Arena", plat::kSessionMaxPlayers, true, kApplicationGuid);
            } else {
                std::vector<plat::SessionInfo> found = session->Enumerate(kApplicationGuid);
                if (found.empty() || !session->Join(found[0].instance, kApplicationGuid)) std::abort();
            }
            seats.id[i] = session->CreatePlayer("P", nullptr);
            sessions.push_back(std::move(session));
        }
        for (int32_t i = 0; i < kMachines; ++i)
            machines.push_back(std::make_unique<nettest::Machine>(sessions[i].get(), &seats, i, i == 0, 0));
    }
    ~Game() {
        machines.clear(); // before the sessions they send through
    }
    void Pump() {
        for (auto& m : machines) {
            m->m_ms += 32;
            m->m_tick = std::max(m->m_tick,
                                 std::min(static_cast<int32_t>(m->m_ms >> 5), m->AllowedTick(m->m_tick + 1)));
            m->ReceiveAll();
            m->ProcessTickMessages();
        }
    }
};

void Check(const nettest::Machine& m) {
    int32_t lastTick = -1;
    for (const nettest::Delivered& d : m.m_delivered) {
        if (d.side != kPeer || d.code > 54) std::abort();
        // Each delivered tick is at least the one before it and never past the drop horizon.
        if (d.tick < lastTick || d.tick > static_cast<int32_t>(m.m_ms >> 5) + NetSession::kSilentTicks)
            std::abort();
        lastTick = d.tick;
    }
    if (m.m_chat.size() > 0)
        for (const std::string& line : m.m_chat)
            for (char c : line)
                if (static_cast<uint8_t>(c) < ' ') std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool poolsMade = false;
    if (!poolsMade) {
        gCommandPoolSmall.InitTyped(6, kPoolCommandSmall, 4, 0);
        gCommandPoolMedium.InitTyped(6, kPoolCommandMedium, 4, 0);
        gCommandPoolLarge.InitTyped(3, kPoolCommandLarge, 1, 0);
        poolsMade = true;
    }
    Game game;
    size_t at = 0;
    int32_t sent = 0;
    while (at + 3 <= size) {
        const int32_t to = data[at] % kMachines;
        const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        at += 3;
        if (length > 0 && length <= plat::kMaxMessageSize)
            game.sessions[kPeer]->Send(game.seats.id[kPeer], game.seats.id[to], data + at, length);
        at += length;
        if (++sent % kMessagesBetweenPumps == 0) game.Pump();
    }
    game.Pump();
    for (auto& m : game.machines) Check(*m);
    return 0;
}
