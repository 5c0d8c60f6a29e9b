/*
 * Runs a multiplayer session in which the machines, called nodes, link to each other directly
 * while one of them, the host, decides who joins and which players exist. Service drains the
 * transport's events into OnDatagram, OnFrame and OnDisconnected; blocking calls such as
 * JoinThrough and CreatePlayer loop in WaitFor until those handlers set the field they wait for.
 * m_linkNodes and m_nodeLinks map links to nodes and back and must be kept in step. Game data and
 * system messages share m_inbox, which Receive empties one message at a time.
 */
#include "platform/net/MeshSession.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

constexpr uint32_t kPumpWaitMs = 10;
constexpr uint32_t kTenMegabit = 100000; // in hundreds of baud

Frame MakeFrame(FrameKind kind) {
    Frame frame;
    frame.kind = kind;
    return frame;
}

} // namespace

MeshSession::MeshSession(std::unique_ptr<SessionTransport> transport) : m_transport(std::move(transport)) {
    m_transport->m_service = [this] { Service(); };
}

MeshSession::~MeshSession() {
    Close();
    // The hook captured this, so it must not outlive the session.
    m_transport->m_service = nullptr;
}

// Puts the session back to its state before any create or join. What Enumerate found stays, since
// Join looks addresses up there and JoinThrough may still hold a reference to one across this
// call.
void MeshSession::Reset() {
    m_open = m_isHost = false;
    m_allowNew = m_migrateHost = true;
    m_application = m_instance = Guid{};
    m_name.clear();
    m_maxPlayers = kSessionMaxPlayers;
    m_node = m_hostNode = m_highestNode = 0;
    m_highestPlayer = 0;
    m_nodeLinks.clear();
    m_linkNodes.clear();
    m_linksUp.clear();
    m_helloLinks.clear();
    m_players.clear();
    m_inbox.clear();
    m_joinLink = 0;
    m_welcomed = false;
    m_refusal = 0;
    m_joinLost = false;
    m_createdPlayer = 0;
}

// Services events both before and after pumping, so a condition already met returns without a
// wait. False means that the limit passed or that Pump returned false first.
bool MeshSession::WaitFor(const std::function<bool()>& done, uint32_t limitMs) {
    const uint32_t start = m_transport->NowMs();
    for (;;) {
        Service();
        if (done()) return true;
        bool more = m_transport->Pump(kPumpWaitMs);
        Service();
        if (done()) return true;
        if (!more || m_transport->NowMs() - start >= limitMs) return false;
    }
}

std::vector<SessionInfo> MeshSession::Enumerate(const Guid& application) {
    m_found.clear();
    m_foundList.clear();
    if (!m_transport->IsOpen() && !m_transport->Open(false)) return {};
    m_queryApplication = application;
    m_enumerating = true;
    const std::vector<uint8_t> query = EncodeQuery(application);
    for (const NetAddress& address : m_transport->QueryAddresses()) m_transport->SendDatagram(address, query);
    // The condition is never met, so replies gather for the whole window unless Pump returns
    // false. OnDatagram records them only while m_enumerating is set.
    WaitFor([] { return false; }, kEnumerateWindowMs);
    m_enumerating = false;
    return m_foundList;
}

bool MeshSession::Create(const std::string& name, int32_t maxPlayers, bool migrateHost,
                         const Guid& application) {
    Close();
    // Close shuts the transport only for an open session, so one left open by Enumerate is shut
    // here before it is opened again for hosting.
    if (m_transport->IsOpen()) m_transport->Shut();
    if (!m_transport->Open(true)) return false;
    m_open = m_isHost = true;
    m_migrateHost = migrateHost;
    m_application = application;
    m_instance = m_transport->NewInstanceId();
    m_name = name.substr(0, kMaxWireName);
    m_maxPlayers = std::clamp(maxPlayers, 1, kSessionMaxPlayers);
    // Nodes count from 1, as 0 stands for a link whose node is not known.
    m_node = m_hostNode = m_highestNode = 1;
    return true;
}

bool MeshSession::Join(const Guid& instance, const Guid& application) {
    auto found = m_found.find(instance);
    return found != m_found.end() && JoinThrough(found->second, instance, application);
}

bool MeshSession::JoinAt(const NetAddress& host, const Guid& application) {
    // An empty instance matches whatever session of that application the host runs; OnJoin tests
    // for it.
    return JoinThrough(host, Guid{}, application);
}

