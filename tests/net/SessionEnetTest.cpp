#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../EndedProcess.h"
#include "UdpRelay.h"
#include "frame/Settings.h"
#include "net/NetSession.h"
#include "net/SessionLayer.h"
#include "net/SessionList.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/net/MeshSession.h"
#include "platform/net/sdl/EnetTransport.h"
#include "sides/Player.h"

// Two processes over ENet on 127.0.0.1: this one hosts a session, the second lists it twice, joins,
// and gives the join up after 20 seconds of its own virtual clock, since no game answers here.
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace

TEST(SessionEnetTest, ChildRun) {
    if (!std::getenv("HALVOREN_ENET_CHILD")) GTEST_SKIP() << "runs only as the second process";
    plat::PlatformConfig config;
    config.terminateThrows = true;
    ASSERT_TRUE(plat::StartPlatform(config));
    plat::Headless()->m_idleStepMs = 0;
    ASSERT_TRUE(plat::StartSdlNet()); // the real network under the virtual clock
    CreateSides();
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Far away");
    std::vector<ProviderRow> providers = ServiceProviderRows();
    ChooseProviderRow(providers.at(1));
    if (!ChooseJoin()) EndLikeTheProgram();
    CreateSessionList();
    RefreshSessionList(nullptr);
    if (gSessionList->Rows().size() != 1) EndLikeTheProgram();
    std::printf("LISTED %s\n", gSessionList->Rows()[0].name.c_str());
    ChooseSessionRow(0);
    RefreshSessionList(nullptr);
    std::printf("KEPT %d\n", gSessionChosen && gSessionList->RowOf(gSelectedSession) == 0 ? 1 : 0);
    const uint32_t start = plat::NowMs();
    int32_t joined = JoinChosenSession();
    const uint32_t waited = plat::NowMs() - start;
    std::printf("JOINED %d AFTER %u\n", joined, waited);
    for (const plat::MessageBoxRecord& box : plat::Headless()->m_boxes)
        std::printf("BOX %s\n", box.text.c_str());
    std::fflush(stdout);
    EndLikeTheProgram();
}

TEST(SessionEnetTest, AnotherProcessListsTheSessionAndItsUnansweredJoinTimesOut) {
    plat::EnetTransport::Config config;
    config.sessionPort = 0; // whatever port is free
    std::unique_ptr<plat::MeshSession> host = plat::MakeEnetSession(config);
    if (!host->Create("Over the wire", plat::kSessionMaxPlayers, true, kApplicationGuid))
        GTEST_SKIP() << "no UDP socket on this machine";
    plat::PlayerId hostPlayer = host->CreatePlayer("Host", nullptr);
    ASSERT_NE(hostPlayer, 0u);
    const uint16_t port = static_cast<plat::EnetTransport&>(host->Transport()).BoundPort();
    ASSERT_NE(port, 0);

    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = "HALVOREN_ENET_CHILD=1 HALVOREN_NET_QUERY=127.0.0.1:" + std::to_string(port) +
                                " " + self + " --gtest_filter=SessionEnetTest.ChildRun 2>/dev/null";
    std::FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    const int fd = fileno(child);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    // The host's machine answers only while it is pumped: pump it until the child has finished.
    std::string output;
    std::vector<plat::SystemMessage> heard;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < limit) {
        uint8_t buffer[256];
        for (plat::ReceiveResult r;
             (r = host->Receive(buffer, sizeof buffer)).status == plat::ReceiveStatus::Ok;) {
            plat::SystemMessage message;
            if (r.from == plat::kSystemPlayer && plat::DecodeSystemMessage(buffer, r.size, &message))
                heard.push_back(message);
        }
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 5) > 0) {
            char chunk[512];
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n > 0) output.append(chunk, static_cast<size_t>(n));
            if (n == 0) ended = true;
        }
    }
    // Let the host notice the child's departure.
    for (int32_t i = 0; i < 50 && heard.size() < 2; ++i) {
        uint8_t buffer[256];
        plat::ReceiveResult r = host->Receive(buffer, sizeof buffer);
        plat::SystemMessage message;
        if (r.status == plat::ReceiveStatus::Ok && plat::DecodeSystemMessage(buffer, r.size, &message))
            heard.push_back(message);
        else
            usleep(10000);
    }
    EXPECT_EQ(pclose(child), 0);
    ASSERT_TRUE(ended) << output;

    std::vector<std::string> lines = Lines(output);
    auto has = [&](const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    };
    EXPECT_TRUE(has("LISTED Over the wire")) << output;
    EXPECT_TRUE(has("KEPT 1")) << output;
    EXPECT_TRUE(has("JOINED 0 AFTER 20000")) << output;
    EXPECT_TRUE(has("BOX Could not connect: Waited too long to hear from host")) << output;
    // The joining player reached the host with its name and data, and left with the closed session.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0].type, plat::kSystemCreatePlayer);
    EXPECT_EQ(heard[0].name, "Far away");
    EXPECT_TRUE(heard[0].hasData);
    EXPECT_EQ(heard[1].type, plat::kSystemDestroyPlayer);
    EXPECT_EQ(heard[1].player, heard[0].player);
}

