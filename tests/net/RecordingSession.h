/*
 * Answers the session interface without a network: calls that report success always do, nothing is
 * ever listed or received, and each message sent is stored for SentTo to search afterwards.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/SessionService.h"

// The set-up tests and the set-up fuzz target share it.
// A session that keeps what the game sends.
class RecordingSession : public plat::SessionService {
public:
    struct Sent {
        plat::PlayerId to;
        std::vector<uint8_t> bytes;
    };
    std::vector<plat::SessionInfo> Enumerate(const plat::Guid&) override { return {}; }
    bool Create(const std::string&, int32_t, bool, const plat::Guid&) override { return true; }
    bool Join(const plat::Guid&, const plat::Guid&) override { return true; }
    // Every call gives the same id, equal to the initial `host`, so a player made here counts as
    // the host until `host` is changed.
    plat::PlayerId CreatePlayer(const std::string&, const uint8_t*) override { return 100; }
    bool DestroyPlayer(plat::PlayerId) override { return true; }
    bool Send(plat::PlayerId, plat::PlayerId to, const void* bytes, size_t size) override {
        const auto* b = static_cast<const uint8_t*>(bytes);
        // The bytes are copied, so the caller may reuse its buffer once this returns.
        sent.push_back({to, std::vector<uint8_t>(b, b + size)});
        return true;
    }
    plat::ReceiveResult Receive(void*, size_t) override { return {}; }
    plat::SessionCaps Caps() override { return {}; }
    void AllowNewPlayers(bool allow) override { open = allow; }
    void Close() override {}
    // Id 0 is never the host, even when `host` is 0.
    bool IsHostPlayer(plat::PlayerId player) override { return player && player == host; }
    // The recipient must match exactly, and the first byte is the type. A negative `side` accepts
    // any message of that type; otherwise byte 40 must equal it, so a 40-byte message never
    // matches side 2, while one of 41 bytes can.
    bool SentTo(plat::PlayerId to, uint8_t type, int32_t side) const {
        for (const Sent& s : sent)
            if (s.to == to && !s.bytes.empty() && s.bytes[0] == type &&
                (side < 0 || (s.bytes.size() > 40 && s.bytes[40] == side)))
                return true;
        return false;
    }
    // In sending order; nothing here empties it, so earlier messages keep matching in SentTo until
    // the list is cleared.
    std::vector<Sent> sent;
    // Holds the last value given to AllowNewPlayers; Join and CreatePlayer succeed whatever it
    // says.
    bool open = true;
    plat::PlayerId host = 100; // the player of the hosting machine
};
