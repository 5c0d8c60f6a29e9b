#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Guid.h"

namespace plat {

// A player of a session: a non-zero id, the same on every machine. Id 0 is the session itself: the
// sender of system messages, and as an addressee every player but the sender.
using PlayerId = uint32_t;
constexpr PlayerId kSystemPlayer = 0;
constexpr PlayerId kAllPlayers = 0;

constexpr int32_t kSessionMaxPlayers = 4;
constexpr size_t kPlayerDataSize = 16;
// Messages above this size are neither sent nor accepted; the game's own are at most 256 bytes.
constexpr size_t kMaxMessageSize = 1024;
// Names travel cut to this many characters.
constexpr size_t kMaxWireName = 63;

struct ProviderInfo {
    Guid id;
    std::string name;
};

// A session found by Enumerate.
struct SessionInfo {
    Guid instance;
    std::string name;
    int32_t players = 0;
    int32_t maxPlayers = 0;
};

enum class ReceiveStatus { Ok, NoMessages, TooSmall, NotOpen };

// What Receive found. TooSmall leaves the message waiting and gives its size in `size`.
struct ReceiveResult {
    ReceiveStatus status = ReceiveStatus::NoMessages;
    PlayerId from = 0;
    PlayerId to = 0;
    uint32_t size = 0;
};

struct SessionCaps {
    uint32_t latencyMs = 0;      // half the worst round trip to a peer; 0 while none is known
    uint32_t hundredsOfBaud = 0; // the link's speed
    bool isHost = false;
};

// The messages the session itself sends (from player 0). Receive writes them as: int type, int
// player, int data size (0 or 16), the 16 data bytes, one byte name length, the name.
constexpr uint32_t kSystemCreatePlayer = 3;
constexpr uint32_t kSystemDestroyPlayer = 5;
constexpr uint32_t kSystemHost = 0x101; // this machine hosts the session now

struct SystemMessage {
    uint32_t type = 0;
    PlayerId player = 0;
    bool hasData = false; // a player made without data has none: a valid state the game must handle
    uint8_t data[kPlayerDataSize] = {};
    std::string name;
};

std::vector<uint8_t> EncodeSystemMessage(const SystemMessage& message);
// False for bytes that are no whole system message.
bool DecodeSystemMessage(const uint8_t* bytes, size_t size, SystemMessage* message);

// One machine's place in network play: find, create and join sessions of the game, and carry its
// players' datagrams. Delivery is unguaranteed: a datagram may be lost, doubled or come out of order.
// The session moves on only inside these calls, so the game calls Receive often (every frame).
class SessionService {
public:
    virtual ~SessionService() = default;

    // The sessions of the application that answer a query now.
    virtual std::vector<SessionInfo> Enumerate(const Guid& application) = 0;
    // Opens a new session on this machine, which hosts it.
    virtual bool Create(const std::string& name, int32_t maxPlayers, bool migrateHost,
                        const Guid& application) = 0;
    // Joins a session that the last Enumerate found.
    virtual bool Join(const Guid& instance, const Guid& application) = 0;
    // A player of this machine; 0 when the session refuses it (full, or closed to new players).
    // `data` is null or kPlayerDataSize bytes.
    virtual PlayerId CreatePlayer(const std::string& name, const uint8_t* data) = 0;
    // A player of this machine, or any player when this machine hosts.
    virtual bool DestroyPlayer(PlayerId player) = 0;
    // From a player of this machine to one player or to all others.
    virtual bool Send(PlayerId from, PlayerId to, const void* bytes, size_t size) = 0;
    virtual ReceiveResult Receive(void* buffer, size_t capacity) = 0;
    virtual SessionCaps Caps() = 0;
    // The host's switch for admitting new players.
    virtual void AllowNewPlayers(bool allow) = 0;
    // Whether the player belongs to the machine that hosts the session now; false for a player the
    // session does not know.
    virtual bool IsHostPlayer(PlayerId player) = 0;
    virtual void Close() = 0;
};

// How a lobby asks the program to start: create a session of that name, or join the one at that address.
struct LobbyConnection {
    bool create = true;
    std::string sessionName;
    std::string address; // "host[:port]" to join
    int32_t maxPlayers = 0;
    bool migrateHost = false;
};

// Why a lobby's connection was not made.
enum class ConnectFailure {
    None,
    CannotHost, // the session could not be opened on this machine
    BadAddress, // the join's address does not read
    NoAnswer,   // no session answered at the address
    Full,       // the session holds all the players it takes
    Closed,     // the session takes no new players (its game has begun)
    Refused,    // the host refused for another reason (another game's session)
};

// The backend's network: its providers, and a session service for one of them.
class SessionProvider {
public:
    virtual ~SessionProvider() = default;
    virtual std::vector<ProviderInfo> Providers() = 0;
    virtual std::unique_ptr<SessionService> Open(const Guid& provider) = 0;
    // A session service already connected as the lobby asked; null when it could not be, with the
    // reason in `failure` (when given).
    virtual std::unique_ptr<SessionService> Connect(const LobbyConnection& connection,
                                                    const Guid& application, ConnectFailure* failure) = 0;
};

// The backend's provider, installed by the backend; null before.
SessionProvider* Sessions();
void SetSessionProvider(SessionProvider* provider);

// The one provider of the game's network play.
constexpr Guid kTcpIpProvider = MakeGuid("36E95EE0-8577-11CF-960C-0080C7534E82");

// The lobby's request, from HALVOREN_LOBBY ("create:<session name>" or "join:<host[:port]>"), or the
// one a test set. False when the program was not started by a lobby.
bool GetLobbyConnection(LobbyConnection* connection);
void SetLobbyConnection(const LobbyConnection* connection); // null: back to the environment
bool ParseLobbyText(const std::string& text, LobbyConnection* connection);

} // namespace plat
