#include "platform/net/sdl/EnetTransport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <enet/time.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>

#include "platform/net/MeshSession.h"

namespace plat {

namespace {

constexpr size_t kChannels = 2;
constexpr uint8_t kDatagramChannel = 0;
constexpr uint8_t kReliableChannel = 1;
// Nothing the session sends is near this; a larger packet is not even assembled.
constexpr size_t kMaxPacket = 4096;
// A connected link from which nothing has arrived for this long (neither a frame nor the answer to
// one of ENet's pings) is cut: its machine is gone.
constexpr uint32_t kQuietLinkMs = 10000;
// ENet's own cut of a connected link, put off past any game (its clock's whole span, a day).
constexpr uint32_t kNeverMs = ENET_TIME_OVERFLOW - 1;
constexpr uint32_t kEnetsAttemptLimit = 0; // ENet's own

std::map<ENetHost*, EnetTransport*> gTransports;
bool gEnetUp = false;

ENetAddress ToEnet(const NetAddress& address) {
    ENetAddress out;
    out.host = htonl(address.host);
    out.port = address.port;
    return out;
}

NetAddress FromEnet(const ENetAddress& address) {
    return NetAddress{ntohl(address.host), address.port};
}

int ENET_CALLBACK InterceptDiscovery(ENetHost* host, ENetEvent*) {
    auto found = gTransports.find(host);
    if (found == gTransports.end()) return 0;
    return found->second->Intercept(host->receivedData, host->receivedDataLength,
                                    FromEnet(host->receivedAddress))
               ? 1
               : 0;
}

LinkId LinkOf(const ENetPeer* peer) {
    return static_cast<LinkId>(reinterpret_cast<uintptr_t>(peer->data));
}

class EnetProvider : public SessionProvider {
public:
    std::vector<ProviderInfo> Providers() override { return {ProviderInfo{kTcpIpProvider, "TCP/IP"}}; }
    std::unique_ptr<SessionService> Open(const Guid& provider) override {
        if (provider != kTcpIpProvider) return nullptr;
        return MakeEnetSession(EnetTransport::FromEnvironment());
    }
    std::unique_ptr<SessionService> Connect(const LobbyConnection& connection, const Guid& application,
                                            ConnectFailure* failure) override {
        EnetTransport::Config config = EnetTransport::FromEnvironment();
        return ConnectMesh(MakeEnetSession(config), connection, config.sessionPort, application, failure);
    }
};

std::unique_ptr<EnetProvider> gEnetProvider;

} // namespace

EnetTransport::Config EnetTransport::FromEnvironment() {
    Config config;
    if (const char* port = std::getenv("HALVOREN_NET_PORT")) {
        NetAddress parsed;
        if (std::string(port) == "0")
            config.sessionPort = 0;
        else if (ParseNetAddress(std::string("0.0.0.0:") + port, 0, &parsed))
            config.sessionPort = parsed.port;
    }
    const char* query = std::getenv("HALVOREN_NET_QUERY");
    std::stringstream list(query ? query : "255.255.255.255,127.0.0.1");
    std::string item;
    while (std::getline(list, item, ',')) {
        NetAddress address;
        if (ParseNetAddress(item, config.sessionPort, &address)) config.query.push_back(address);
    }
    return config;
}

EnetTransport::EnetTransport(Config config) : m_config(std::move(config)) {}

EnetTransport::~EnetTransport() {
    Shut();
}

uint16_t EnetTransport::BoundPort() const {
    if (!m_host) return 0;
    ENetAddress address;
    return enet_socket_get_address(m_host->socket, &address) == 0 ? address.port : 0;
}

bool EnetTransport::Open(bool host) {
    if (m_host || !gEnetUp) return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = host ? m_config.sessionPort : 0;
    m_host = enet_host_create(&address, kMaxSessionNodes, kChannels, 0, 0);
    if (!m_host) return false;
    m_host->intercept = InterceptDiscovery;
    m_host->maximumPacketSize = kMaxPacket;
    enet_socket_set_option(m_host->socket, ENET_SOCKOPT_BROADCAST, 1);
    gTransports[m_host] = this;
    return true;
}

void EnetTransport::Shut() {
    if (!m_host) return;
    // What was sent before the close goes out first: cutting a link drops its queue unsent, and a
    // leaving machine's last message (its player's quit) is the one the others most need.
    enet_host_flush(m_host);
    for (auto& [link, peer] : m_peers) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(m_host);
    m_peers.clear();
    m_heard.clear();
    gTransports.erase(m_host);
    enet_host_destroy(m_host);
    m_host = nullptr;
    m_events.clear();
    m_read = 0;
}

void EnetTransport::SendDatagram(const NetAddress& to, const std::vector<uint8_t>& bytes) {
    if (!m_host) return;
    ENetAddress address = ToEnet(to);
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    enet_socket_send(m_host->socket, &address, &buffer, 1);
}

LinkId EnetTransport::Connect(const NetAddress& to) {
    if (!m_host) return 0;
    ENetAddress address = ToEnet(to);
    ENetPeer* peer = enet_host_connect(m_host, &address, kChannels, 0);
    if (!peer) return 0;
    LinkId link = ++m_nextLink;
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(link));
    m_peers[link] = peer;
    enet_host_flush(m_host);
    return link;
}

void EnetTransport::Disconnect(LinkId link) {
    auto found = m_peers.find(link);
    if (found == m_peers.end()) return;
    enet_peer_disconnect_now(found->second, 0);
    m_peers.erase(found);
    enet_host_flush(m_host);
}

