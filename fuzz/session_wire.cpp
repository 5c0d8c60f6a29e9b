// The session layer's wire over arbitrary bytes: discovery queries and replies, the frames between
// linked machines and the system messages the game reads. What decodes encodes back to the same
// thing, stays within its bounds, and fed to a host from a linked machine breaks nothing.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/MeshSession.h"
#include "platform/net/SessionWire.h"
#include "platform/net/headless/LoopbackHub.h"

namespace {

constexpr plat::Guid kApp = plat::MakeGuid("303E0760-72DF-11D1-9EB2-00805FCDCE6A");

void CheckFrame(const std::vector<uint8_t>& bytes) {
    plat::Frame frame;
    if (!plat::DecodeFrame(bytes.data(), bytes.size(), &frame)) return;
    if (frame.name.size() > plat::kMaxWireName || frame.payload.size() > plat::kMaxMessageSize ||
        frame.nodes.size() > plat::kMaxSessionNodes)
        std::abort();
    // A name read up to a zero byte writes back shorter, so the check is that the written form reads
    // back to itself.
    std::vector<uint8_t> written = plat::EncodeFrame(frame);
    plat::Frame again;
    if (!plat::DecodeFrame(written.data(), written.size(), &again) || plat::EncodeFrame(again) != written)
        std::abort();
}

void CheckDiscovery(const std::vector<uint8_t>& bytes) {
    plat::DiscoveryReply reply;
    if (plat::DecodeReply(bytes.data(), bytes.size(), &reply)) {
        if (reply.name.size() > plat::kMaxWireName || reply.players > reply.maxPlayers) std::abort();
        plat::DiscoveryReply again;
        std::vector<uint8_t> written = plat::EncodeReply(reply);
        if (!plat::DecodeReply(written.data(), written.size(), &again) || again.name != reply.name)
            std::abort();
    }
    plat::Guid application;
    if (plat::DecodeQuery(bytes.data(), bytes.size(), &application) &&
        plat::EncodeQuery(application) != bytes)
        std::abort();
    plat::SystemMessage message;
    if (plat::DecodeSystemMessage(bytes.data(), bytes.size(), &message) &&
        message.name.size() > plat::kMaxWireName)
        std::abort();
}

// A host with a player, and a machine linked to it that sends the bytes as a frame and as a datagram.
void FeedHost(const std::vector<uint8_t>& bytes) {
    plat::LoopbackHub hub;
    std::unique_ptr<plat::SessionService> host = hub.MakeSession();
    if (!host->Create("Fuzz", plat::kSessionMaxPlayers, true, kApp)) std::abort();
    plat::PlayerId player = host->CreatePlayer("Host", nullptr);
    std::unique_ptr<plat::SessionTransport> rogue = hub.MakeTransport();
    rogue->Open(false);
    plat::NetAddress at{0x0A000001u, plat::LoopbackHub::kSessionPort};
    plat::LinkId link = rogue->Connect(at);
    plat::Frame join;
    join.kind = plat::FrameKind::Join;
    join.application = kApp;
    rogue->Send(link, plat::EncodeFrame(join), true);
    rogue->Send(link, bytes, false);
    rogue->Send(link, bytes, true);
    rogue->SendDatagram(at, bytes);
    std::vector<uint8_t> buffer(plat::kMaxMessageSize);
    for (int32_t i = 0; i < 64; ++i) {
        plat::ReceiveResult r = host->Receive(buffer.data(), buffer.size());
        if (r.status != plat::ReceiveStatus::Ok) break;
        if (r.size > buffer.size()) std::abort();
    }
    host->Send(player, plat::kAllPlayers, "after", 5);
    host->Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    CheckFrame(bytes);
    CheckDiscovery(bytes);
    FeedHost(bytes);
    return 0;
}
