/*
 * Joins several machines within one process by putting events straight into each other's queues.
 * Every transport shares one HubState, finds its peers in that state's list of machines, and takes
 * its own events out through Next. Nothing is handled at the moment of sending: the receiver acts
 * when it reads its queue, and Pump runs the m_service of the other machines so that they do. The
 * provider at the end owns a hub and offers its machines to the game through the session
 * interface.
 */
#include "platform/net/headless/LoopbackHub.h"

#include <deque>
#include <map>

#include "platform/clock/Clock.h"
#include "platform/net/MeshSession.h"

namespace plat {

namespace {

class LoopbackTransport;

// The far side of a link: the machine, and the number the link has there, which can differ from
// the number here.
struct RemoteEnd {
    LoopbackTransport* machine = nullptr;
    LinkId link = 0;
};

} // namespace

// Held jointly by the hub and its transports, so it lasts until the last of them is gone. The
// machines are plain pointers, which each transport adds on construction and removes on
// destruction.
struct HubState {
    std::vector<LoopbackTransport*> machines; // in the order they were made
    LoopbackHub::Faults faults;
    uint32_t random = 1;
    uint32_t roundTripMs = 40;
    uint32_t nextHost = 0x0A000001u; // 10.0.0.1
    uint32_t nextGuid = 1;

    // Percent chance, from the hub's own generator.
    bool Chance(uint32_t percent) {
        // A zero chance draws no number, so a run without faults leaves the generator where it
        // was.
        if (percent == 0) return false;
        // Unsigned arithmetic wraps by design. From a seed of 1 the first draw is 1103527590,
        // whose upper half is 16838, and 16838 % 100 = 38, so a chance of 39 or more succeeds.
        random = random * 1103515245u + 12345u;
        return (random >> 16) % 100 < percent;
    }
};

namespace {

class LoopbackTransport : public SessionTransport {
public:
    explicit LoopbackTransport(std::shared_ptr<HubState> hub) : m_hub(std::move(hub)) {
        m_address.host = m_hub->nextHost++;
        m_hub->machines.push_back(this);
    }
    ~LoopbackTransport() override {
        // The links are closed first, while this object is whole, so that no peer keeps a
        // RemoteEnd pointing to it.
        Shut();
        std::erase(m_hub->machines, this);
    }

