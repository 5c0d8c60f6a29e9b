#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/net/SessionService.h"
#include "platform/net/SessionTransport.h"

namespace plat {

// A session as a full mesh: every machine links to every other, and the game's datagrams go straight
// to the machine of their addressee. The host (the creator, later the machine of the lowest remaining
// player id) admits machines and players and tells everyone of them; each machine learns of a lost
// link itself, so all agree on who left and who hosts next.
class MeshSession;

// A lobby's connection over a mesh session: `session` creates the session or joins the one at the
// connection's address (`defaultPort` when it names none). Null when it could not, the reason in `failure`.
std::unique_ptr<SessionService> ConnectMesh(std::unique_ptr<MeshSession> session,
                                            const LobbyConnection& connection, uint16_t defaultPort,
                                            const Guid& application, ConnectFailure* failure);

class MeshSession : public SessionService {
public:
    explicit MeshSession(std::unique_ptr<SessionTransport> transport);
    ~MeshSession() override;

    std::vector<SessionInfo> Enumerate(const Guid& application) override;
    bool Create(const std::string& name, int32_t maxPlayers, bool migrateHost,
                const Guid& application) override;
    bool Join(const Guid& instance, const Guid& application) override;
    PlayerId CreatePlayer(const std::string& name, const uint8_t* data) override;
    bool DestroyPlayer(PlayerId player) override;
    bool Send(PlayerId from, PlayerId to, const void* bytes, size_t size) override;
    ReceiveResult Receive(void* buffer, size_t capacity) override;
    SessionCaps Caps() override;
    void AllowNewPlayers(bool allow) override;
    bool IsHostPlayer(PlayerId player) override;
    void Close() override;

    // Joins whatever session of the application the machine at that address hosts (a lobby's join).
    bool JoinAt(const NetAddress& host, const Guid& application);
    // Why the last join was not made (None after one that was).
    ConnectFailure JoinFailure() const { return m_joinFailure; }
    // Handles everything the transport has brought: the session's own frames at once, the game's
    // datagrams and the system messages into the queue Receive reads.
    void Service();

    SessionTransport& Transport() { return *m_transport; }
    bool IsOpen() const { return m_open; }
    bool IsHost() const { return m_isHost; }
    uint32_t Node() const { return m_node; }
    size_t PlayerCount() const { return m_players.size(); }
    size_t WaitingMessages() const { return m_inbox.size(); }

    // How long a join or a player request waits for the host, and how long answers to a query are
    // gathered, in the transport's milliseconds.
    static constexpr uint32_t kControlWaitMs = 3000;
    static constexpr uint32_t kEnumerateWindowMs = 300;

private:
    struct Player {
        uint32_t node = 0;
        std::string name;
        bool hasData = false;
        uint8_t data[kPlayerDataSize] = {};
    };
    struct Message {
        PlayerId from = 0, to = 0;
        std::vector<uint8_t> bytes;
    };

    bool WaitFor(const std::function<bool()>& done, uint32_t limitMs);
    bool JoinThrough(const NetAddress& host, const Guid& instance, const Guid& application);
    void OnDatagram(const TransportEvent& event);
    void OnFrame(LinkId link, const Frame& frame);
    void OnJoin(LinkId link, const Frame& frame);
    void OnPlayerRequest(LinkId link, uint32_t node, const Frame& frame);
    void OnDisconnected(LinkId link);
    void AddPlayer(PlayerId id, uint32_t node, const std::string& name, bool hasData, const uint8_t* data,
                   bool announce);
    void RemovePlayer(PlayerId id, bool tell);
    void RemoveNode(uint32_t node);
    void ChooseHost();
    void PushSystem(const SystemMessage& message);
    void SendToNode(uint32_t node, const Frame& frame, bool reliable);
    void SendToAll(const Frame& frame, bool reliable);
    PlayerId HostCreatesPlayer(uint32_t node, const std::string& name, bool hasData, const uint8_t* data,
                               uint8_t* refusal);
    void Reset();

    std::unique_ptr<SessionTransport> m_transport;
    bool m_open = false;
    bool m_isHost = false;
    bool m_migrateHost = true;
    bool m_allowNew = true;
    Guid m_application, m_instance;
    std::string m_name;
    int32_t m_maxPlayers = kSessionMaxPlayers;
    uint32_t m_node = 0, m_hostNode = 0;
    uint32_t m_highestNode = 0;
    PlayerId m_highestPlayer = 0;
    std::map<uint32_t, LinkId> m_nodeLinks; // the other machines
    std::map<LinkId, uint32_t> m_linkNodes; // 0 while a link has not said who it is
    std::set<LinkId> m_linksUp;
    std::set<LinkId> m_helloLinks; // links this machine made after its join, to say who it is on
    Guid m_queryApplication;
    std::map<PlayerId, Player> m_players;
    std::deque<Message> m_inbox;
    std::map<Guid, NetAddress> m_found; // sessions of the last Enumerate, where their hosts are
    std::vector<SessionInfo> m_foundList;
    bool m_enumerating = false;
    // What the waits look for.
    LinkId m_joinLink = 0;
    bool m_welcomed = false;
    uint8_t m_refusal = 0;
    bool m_joinLost = false; // the join's link dropped with no answer from a host
    PlayerId m_createdPlayer = 0;
    ConnectFailure m_joinFailure = ConnectFailure::None;
};

} // namespace plat