bool MeshSession::JoinThrough(const NetAddress& host, const Guid& instance, const Guid& application) {
    m_joinFailure = ConnectFailure::NoAnswer;
    if (m_open) return false;
    if (!m_transport->IsOpen() && !m_transport->Open(false)) return false;
    Reset();
    m_application = application;
    m_joinLink = m_transport->Connect(host);
    if (!m_joinLink) return false;
    // A link lost on the way sets m_refusal in OnDisconnected, so this wait ends then instead of
    // running to its limit.
    bool up = WaitFor([this] { return m_linksUp.count(m_joinLink) || m_refusal; }, kControlWaitMs);
    if (up && !m_refusal) {
        Frame join = MakeFrame(FrameKind::Join);
        join.application = application;
        join.instance = instance;
        m_transport->Send(m_joinLink, EncodeFrame(join), true);
        WaitFor([this] { return m_welcomed || m_refusal; }, kControlWaitMs);
    }
    if (!m_welcomed) {
        // m_joinLost is tested first: a lost link also stores kRefusedUnknown in m_refusal, which
        // would read as Refused though the host never answered.
        m_joinFailure = m_joinLost                    ? ConnectFailure::NoAnswer
                        : m_refusal == kRefusedFull   ? ConnectFailure::Full
                        : m_refusal == kRefusedClosed ? ConnectFailure::Closed
                        : m_refusal                   ? ConnectFailure::Refused
                                                      : ConnectFailure::NoAnswer;
        m_transport->Disconnect(m_joinLink);
        Reset();
        return false;
    }
    m_instance = instance;
    m_joinFailure = ConnectFailure::None;
    // The other machines say who they are as the links come up; a late one only misses datagrams.
    WaitFor([this] { return m_helloLinks.empty(); }, kControlWaitMs);
    return true;
}

// The host creates the player itself; another machine asks the host and waits for OnFrame to store
// the id or a refusal. Returns 0 when no session is open, the host refuses or the wait runs out.
PlayerId MeshSession::CreatePlayer(const std::string& name, const uint8_t* data) {
    if (!m_open) return 0;
    if (m_isHost) {
        uint8_t refusal = 0;
        return HostCreatesPlayer(m_node, name, data != nullptr, data, &refusal);
    }
    Frame request = MakeFrame(FrameKind::PlayerRequest);
    request.name = name.substr(0, kMaxWireName);
    request.hasData = data != nullptr;
    if (data) std::memcpy(request.data, data, kPlayerDataSize);
    // Cleared before the request goes out, or the result of an earlier one would end the wait at
    // once.
    m_createdPlayer = 0;
    m_refusal = 0;
    SendToNode(m_hostNode, request, true);
    WaitFor([this] { return m_createdPlayer || m_refusal || !m_open; }, kControlWaitMs);
    return m_createdPlayer;
}

PlayerId MeshSession::HostCreatesPlayer(uint32_t node, const std::string& name, bool hasData,
                                        const uint8_t* data, uint8_t* refusal) {
    // A session that holds all its players is full, whether or not its host has closed it too.
    if (m_players.size() >= static_cast<size_t>(m_maxPlayers)) {
        *refusal = kRefusedFull;
        return 0;
    }
    if (!m_allowNew) {
        *refusal = kRefusedClosed;
        return 0;
    }
    // One above the highest id seen, so the id of a player who left is not given out again: after
    // players 1 to 3, with 3 gone, the next is 4.
    PlayerId id = m_highestPlayer + 1;
    AddPlayer(id, node, name, hasData, data, true);
    Frame told = MakeFrame(FrameKind::Player);
    told.player = id;
    told.playerNode = node;
    told.announce = true;
    told.hasData = hasData;
    if (hasData) std::memcpy(told.data, data, kPlayerDataSize);
    told.name = name.substr(0, kMaxWireName);
    // Reaches the requesting machine too; there the frame, naming its own node, completes the wait
    // in CreatePlayer.
    SendToAll(told, true);
    return id;
}

