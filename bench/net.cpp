// The in-game session of a four-player game on the in-process hub. NetSessionFrame: one frame of
// one machine while all four send three commands a tick: the other three machines' commands are
// made and flushed outside the timing; the timed part is the machine's receive, decode and flush of
// its own three commands (goal: under 20 us).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/net/NetMachines.h"

namespace {

constexpr int32_t kPlayers = 4;
constexpr int32_t kCommandsPerTick = 3;

struct FourPlayers {
    plat::LoopbackHub hub;
    nettest::Seats seats;
    std::vector<std::unique_ptr<plat::MeshSession>> sessions;
    std::vector<std::unique_ptr<nettest::Machine>> machines;

    FourPlayers() {
        gCommandPoolSmall.InitTyped(6, kPoolCommandSmall, 4, 0);
        gCommandPoolMedium.InitTyped(6, kPoolCommandMedium, 4, 0);
        gCommandPoolLarge.InitTyped(3, kPoolCommandLarge, 1, 0);
        for (int32_t i = 0; i < kPlayers; ++i) {
            auto session = std::make_unique<plat::MeshSession>(hub.MakeTransport());
            if (i == 0) {
                session->Create("Arena", plat::kSessionMaxPlayers, true, kApplicationGuid);
            } else {
                std::vector<plat::SessionInfo> found = session->Enumerate(kApplicationGuid);
                session->Join(found.at(0).instance, kApplicationGuid);
            }
            seats.id[i] = session->CreatePlayer("P", nullptr);
            sessions.push_back(std::move(session));
        }
        for (int32_t i = 0; i < kPlayers; ++i)
            machines.push_back(std::make_unique<nettest::Machine>(sessions[i].get(), &seats, i, i == 0, 0));
    }
    ~FourPlayers() { machines.clear(); }

    // A tick of machine i: three commands of a player's input, then the flush.
    void Play(int32_t i, int32_t tick) {
        nettest::Machine& m = *machines[i];
        m.m_ms = static_cast<uint32_t>(tick) * 32;
        for (int32_t c = 0; c < kCommandsPerTick; ++c) {
            auto* node = static_cast<MediumCommandNode*>(gCommandPoolMedium.GetTyped());
            node->m_code = 45;
            node->m_tick = tick;
            node->m_sender = i;
            node->m_payload[0] = static_cast<uint8_t>(c);
            m.SendCommand(node);
            ReleaseCommandRecord(node);
        }
        m.Flush();
    }
};

void NetSessionFrame(benchmark::State& state) {
    FourPlayers game;
    nettest::Machine& me = *game.machines[0];
    int32_t tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++tick;
        for (int32_t i = 1; i < kPlayers; ++i) {
            game.Play(i, tick);
            // The others hear everyone too, so that they acknowledge and keep their lists short.
            game.machines[i]->ReceiveAll();
            game.machines[i]->ProcessTickMessages();
            game.machines[i]->m_delivered.clear();
        }
        state.ResumeTiming();
        me.ReceiveAll();
        me.ProcessTickMessages();
        benchmark::DoNotOptimize(me.AllowedTick(tick));
        game.Play(0, tick);
        state.PauseTiming();
        me.m_delivered.clear();
        state.ResumeTiming();
    }
    state.counters["sent_unacknowledged"] = me.SentCount();
}
BENCHMARK(NetSessionFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