namespace {

// One end of a link for the test below: what its transport has told it.
struct LinkEnd {
    explicit LinkEnd(bool host)
        : transport(plat::EnetTransport::Config{0, {}}), opened(transport.Open(host)) {}
    void Pump() {
        transport.Pump(0);
        for (plat::TransportEvent event; transport.Next(&event);) {
            if (event.kind == plat::TransportEventKind::Connected) link = event.link;
            if (event.kind == plat::TransportEventKind::Disconnected) cut = true;
            if (event.kind == plat::TransportEventKind::Frame) ++frames;
        }
    }
    plat::EnetTransport transport;
    bool opened;
    plat::LinkId link = 0;
    bool cut = false;
    int64_t frames = 0;
};

} // namespace

// Through a relay that loses nine datagrams of ten, a link stays up while the peer's datagrams still
// arrive, though most of the transport's own pings go unanswered; and once nothing more comes from a
// peer, its link is cut.
TEST(SessionEnetTest, ALossyLinkStaysUpWhileDatagramsArriveAndAQuietOneIsCut) {
    ASSERT_TRUE(plat::StartSdlNet());
    LinkEnd host(true), guest(false);
    if (!host.opened || !guest.opened) GTEST_SKIP() << "no UDP socket on this machine";
    nettest::UdpRelay::Faults faults;
    faults.seed = 5;
    faults.dropPercent = 90;
    nettest::UdpRelay relay(host.transport.BoundPort(), faults);
    ASSERT_NE(relay.FrontPort(), 0);
    constexpr uint32_t kLoopback = 0x7f000001;
    guest.transport.Connect(plat::NetAddress{kLoopback, relay.FrontPort()});
    using Clock = std::chrono::steady_clock;
    const auto pumpBoth = [&] {
        host.Pump();
        guest.Pump();
        usleep(2000);
    };
    for (const auto end = Clock::now() + std::chrono::seconds(30);
         Clock::now() < end && !(host.link && guest.link);)
        pumpBoth();
    ASSERT_TRUE(host.link && guest.link);

    relay.Spoil();
    const std::vector<uint8_t> datagram(16, 7);
    for (const auto end = Clock::now() + std::chrono::seconds(15);
         Clock::now() < end && !host.cut && !guest.cut;) {
        host.transport.Send(host.link, datagram, false);
        guest.transport.Send(guest.link, datagram, false);
        pumpBoth();
    }
    EXPECT_FALSE(host.cut);
    EXPECT_FALSE(guest.cut);
    EXPECT_GT(host.frames, 100);
    EXPECT_GT(guest.frames, 100);

    // The guest's machine stops: nothing more comes from it, neither datagrams nor answers.
    for (const auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && !host.cut;) {
        host.transport.Send(host.link, datagram, false);
        host.Pump();
        usleep(2000);
    }
    EXPECT_TRUE(host.cut);
    guest.transport.Shut();
    host.transport.Shut();
    plat::StopSdlNet();
}

// A host told to take port 0 listens on whatever port the system gives it, so that hosts started
// side by side on one machine never collide.
TEST(SessionEnetTest, HostsOnPortZeroTakeThePortsTheSystemGives) {
    ASSERT_TRUE(plat::StartSdlNet());
    setenv("HALVOREN_NET_PORT", "0", 1);
    const plat::EnetTransport::Config config = plat::EnetTransport::FromEnvironment();
    unsetenv("HALVOREN_NET_PORT");
    plat::EnetTransport first(config), second(config);
    ASSERT_TRUE(first.Open(true));
    ASSERT_TRUE(second.Open(true));
    EXPECT_NE(first.BoundPort(), 0);
    EXPECT_NE(second.BoundPort(), 0);
    EXPECT_NE(first.BoundPort(), second.BoundPort());
    first.Shut();
    second.Shut();
    plat::StopSdlNet();
}
