/*
 * Carries datagrams between machines on loopback through one socket per machine. A single thread
 * polls the sockets, queues what arrives by due time and sends it once due. The constructor opens
 * the host's socket before starting that thread; from then on only the thread touches the socket
 * list and the queue, until the destructor has joined it.
 */
#include "UdpRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>

namespace nettest {

namespace {

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool Same(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

} // namespace

// If the front socket cannot be opened, no thread starts and the front port stays 0.
UdpRelay::UdpRelay(uint16_t hostPort, const Faults& faults) : m_faults(faults) {
    const int front = OpenSocket();
    if (front < 0) return;
    m_stands.push_back(Stand{front, Loopback(hostPort)});
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    getsockname(front, reinterpret_cast<sockaddr*>(&bound), &size);
    m_frontPort = ntohs(bound.sin_port);
    m_thread = std::thread([this] { Loop(); });
}

UdpRelay::~UdpRelay() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    // Closed only after the join, since the thread polls and sends on these sockets; datagrams
    // still queued are dropped.
    for (const Stand& s : m_stands) close(s.fd);
}

int UdpRelay::OpenSocket() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    // Port 0 lets the system pick a free port, which the constructor reads back for the front
    // socket.
    const sockaddr_in any = Loopback(0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Opens a socket for a sender not met before; a result equal to m_stands.size() means that failed.
size_t UdpRelay::StandFor(const sockaddr_in& real) {
    for (size_t i = 0; i < m_stands.size(); ++i)
        if (Same(m_stands[i].real, real)) return i;
    const int fd = OpenSocket();
    if (fd < 0) return m_stands.size();
    m_stands.push_back(Stand{fd, real});
    return m_stands.size() - 1;
}

void UdpRelay::Loop() {
    std::mt19937 draw(m_faults.seed);
    std::uniform_int_distribution<int32_t> percent(0, 99);
    std::uniform_int_distribution<int64_t> delay(0, m_faults.mostDelayUs);
    std::vector<uint8_t> buffer(65536);
    while (!m_stop) {
        const int64_t now = NowUs();
        while (!m_due.empty() && m_due.begin()->first <= now) {
            const Pending& p = m_due.begin()->second;
            sendto(p.fromFd, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to),
                   sizeof p.to);
            m_due.erase(m_due.begin());
        }
        int waitMs = 5;
        // Rounds down to whole milliseconds: 3400 us left waits 3 ms, 400 us polls without waiting
        // until due. The 5 ms cap keeps m_stop checked.
        if (!m_due.empty())
            waitMs = static_cast<int>(std::min<int64_t>(5, (m_due.begin()->first - now) / 1000));
        std::vector<pollfd> fds;
        for (const Stand& s : m_stands) fds.push_back(pollfd{s.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), waitMs) <= 0) continue;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t n = recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &size);
            if (n < 0) continue;
            // Taken as a copy because StandFor may grow m_stands and move its elements. A socket
            // added there is polled from the next turn.
            const sockaddr_in to = m_stands[i].real;
            const size_t sender = StandFor(from);
            if (sender >= m_stands.size()) continue;
            if (!m_spoiling) {
                ++m_passed;
                // Equal keys keep their insertion order in a multimap, so undelayed datagrams stay
                // in sequence.
                m_due.emplace(NowUs(), Pending{m_stands[sender].fd, to,
                                               std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)});
                continue;
            }
            ++m_seen;
            // The draw runs from 0 to 99, so 0 percent never drops and 100 always does.
            if (percent(draw) < m_faults.dropPercent) {
                ++m_dropped;
                continue;
            }
            int copies = 1;
            if (percent(draw) < m_faults.duplicatePercent) {
                ++m_doubled;
                copies = 2;
            }
            // Each copy draws its own delay, so later datagrams can overtake either one.
            for (int c = 0; c < copies; ++c)
                m_due.emplace(NowUs() + delay(draw),
                              Pending{m_stands[sender].fd, to,
                                      std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)});
        }
    }
}

} // namespace nettest
