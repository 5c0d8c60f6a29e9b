#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/net/SessionTransport.h"

struct _ENetHost;
struct _ENetPeer;

namespace plat {

class MeshSession;

// The real network: ENet over UDP. Reliable frames (the session's own) go on channel 1, the game's
// datagrams unreliable and unsequenced on channel 0; ENet keeps the links alive and measures each
// link's round trip, and a connected link from which nothing at all has arrived for a while is cut.
// Discovery datagrams share the endpoint's socket.
class EnetTransport : public SessionTransport {
public:
    struct Config {
        uint16_t sessionPort = 47624;  // where a host listens and queries go; 0 lets the system choose
        std::vector<NetAddress> query; // where queries go
    };
    // HALVOREN_NET_PORT (the session port; 0 lets the system choose) and HALVOREN_NET_QUERY
    // (addresses separated by commas; by default the LAN broadcast and 127.0.0.1).
    static Config FromEnvironment();

    explicit EnetTransport(Config config);
    ~EnetTransport() override;

    // The port the endpoint is bound to, 0 while closed.
    uint16_t BoundPort() const;

    bool Open(bool host) override;
    bool IsOpen() const override { return m_host != nullptr; }
    void Shut() override;
    std::vector<NetAddress> QueryAddresses() override { return m_config.query; }
    void SendDatagram(const NetAddress& to, const std::vector<uint8_t>& bytes) override;
    LinkId Connect(const NetAddress& to) override;
    void Disconnect(LinkId link) override;
    void Send(LinkId link, const std::vector<uint8_t>& bytes, bool reliable) override;
    NetAddress PeerAddress(LinkId link) override;
    uint32_t RoundTripMs(LinkId link) override;
    bool Pump(uint32_t waitMs) override;
    bool Next(TransportEvent* event) override;
    uint32_t NowMs() override;
    Guid NewInstanceId() override;

    // Called by ENet for each datagram it reads; takes the discovery ones.
    bool Intercept(const uint8_t* bytes, size_t size, const NetAddress& from);

private:
    // Cuts each connected link that has been quiet too long, as a lost link.
    void CutQuietLinks();

    Config m_config;
    _ENetHost* m_host = nullptr;
    LinkId m_nextLink = 0;
    std::map<LinkId, _ENetPeer*> m_peers;
    struct Heard {
        uint32_t at = 0;       // when anything last came from the peer, on ENet's clock
        uint32_t enetNote = 0; // ENet's own note of the peer's last answer, as last seen
    };
    std::map<LinkId, Heard> m_heard; // the connected links
    std::vector<TransportEvent> m_events;
    size_t m_read = 0;
};

// A session service over ENet with these settings (the tests choose their own port).
std::unique_ptr<MeshSession> MakeEnetSession(const EnetTransport::Config& config);
// False when ENet cannot start (then no network play).
bool StartSdlNet();
void StopSdlNet();

} // namespace plat