void EnetTransport::Send(LinkId link, const std::vector<uint8_t>& bytes, bool reliable) {
    auto found = m_peers.find(link);
    if (found == m_peers.end() || found->second->state != ENET_PEER_STATE_CONNECTED) return;
    ENetPacket* packet = enet_packet_create(
        bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (!packet) return;
    if (enet_peer_send(found->second, reliable ? kReliableChannel : kDatagramChannel, packet) != 0)
        enet_packet_destroy(packet);
    enet_host_flush(m_host);
}

NetAddress EnetTransport::PeerAddress(LinkId link) {
    auto found = m_peers.find(link);
    return found == m_peers.end() ? NetAddress{} : FromEnet(found->second->address);
}

uint32_t EnetTransport::RoundTripMs(LinkId link) {
    auto found = m_peers.find(link);
    return found == m_peers.end() ? 0 : found->second->roundTripTime;
}

bool EnetTransport::Pump(uint32_t waitMs) {
    if (!m_host) return false;
    ENetEvent event;
    int32_t got = enet_host_service(m_host, &event, waitMs);
    while (got > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            // The game's datagrams go unguaranteed and the game makes good what is lost; ENet's own
            // throttle would drop them wholesale on a link whose round trips vary, so it stays open.
            event.peer->packetThrottleDeceleration = 0;
            event.peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
            // ENet takes a link for alive only while its own reliable pings are answered, and cuts
            // it when one ping and its resends, spaced ever wider, go unanswered for five seconds:
            // on a link that loses a quarter of its datagrams that happens within a minute, while
            // the peer's game datagrams keep arriving. So the transport judges a connected link by
            // everything that arrives on it (CutQuietLinks); a link still connecting keeps ENet's
            // timeout.
            enet_peer_timeout(event.peer, kEnetsAttemptLimit, kNeverMs, kNeverMs);
            LinkId link = LinkOf(event.peer);
            if (!link) {
                link = ++m_nextLink;
                event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(link));
                m_peers[link] = event.peer;
            }
            m_heard[link] = Heard{enet_time_get(), event.peer->lastReceiveTime};
            m_events.push_back(
                TransportEvent{TransportEventKind::Connected, link, FromEnet(event.peer->address), {}});
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            if (auto heard = m_heard.find(LinkOf(event.peer)); heard != m_heard.end())
                heard->second.at = enet_time_get();
            const uint8_t* data = event.packet->data;
            m_events.push_back(TransportEvent{TransportEventKind::Frame, LinkOf(event.peer),
                                              FromEnet(event.peer->address),
                                              std::vector<uint8_t>(data, data + event.packet->dataLength)});
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            LinkId link = LinkOf(event.peer);
            m_heard.erase(link);
            m_peers.erase(link);
            event.peer->data = nullptr;
            m_events.push_back(
                TransportEvent{TransportEventKind::Disconnected, link, FromEnet(event.peer->address), {}});
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        got = enet_host_check_events(m_host, &event);
    }
    CutQuietLinks();
    return true;
}

void EnetTransport::CutQuietLinks() {
    const uint32_t now = enet_time_get();
    for (auto heard = m_heard.begin(); heard != m_heard.end();) {
        const LinkId link = heard->first;
        auto found = m_peers.find(link);
        if (found == m_peers.end()) {
            heard = m_heard.erase(heard);
            continue;
        }
        ENetPeer* peer = found->second;
        // ENet notes when the peer last answered its own traffic: a new note is news from the peer.
        if (peer->lastReceiveTime != heard->second.enetNote) {
            heard->second.enetNote = peer->lastReceiveTime;
            heard->second.at = now;
        }
        if (ENET_TIME_DIFFERENCE(now, heard->second.at) < kQuietLinkMs) {
            ++heard;
            continue;
        }
        const NetAddress address = FromEnet(peer->address);
        peer->data = nullptr;
        enet_peer_disconnect_now(peer, 0);
        m_peers.erase(found);
        heard = m_heard.erase(heard);
        enet_host_flush(m_host);
        m_events.push_back(TransportEvent{TransportEventKind::Disconnected, link, address, {}});
    }
}

bool EnetTransport::Next(TransportEvent* event) {
    if (m_read >= m_events.size()) {
        m_events.clear();
        m_read = 0;
        return false;
    }
    *event = std::move(m_events[m_read++]);
    return true;
}

uint32_t EnetTransport::NowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Guid EnetTransport::NewInstanceId() {
    std::random_device device;
    Guid guid;
    for (uint8_t& byte : guid.bytes) byte = static_cast<uint8_t>(device());
    return guid;
}

bool EnetTransport::Intercept(const uint8_t* bytes, size_t size, const NetAddress& from) {
    if (!IsDiscoveryDatagram(bytes, size) || size > kMaxPacket) return false;
    m_events.push_back(
        TransportEvent{TransportEventKind::Datagram, 0, from, std::vector<uint8_t>(bytes, bytes + size)});
    return true;
}

std::unique_ptr<MeshSession> MakeEnetSession(const EnetTransport::Config& config) {
    if (!gEnetUp) gEnetUp = enet_initialize() == 0;
    return std::make_unique<MeshSession>(std::make_unique<EnetTransport>(config));
}

bool StartSdlNet() {
    if (!gEnetUp) gEnetUp = enet_initialize() == 0;
    if (!gEnetUp) return false;
    gEnetProvider = std::make_unique<EnetProvider>();
    SetSessionProvider(gEnetProvider.get());
    return true;
}

void StopSdlNet() {
    if (Sessions() == gEnetProvider.get()) SetSessionProvider(nullptr);
    gEnetProvider.reset();
}

} // namespace plat