bool MeshSession::DestroyPlayer(PlayerId player) {
    auto found = m_players.find(player);
    if (!m_open || found == m_players.end()) return false;
    const bool ours = found->second.node == m_node;
    if (!ours && !m_isHost) return false;
    // No system message is queued, since the caller knows. On a guest the host's PlayerGone comes
    // back later, finds no such player and does nothing.
    RemovePlayer(player, false);
    Frame frame = MakeFrame(m_isHost ? FrameKind::PlayerGone : FrameKind::LeaveRequest);
    frame.player = player;
    if (m_isHost)
        SendToAll(frame, true);
    else
        SendToNode(m_hostNode, frame, true);
    return true;
}

// The sender must be a player of this machine. A message to kAllPlayers goes to the linked nodes
// and leaves no copy in the local inbox, while one to a single local player goes straight there.
// True means handed to the transport or the inbox, not delivered, as the transport is not asked
// for reliability.
bool MeshSession::Send(PlayerId from, PlayerId to, const void* bytes, size_t size) {
    auto sender = m_players.find(from);
    if (!m_open || sender == m_players.end() || sender->second.node != m_node) return false;
    if (size > kMaxMessageSize || (!bytes && size)) return false;
    Frame frame = MakeFrame(FrameKind::Data);
    frame.from = from;
    frame.to = to;
    if (size)
        frame.payload.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    if (to == kAllPlayers) {
        SendToAll(frame, false);
        return true;
    }
    auto addressee = m_players.find(to);
    if (addressee == m_players.end()) return false;
    if (addressee->second.node == m_node) {
        m_inbox.push_back(Message{from, to, std::move(frame.payload)});
        return true;
    }
    auto link = m_nodeLinks.find(addressee->second.node);
    if (link == m_nodeLinks.end()) return false;
    m_transport->Send(link->second, EncodeFrame(frame), false);
    return true;
}

ReceiveResult MeshSession::Receive(void* buffer, size_t capacity) {
    ReceiveResult result;
    if (!m_open) {
        result.status = ReceiveStatus::NotOpen;
        return result;
    }
    m_transport->Pump(0);
    Service();
    if (m_inbox.empty()) return result;
    const Message& message = m_inbox.front();
    result.from = message.from;
    result.to = message.to;
    result.size = static_cast<uint32_t>(message.bytes.size());
    // The message stays at the front and its size is reported, so the caller can come back with a
    // larger buffer; a null buffer serves to ask for the size.
    if (message.bytes.size() > capacity || !buffer) {
        result.status = ReceiveStatus::TooSmall;
        return result;
    }
    if (!message.bytes.empty()) std::memcpy(buffer, message.bytes.data(), message.bytes.size());
    result.status = ReceiveStatus::Ok;
    m_inbox.pop_front();
    return result;
}

SessionCaps MeshSession::Caps() {
    SessionCaps caps;
    // Half the longest round trip counts: links of 40 and 90 ms give 45.
    for (const auto& [node, link] : m_nodeLinks)
        caps.latencyMs = std::max(caps.latencyMs, m_transport->RoundTripMs(link) / 2);
    caps.hundredsOfBaud = kTenMegabit;
    caps.isHost = m_open && m_isHost;
    return caps;
}

void MeshSession::AllowNewPlayers(bool allow) {
    m_allowNew = allow;
}

bool MeshSession::IsHostPlayer(PlayerId player) {
    auto found = m_players.find(player);
    return m_open && found != m_players.end() && found->second.node == m_hostNode;
}

void MeshSession::Close() {
    // A transport opened only by Enumerate stays open, ready for a join.
    if (m_open) m_transport->Shut();
    Reset();
}

void MeshSession::Service() {
    TransportEvent event;
    while (m_transport->Next(&event)) {
        switch (event.kind) {
        case TransportEventKind::Connected:
            m_linksUp.insert(event.link);
            // m_helloLinks holds the links this node made on a Welcome. The peer cannot tell which
            // node is calling until Hello names it, and JoinThrough waits for this set to empty.
            if (m_helloLinks.erase(event.link)) {
                Frame hello = MakeFrame(FrameKind::Hello);
                hello.node = m_node;
                m_transport->Send(event.link, EncodeFrame(hello), true);
            }
            break;
        case TransportEventKind::Disconnected:
            OnDisconnected(event.link);
            break;
        case TransportEventKind::Frame: {
            Frame frame;
            if (DecodeFrame(event.bytes.data(), event.bytes.size(), &frame)) OnFrame(event.link, frame);
            break;
        }
        case TransportEventKind::Datagram:
            OnDatagram(event);
            break;
        }
    }
}

