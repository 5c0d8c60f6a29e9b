#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/SessionService.h"

namespace plat {

// An IPv4 address (a.b.c.d as a << 24 | b << 16 | c << 8 | d) and a port.
struct NetAddress {
    uint32_t host = 0;
    uint16_t port = 0;
    auto operator<=>(const NetAddress&) const = default;
};

constexpr uint32_t kBroadcastHost = 0xFFFFFFFFu;
constexpr uint32_t kLoopbackHost = 0x7F000001u;
// The most machines one session links; the game plays with four.
constexpr size_t kMaxSessionNodes = 8;

// The session's own frames between linked machines; the first byte is the kind. Everything else is
// little-endian. Each frame is checked whole as it is read: a frame that is short, long, or carries
// a count or a name beyond its bounds is refused.
enum class FrameKind : uint8_t {
    Join = 'J',          // application, instance: a machine asks the host to join
    Welcome = 'W',       // your node, the host's node, the other machines: the host admits it
    Refused = 'R',       // reason: the host refuses a join or a new player
    Hello = 'N',         // node: a newly joined machine links to one already there
    PlayerRequest = 'Q', // data, name: a machine asks the host for a new player
    Player = 'P',        // player, node, announce, data, name: the host tells of a player
    PlayerGone = 'X',    // player: the host tells that a player left
    LeaveRequest = 'K',  // player: a machine tells the host that its player leaves
    Data = 'D',          // from, to, payload: a datagram of the game
};

enum RefusalReason : uint8_t { kRefusedFull = 1, kRefusedClosed = 2, kRefusedUnknown = 3 };

struct NodeAddress {
    uint32_t node = 0;
    NetAddress address;
};

struct Frame {
    FrameKind kind = FrameKind::Data;
    Guid application, instance;     // Join
    uint32_t node = 0;              // Welcome (the new machine's), Hello (the sender's)
    uint32_t hostNode = 0;          // Welcome
    std::vector<NodeAddress> nodes; // Welcome: the machines already there, the host's excepted
    uint8_t reason = 0;             // Refused
    PlayerId player = 0;            // Player, PlayerGone, LeaveRequest
    uint32_t playerNode = 0;        // Player: the machine the player plays on
    bool announce = false;          // Player: a new player (not one that was there before the join)
    bool hasData = false;           // PlayerRequest, Player
    uint8_t data[kPlayerDataSize] = {};
    std::string name;             // PlayerRequest, Player
    PlayerId from = 0, to = 0;    // Data
    std::vector<uint8_t> payload; // Data, at most kMaxMessageSize bytes
};

std::vector<uint8_t> EncodeFrame(const Frame& frame);
bool DecodeFrame(const uint8_t* bytes, size_t size, Frame* frame);

// Sessions are found by a datagram sent to the configured addresses; each host of a session of that
// application answers with its description.
struct DiscoveryReply {
    Guid application, instance;
    uint8_t players = 0, maxPlayers = 0;
    bool open = false; // taking new players
    std::string name;
};

std::vector<uint8_t> EncodeQuery(const Guid& application);
bool DecodeQuery(const uint8_t* bytes, size_t size, Guid* application);
std::vector<uint8_t> EncodeReply(const DiscoveryReply& reply);
bool DecodeReply(const uint8_t* bytes, size_t size, DiscoveryReply* reply);
// Whether a datagram is a query or a reply at all (its first bytes), before it is read.
bool IsDiscoveryDatagram(const uint8_t* bytes, size_t size);

// "a.b.c.d[:port]" or "localhost[:port]"; the port defaults to `defaultPort`. False for anything else.
bool ParseNetAddress(const std::string& text, uint16_t defaultPort, NetAddress* address);

// A received name, terminated at its first zero byte and cut to the wire's limit.
std::string WireName(const uint8_t* bytes, size_t size);

} // namespace plat
