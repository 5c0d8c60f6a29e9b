/*
 * A NetSession whose hooks are answered from public fields and whose calls back into the game end
 * up in vectors and counters. Nothing here advances by itself: a test sets the clock and tick, has
 * the session receive and process messages, then reads what was logged. Sides and player ids are
 * translated through the Seats table that the machines share by pointer.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/NetSession.h"
#include "net/NetWire.h"
#include "net/SessionLayer.h"
#include "platform/net/MeshSession.h"
#include "platform/net/headless/LoopbackHub.h"
#include "world/CommandNode.h"

// Machines of a network game in one process: each has its own session on the loopback hub, its own
// clock, tick and pause, and logs what the session hands the game. The sides' players are the same
// on every machine, so one table serves them all.
namespace nettest {

struct Seats {
    // Zero marks an empty seat, on which SideInPlay relies.
    uint32_t id[NetSession::kSides] = {};
    int32_t SideOf(uint32_t player) const {
        // Without the test for a zero player, looking up 0 would match the first empty seat
        // instead of giving -1: with ids 7, 9, 0 it would answer side 2.
        for (int32_t side = 0; side < NetSession::kSides; ++side)
            if (player && id[side] == player) return side;
        return -1;
    }
};

// What the session delivered: side, code, tick, sender and the payload bytes as the record held them.
struct Delivered {
    int32_t side, code, tick, sender;
    std::vector<uint8_t> payload;
    bool operator==(const Delivered&) const = default;
};

class Machine : public NetSession {
public:
    Machine(plat::SessionService* service, const Seats* seats, int32_t side, int32_t isHost, int32_t hostSide,
            int32_t latency = 100, uint32_t startDelay = 0)
        : NetSession(service, side, isHost, hostSide, latency, startDelay), m_seats(seats) {}

    uint32_t m_ms = 0;
    int32_t m_tick = 0;
    bool m_paused = false;
    // Means something only while m_paused is set; Resume leaves the old value behind.
    uint32_t m_pausedAt = 0;
    std::vector<uint32_t> m_resumes;
    std::vector<Delivered> m_delivered;
    std::vector<int32_t> m_droppedSides;
    std::vector<std::string> m_chat;
    std::vector<int32_t> m_badTicks;
    int32_t m_quits = 0;
    int32_t m_aborts = 0;
    int32_t m_becameHost = 0;
    bool m_gone = false;

protected:
    // Takes over the record: what the log needs is copied out first, because the release at the
    // end hands the record back.
    void Deliver(int32_t side, CommandNode* command) override {
        Delivered d{side, command->m_code, command->m_tick, command->m_sender, {}};
        if (command->m_sizeClass == 1) {
            auto* m = static_cast<MediumCommandNode*>(command);
            // All eight bytes are copied whatever the command's form carries, so a test compares
            // only those its code uses, such as the first four for code 45.
            d.payload.assign(m->m_payload, m->m_payload + 8);
        } else if (command->m_sizeClass == 2) {
            auto* l = static_cast<LargeCommandNode*>(command);
            d.payload.push_back(l->m_mask);
            for (int32_t i = 0; i < l->ValueCount(); ++i)
                d.payload.push_back(static_cast<uint8_t>(l->m_values[i]));
        }
        m_delivered.push_back(d);
        ReleaseCommandRecord(command);
    }
    void Pause() override {
        m_paused = true;
        m_pausedAt = m_ms;
    }
    void Resume(uint32_t ms) override {
        m_paused = false;
        m_resumes.push_back(ms);
    }
    // Paused at 0 with the clock now at 400, this gives 400. The unsigned difference stays right
    // even if the clock wraps.
    uint32_t PausedMs() override { return m_paused ? m_ms - m_pausedAt : 0; }
    int32_t IsPaused() override { return m_paused; }
    void AbortLocalMission() override { ++m_aborts; }
    void QuitLocal() override { ++m_quits; }
    // Stays true after the first QuitLocal, as nothing resets the count.
    int32_t LocalQuitting() override { return IsFinished() || m_quits > 0; }
    void MarkSideDropped(int32_t side) override { m_droppedSides.push_back(side); }
    void ShowChat(int32_t side, const char* text) override {
        m_chat.push_back(std::to_string(side) + ":" + text);
    }
    void BadChecksum(int32_t tick, int32_t, int32_t) override { m_badTicks.push_back(tick); }
    int32_t LoopEnding() override { return 0; }
    void BecomeHost() override { ++m_becameHost; }
    uint32_t MissionMs() override { return m_ms; }
    int32_t CurrentTick() override { return m_tick; }
    // The range is tested before the index, so side -1 or kSides answers 0 without reading outside
    // the table.
    int32_t SideInPlay(int32_t side) override { return side >= 0 && side < kSides && m_seats->id[side] != 0; }
    int32_t SideOfPlayer(uint32_t id) override { return m_seats->SideOf(id); }
    uint32_t PlayerOfSide(int32_t side) override {
        return side >= 0 && side < kSides ? m_seats->id[side] : 0;
    }

private:
    // Not owned, so the table must outlive the machine. It is read afresh at each call, so later
    // seat changes are seen.
    const Seats* m_seats;
};

} // namespace nettest