void MeshSession::OnDatagram(const TransportEvent& event) {
    Guid application;
    DiscoveryReply reply;
    if (DecodeQuery(event.bytes.data(), event.bytes.size(), &application)) {
        if (!m_open || !m_isHost || application != m_application) return;
        reply.application = m_application;
        reply.instance = m_instance;
        reply.players = static_cast<uint8_t>(m_players.size());
        reply.maxPlayers = static_cast<uint8_t>(m_maxPlayers);
        // Uses the same two tests as HostCreatesPlayer, so a full session is reported as not open
        // even while new players are allowed.
        reply.open = m_allowNew && m_players.size() < static_cast<size_t>(m_maxPlayers);
        reply.name = m_name;
        m_transport->SendDatagram(event.from, EncodeReply(reply));
    } else if (DecodeReply(event.bytes.data(), event.bytes.size(), &reply)) {
        // The first reply of an instance is kept, as a host reached at several query addresses may
        // answer more than once.
        if (!m_enumerating || reply.application != m_queryApplication || m_found.count(reply.instance))
            return;
        m_found[reply.instance] = event.from;
        m_foundList.push_back(SessionInfo{reply.instance, reply.name, reply.players, reply.maxPlayers});
    }
}

void MeshSession::OnFrame(LinkId link, const Frame& frame) {
    auto known = m_linkNodes.find(link);
    // Stays 0 until Welcome, Hello or OnJoin ties the link to a node. The player and data cases
    // below judge the sender by this number or by fromHost, not by what the frame says of itself.
    const uint32_t node = known == m_linkNodes.end() ? 0 : known->second;
    const bool fromHost = node != 0 && node == m_hostNode;
    switch (frame.kind) {
    case FrameKind::Join:
        OnJoin(link, frame);
        break;
    case FrameKind::Welcome:
        if (link != m_joinLink || m_welcomed || frame.node == frame.hostNode) return;
        m_welcomed = m_open = true;
        m_node = frame.node;
        m_hostNode = frame.hostNode;
        m_highestNode = std::max(frame.node, frame.hostNode);
        // From here on frames on this link count as the host's, which the Player frames that
        // follow the Welcome need.
        m_linkNodes[link] = m_hostNode;
        m_nodeLinks[m_hostNode] = link;
        // The newcomer connects to the machines already there, not the other way round. If host 1
        // with guest 2 admits node 3, the list names 2; node 3 connects to it and sends Hello with
        // its own number once the link is up.
        for (const NodeAddress& other : frame.nodes) {
            if (other.node == m_node || other.node == m_hostNode || m_nodeLinks.count(other.node)) continue;
            m_highestNode = std::max(m_highestNode, other.node);
            LinkId made = m_transport->Connect(other.address);
            if (!made) continue;
            m_linkNodes[made] = other.node;
            m_nodeLinks[other.node] = made;
            m_helloLinks.insert(made);
        }
        break;
    case FrameKind::Refused:
        // Answers either a join or a player request. A zero reason is replaced, because the waits
        // test m_refusal for non-zero.
        if (link == m_joinLink || fromHost)
            m_refusal = frame.reason ? frame.reason : static_cast<uint8_t>(kRefusedUnknown);
        break;
    case FrameKind::Hello:
        if (!m_open || node != 0 || frame.node == m_node || m_nodeLinks.count(frame.node)) return;
        m_linkNodes[link] = frame.node;
        m_nodeLinks[frame.node] = link;
        // Kept up on guests too, so that one which becomes host numbers newcomers above the nodes
        // it has seen.
        m_highestNode = std::max(m_highestNode, frame.node);
        break;
    case FrameKind::PlayerRequest:
        if (m_open && m_isHost && node != 0) OnPlayerRequest(link, node, frame);
        break;
    case FrameKind::Player:
        if (!fromHost) return;
        AddPlayer(frame.player, frame.playerNode, frame.name, frame.hasData, frame.data, frame.announce);
        if (frame.playerNode == m_node) m_createdPlayer = frame.player;
        break;
    case FrameKind::PlayerGone:
        if (fromHost) RemovePlayer(frame.player, true);
        break;
    case FrameKind::LeaveRequest: {
        auto player = m_players.find(frame.player);
        // A machine can give up only players of its own.
        if (!m_isHost || node == 0 || player == m_players.end() || player->second.node != node) return;
        RemovePlayer(frame.player, true);
        Frame gone = MakeFrame(FrameKind::PlayerGone);
        gone.player = frame.player;
        SendToAll(gone, true);
        break;
    }
    case FrameKind::Data: {
        // A datagram counts only from a player of the machine it came from, to everyone or to one of ours.
        auto sender = m_players.find(frame.from);
        if (!m_open || node == 0 || sender == m_players.end() || sender->second.node != node) return;
        if (frame.to != kAllPlayers) {
            auto addressee = m_players.find(frame.to);
            if (addressee == m_players.end() || addressee->second.node != m_node) return;
        }
        m_inbox.push_back(Message{frame.from, frame.to, frame.payload});
        break;
    }
    }
}