    bool Open(bool host) override {
        if (m_open) return false;
        m_address.port =
            host ? LoopbackHub::kSessionPort : static_cast<uint16_t>(50000 + (m_address.host & 0xFFF));
        m_open = true;
        return true;
    }
    bool IsOpen() const override { return m_open; }
    // Disconnect removes the entry it is given, which is what ends the loop. The peers get a
    // Disconnected event, while this machine's own unread events are dropped.
    void Shut() override {
        while (!m_links.empty()) Disconnect(m_links.begin()->first);
        m_events.clear();
        m_open = false;
    }
    std::vector<NetAddress> QueryAddresses() override {
        return {NetAddress{kBroadcastHost, LoopbackHub::kSessionPort}};
    }
    // Reaches each other open machine on the given port, or just the one with that address unless
    // it is a broadcast. The fault settings do not touch datagrams.
    void SendDatagram(const NetAddress& to, const std::vector<uint8_t>& bytes) override {
        if (!m_open) return;
        for (LoopbackTransport* other : m_hub->machines) {
            if (other == this || !other->m_open || other->m_address.port != to.port) continue;
            if (to.host != kBroadcastHost && to.host != other->m_address.host) continue;
            other->m_events.push_back(TransportEvent{TransportEventKind::Datagram, 0, m_address, bytes});
        }
    }
    // Makes both ends at once, each numbered by its own machine's counter, and queues Connected on
    // both sides. A closed transport returns 0 and queues nothing.
    LinkId Connect(const NetAddress& to) override {
        if (!m_open) return 0;
        LinkId link = ++m_nextLink;
        for (LoopbackTransport* other : m_hub->machines) {
            if (other == this || !other->m_open || other->m_address != to) continue;
            LinkId theirs = ++other->m_nextLink;
            m_links[link] = RemoteEnd{other, theirs};
            other->m_links[theirs] = RemoteEnd{this, link};
            m_events.push_back(TransportEvent{TransportEventKind::Connected, link, to, {}});
            other->m_events.push_back(TransportEvent{TransportEventKind::Connected, theirs, m_address, {}});
            return link;
        }
        // Nobody there: the attempt times out.
        m_events.push_back(TransportEvent{TransportEventKind::Disconnected, link, to, {}});
        // The caller still gets a real number, to match with the Disconnected event just queued.
        return link;
    }
    // Removes both ends together, so neither side can send on half a link. Only the other machine
    // is told by an event.
    void Disconnect(LinkId link) override {
        auto found = m_links.find(link);
        if (found == m_links.end()) return;
        // Copied because the erase below destroys the entry it comes from.
        RemoteEnd remote = found->second;
        m_links.erase(found);
        remote.machine->m_links.erase(remote.link);
        remote.machine->m_events.push_back(
            TransportEvent{TransportEventKind::Disconnected, remote.link, m_address, {}});
    }
    void Send(LinkId link, const std::vector<uint8_t>& bytes, bool reliable) override {
        auto found = m_links.find(link);
        if (found == m_links.end()) return;
        std::deque<TransportEvent>& queue = found->second.machine->m_events;
        TransportEvent event{TransportEventKind::Frame, found->second.link, m_address, bytes};
        const LoopbackHub::Faults& faults = m_hub->faults;
        // Reliable frames skip the draw altogether, so they do not shift the sequence of random
        // numbers.
        if (!reliable && m_hub->Chance(faults.lossPercent)) return;
        // Only a frame may be overtaken, so a frame never slips ahead of the Connected event that
        // announces its link.
        if (!reliable && !queue.empty() && queue.back().kind == TransportEventKind::Frame &&
            m_hub->Chance(faults.reorderPercent)) {
            // Goes in just before the last entry: A, B and a new C become A, C, B.
            queue.insert(queue.end() - 1, event);
        } else {
            queue.push_back(event);
        }
        // Queued by copy above, so the event is still whole here. The double goes to the end, even
        // when the first copy was moved forward.
        if (!reliable && m_hub->Chance(faults.duplicatePercent)) queue.push_back(event);
    }
    NetAddress PeerAddress(LinkId link) override {
        auto found = m_links.find(link);
        return found == m_links.end() ? NetAddress{} : found->second.machine->m_address;
    }
    uint32_t RoundTripMs(LinkId link) override { return m_links.count(link) ? m_hub->roundTripMs : 0; }
    // Lets every other machine handle what reached it, until all are idle.
    bool Pump(uint32_t) override {
        // The wait is ignored, since nothing here arrives through the passing of time. This
        // machine's own service is not run; its caller reads the events with Next.
        bool moved = false;
        // One machine's answer may give work to another already passed, hence the repeated rounds.
        // The limit ends an exchange that would never fall idle.
        for (int32_t round = 0; round < 1000; ++round) {
            bool any = false;
            // Goes by index and reads the size anew each time, as a service that makes or destroys
            // a machine changes this list.
            for (size_t i = 0; i < m_hub->machines.size(); ++i) {
                LoopbackTransport* other = m_hub->machines[i];
                if (other == this || other->m_events.empty() || !other->m_service) continue;
                other->m_service();
                any = true;
            }
            if (!any) break;
            moved = true;
        }
        return moved || !m_events.empty();
    }
    bool Next(TransportEvent* event) override {
        if (m_events.empty()) return false;
        *event = std::move(m_events.front());
        m_events.pop_front();
        return true;
    }
    uint32_t NowMs() override { return plat::NowMs(); }
    Guid NewInstanceId() override {
        Guid guid;
        uint32_t n = m_hub->nextGuid++;
        // Writes the counter into the last four bytes, highest first, so 1 sets only the last of
        // them. Ids are distinct within a hub and the same again in a new one.
        for (int32_t i = 0; i < 4; ++i) guid.bytes[12 + i] = static_cast<uint8_t>(n >> (24 - 8 * i));
        guid.bytes[0] = 0x4C;
        return guid;
    }

private:
    std::shared_ptr<HubState> m_hub;
    NetAddress m_address;
    bool m_open = false;
    LinkId m_nextLink = 0;
    std::map<LinkId, RemoteEnd> m_links;
    std::deque<TransportEvent> m_events;
};

// Its hub lives exactly as long as it does, and is public so that HeadlessNetwork can hand it out.
class LoopbackProvider : public SessionProvider {
public:
    std::vector<ProviderInfo> Providers() override { return {ProviderInfo{kTcpIpProvider, "TCP/IP"}}; }
    std::unique_ptr<SessionService> Open(const Guid& provider) override {
        return provider == kTcpIpProvider ? m_hub.MakeSession() : nullptr;
    }
    std::unique_ptr<SessionService> Connect(const LobbyConnection& connection, const Guid& application,
                                            ConnectFailure* failure) override {
        return ConnectMesh(std::make_unique<MeshSession>(m_hub.MakeTransport()), connection,
                           LoopbackHub::kSessionPort, application, failure);
    }
    LoopbackHub m_hub;
};

std::unique_ptr<LoopbackProvider> gHeadlessProvider;

} // namespace

LoopbackHub::LoopbackHub() : m_state(std::make_shared<HubState>()) {}
LoopbackHub::~LoopbackHub() = default;

// The caller owns the transport, which may outlive the hub because it shares the state.
std::unique_ptr<SessionTransport> LoopbackHub::MakeTransport() {
    return std::make_unique<LoopbackTransport>(m_state);
}

std::unique_ptr<SessionService> LoopbackHub::MakeSession() {
    return std::make_unique<MeshSession>(MakeTransport());
}

// Setting the faults also restarts the random sequence, so the same settings and traffic give the
// same losses.
void LoopbackHub::SetFaults(const Faults& faults) {
    m_state->faults = faults;
    m_state->random = faults.seed;
}

// Changes only the figure that links report; frames are not delayed by it.
void LoopbackHub::SetRoundTrip(uint32_t ms) {
    m_state->roundTripMs = ms;
}

LoopbackHub* HeadlessNetwork() {
    return gHeadlessProvider ? &gHeadlessProvider->m_hub : nullptr;
}

// The registration holds a plain pointer, so gHeadlessProvider must stay alive until
// StopHeadlessNet withdraws it.
void StartHeadlessNet() {
    gHeadlessProvider = std::make_unique<LoopbackProvider>();
    SetSessionProvider(gHeadlessProvider.get());
}

void StopHeadlessNet() {
    // Withdrawn before it is destroyed, and only if it is still the one registered, so a provider
    // set since then stays in place.
    if (Sessions() == gHeadlessProvider.get()) SetSessionProvider(nullptr);
    gHeadlessProvider.reset();
}

} // namespace plat
