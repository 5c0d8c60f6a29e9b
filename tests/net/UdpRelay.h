#pragma once
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace nettest {

// A UDP relay on 127.0.0.1 that stands between every two machines of a game and spoils what passes:
// it drops, doubles and delays datagrams (by a seeded draw), and the delays reorder them.
//
// Each machine it has heard from gets a socket of the relay that stands for it: a datagram from
// machine Y to the socket of X goes on to X from the socket of Y. So every machine sees every other
// at a relay address, answers there, and the addresses a host hands its joiners lead through the
// relay too. The first such socket stands for the host (the front, where joiners go).
class UdpRelay {
public:
    struct Faults {
        uint32_t seed = 1;
        int32_t dropPercent = 0;
        int32_t duplicatePercent = 0;
        int64_t mostDelayUs = 0; // each copy waits a draw from 0 to this
    };

    UdpRelay(uint16_t hostPort, const Faults& faults);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    uint16_t FrontPort() const { return m_frontPort; }
    // The faults apply from now on; until then datagrams pass as they come.
    void Spoil() { m_spoiling = true; }
    // Datagrams passed before the faults began, and since then seen, dropped and doubled.
    int64_t Passed() const { return m_passed; }
    int64_t Seen() const { return m_seen; }
    int64_t Dropped() const { return m_dropped; }
    int64_t Doubled() const { return m_doubled; }

private:
    struct Stand {
        int fd;
        sockaddr_in real; // the machine this socket stands for
    };
    struct Pending {
        int fromFd;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };

    int OpenSocket();
    size_t StandFor(const sockaddr_in& real);
    void Loop();

    std::vector<Stand> m_stands;
    std::multimap<int64_t, Pending> m_due; // by the steady clock's microseconds
    Faults m_faults;
    uint16_t m_frontPort = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_spoiling{false};
    std::atomic<int64_t> m_passed{0}, m_seen{0}, m_dropped{0}, m_doubled{0};
    std::thread m_thread;
};

} // namespace nettest