void MeshSession::OnJoin(LinkId link, const Frame& frame) {
    Frame answer = MakeFrame(FrameKind::Refused);
    const bool ours =
        frame.application == m_application && (frame.instance == Guid{} || frame.instance == m_instance);
    // A link already tied to a node cannot join again. In the test for a full session below, the +
    // 1 counts this machine, which has no link to itself.
    if (!m_open || !m_isHost || !ours || m_linkNodes.count(link)) {
        answer.reason = kRefusedUnknown;
    } else if (m_players.size() >= static_cast<size_t>(m_maxPlayers) ||
               m_nodeLinks.size() + 1 >= kMaxSessionNodes) {
        answer.reason = kRefusedFull; // told before a closed session's refusal: the joiner learns why
    } else if (!m_allowNew) {
        answer.reason = kRefusedClosed;
    } else {
        answer.kind = FrameKind::Welcome;
        // Numbers only go up: the first guest gets 2 and the next 3, even if 2 has left.
        answer.node = ++m_highestNode;
        answer.hostNode = m_node;
        // Built before the newcomer is entered in m_nodeLinks, so the list does not name the
        // newcomer itself.
        for (const auto& [node, other] : m_nodeLinks)
            answer.nodes.push_back(NodeAddress{node, m_transport->PeerAddress(other)});
        m_linkNodes[link] = answer.node;
        m_nodeLinks[answer.node] = link;
    }
    // The Welcome goes ahead of the players below, as the newcomer ignores Player frames until it
    // has tied this link to the host.
    m_transport->Send(link, EncodeFrame(answer), true);
    if (answer.kind != FrameKind::Welcome) return;
    // The players already there, told quietly: the newcomer's game hears of them from the host's game.
    for (const auto& [id, player] : m_players) {
        Frame told = MakeFrame(FrameKind::Player);
        told.player = id;
        told.playerNode = player.node;
        told.hasData = player.hasData;
        std::memcpy(told.data, player.data, kPlayerDataSize);
        told.name = player.name;
        m_transport->Send(link, EncodeFrame(told), true);
    }
}

void MeshSession::OnPlayerRequest(LinkId link, uint32_t node, const Frame& frame) {
    uint8_t refusal = 0;
    // Success needs no answer of its own: HostCreatesPlayer sends the new player to every linked
    // node, the requester among them.
    if (HostCreatesPlayer(node, frame.name, frame.hasData, frame.data, &refusal)) return;
    Frame answer = MakeFrame(FrameKind::Refused);
    answer.reason = refusal;
    m_transport->Send(link, EncodeFrame(answer), true);
}

void MeshSession::OnDisconnected(LinkId link) {
    m_linksUp.erase(link);
    m_helloLinks.erase(link);
    // A link that drops before the host answered: nobody there to join (a refusal, once given, stands).
    if (link == m_joinLink && !m_welcomed && !m_refusal) {
        m_refusal = kRefusedUnknown;
        m_joinLost = true;
    }
    auto known = m_linkNodes.find(link);
    if (known == m_linkNodes.end()) return;
    const uint32_t node = known->second;
    m_linkNodes.erase(known);
    if (node) RemoveNode(node);
}

void MeshSession::AddPlayer(PlayerId id, uint32_t node, const std::string& name, bool hasData,
                            const uint8_t* data, bool announce) {
    // A repeated id keeps the first player and is not announced again.
    if (m_players.count(id)) return;
    Player& player = m_players[id];
    player.node = node;
    player.name = name.substr(0, kMaxWireName);
    player.hasData = hasData;
    if (hasData) std::memcpy(player.data, data, kPlayerDataSize);
    m_highestPlayer = std::max(m_highestPlayer, id);
    m_highestNode = std::max(m_highestNode, node);
    // The local game learns of its own player from CreatePlayer's return value, so only players of
    // other machines are announced.
    if (!announce || node == m_node) return;
    SystemMessage created;
    created.type = kSystemCreatePlayer;
    created.player = id;
    created.name = player.name;
    created.hasData = hasData;
    std::memcpy(created.data, player.data, kPlayerDataSize);
    PushSystem(created);
}

