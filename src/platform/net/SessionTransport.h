#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/net/Guid.h"
#include "platform/net/SessionWire.h"

namespace plat {

// A link to one other machine; 0 is none.
using LinkId = uint32_t;

enum class TransportEventKind {
    Connected,    // a link is up (one this machine asked for, or one another machine made)
    Disconnected, // a link is gone: closed, or the other machine fell silent
    Frame,        // bytes on a link
    Datagram,     // bytes from an address with no link (discovery)
};

struct TransportEvent {
    TransportEventKind kind = TransportEventKind::Frame;
    LinkId link = 0;
    NetAddress from;
    std::vector<uint8_t> bytes;
};

// What moves a session's bytes between machines: ENet over UDP, or the in-process hub of the tests.
// Links deliver reliable frames in order, and unreliable ones perhaps, in any order.
class SessionTransport {
public:
    virtual ~SessionTransport() = default;

    // Opens this machine's endpoint: on the session port to host, on any port otherwise.
    virtual bool Open(bool host) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Shut() = 0; // closes every link and the endpoint
    // Where discovery queries go (broadcast and configured addresses).
    virtual std::vector<NetAddress> QueryAddresses() = 0;
    virtual void SendDatagram(const NetAddress& to, const std::vector<uint8_t>& bytes) = 0;
    virtual LinkId Connect(const NetAddress& to) = 0; // a Connected or Disconnected event follows
    virtual void Disconnect(LinkId link) = 0;
    virtual void Send(LinkId link, const std::vector<uint8_t>& bytes, bool reliable) = 0;
    virtual NetAddress PeerAddress(LinkId link) = 0;
    virtual uint32_t RoundTripMs(LinkId link) = 0;
    // Moves the network on, waiting up to waitMs for something to arrive. False when nothing more
    // can arrive without this machine's own doing (the hub, once every machine is idle).
    virtual bool Pump(uint32_t waitMs) = 0;
    virtual bool Next(TransportEvent* event) = 0;
    // The transport's own millisecond clock, which bounds its waits.
    virtual uint32_t NowMs() = 0;
    virtual Guid NewInstanceId() = 0;

    // Run by the hub on the other machines of the process when it moves the network.
    std::function<void()> m_service;
};

} // namespace plat