void MeshSession::RemovePlayer(PlayerId id, bool tell) {
    // Silent when the player was not there, so a removal heard twice is reported once.
    if (!m_players.erase(id) || !tell) return;
    SystemMessage destroyed;
    destroyed.type = kSystemDestroyPlayer;
    destroyed.player = id;
    PushSystem(destroyed);
}

void MeshSession::RemoveNode(uint32_t node) {
    // Collected first, because RemovePlayer erases from the map this loop walks.
    std::vector<PlayerId> gone;
    for (const auto& [id, player] : m_players)
        if (player.node == node) gone.push_back(id);
    for (PlayerId id : gone) RemovePlayer(id, true);
    auto link = m_nodeLinks.find(node);
    if (link != m_nodeLinks.end()) {
        m_linkNodes.erase(link->second);
        m_nodeLinks.erase(link);
    }
    // Comes after the node's players and link are gone, so ChooseHost cannot pick the machine that
    // left.
    if (m_open && node == m_hostNode) ChooseHost();
}

// Every machine sees the host's link go and chooses alike: the machine of the lowest remaining
// player id, or the lowest machine when no player is left.
void MeshSession::ChooseHost() {
    // Starts from the lowest node, then lets the first player on a reachable machine override it,
    // which relies on m_players running in ascending id order. With nodes 2 and 3 left, player 5
    // on node 3 and player 6 on node 2, node 3 becomes host.
    uint32_t chosen = m_node;
    for (const auto& [node, link] : m_nodeLinks) chosen = std::min(chosen, node);
    for (const auto& [id, player] : m_players) {
        if (player.node == m_node || m_nodeLinks.count(player.node)) {
            chosen = player.node;
            break;
        }
    }
    m_hostNode = chosen;
    if (chosen != m_node || m_isHost) return;
    m_isHost = true;
    SystemMessage host;
    host.type = kSystemHost;
    // Names the first local player; a machine without one still gets the message, with the id left
    // at its default.
    for (const auto& [id, player] : m_players)
        if (player.node == m_node) {
            host.player = id;
            break;
        }
    PushSystem(host);
}

void MeshSession::PushSystem(const SystemMessage& message) {
    // Queued behind the messages already received, so the game sees players come and go in order
    // with the data.
    m_inbox.push_back(Message{kSystemPlayer, kAllPlayers, EncodeSystemMessage(message)});
}

void MeshSession::SendToNode(uint32_t node, const Frame& frame, bool reliable) {
    auto link = m_nodeLinks.find(node);
    if (link != m_nodeLinks.end()) m_transport->Send(link->second, EncodeFrame(frame), reliable);
}

void MeshSession::SendToAll(const Frame& frame, bool reliable) {
    // Encoded once for all links. This node has no link to itself, so callers apply the change
    // locally on their own.
    const std::vector<uint8_t> bytes = EncodeFrame(frame);
    for (const auto& [node, link] : m_nodeLinks) m_transport->Send(link, bytes, reliable);
}

// Creates or joins a session as the connection asks and returns it without a local player yet. On
// failure it returns null, and the session goes with the parameter that owns it. The reason is
// written on success too, as None, unless failure is null.
std::unique_ptr<SessionService> ConnectMesh(std::unique_ptr<MeshSession> session,
                                            const LobbyConnection& connection, uint16_t defaultPort,
                                            const Guid& application, ConnectFailure* failure) {
    ConnectFailure why = ConnectFailure::None;
    NetAddress host;
    if (connection.create) {
        if (!session->Create(connection.sessionName, connection.maxPlayers, connection.migrateHost,
                             application))
            why = ConnectFailure::CannotHost;
    } else if (!ParseNetAddress(connection.address, defaultPort, &host)) {
        why = ConnectFailure::BadAddress;
    } else if (!session->JoinAt(host, application)) {
        why = session->JoinFailure();
    }
    if (failure) *failure = why;
    if (why != ConnectFailure::None) return nullptr;
    return session;
}

} // namespace plat
