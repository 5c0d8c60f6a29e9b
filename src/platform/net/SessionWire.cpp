/*
 * Turns the session's frames and discovery datagrams into bytes and back, and reads addresses
 * written as text. Each encoder appends its fields to a Writer in a fixed order, and the matching
 * decoder takes them from a Reader in that same order, so both sides of a pair have to change
 * together. The Reader remembers its first failed read, which lets a decoder run through its
 * fields and judge the result once at the end. When a decoder returns false, its output may be
 * partly filled and must not be used.
 */
#include "platform/net/SessionWire.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// The two marks differ in their third byte. Their first byte is no FrameKind, so DecodeFrame
// refuses a discovery datagram.
constexpr uint8_t kQueryMagic[4] = {'H', 'V', 'q', 1};
constexpr uint8_t kReplyMagic[4] = {'H', 'V', 'r', 1};

// Collects a message byte by byte; the encoders move m_bytes out when they are done.
class Writer {
public:
    void U8(uint32_t v) { m_bytes.push_back(static_cast<uint8_t>(v)); }
    // U8 keeps the low eight bits of what it is given, so the value needs no masking: 0x1234 goes
    // out as 34 12.
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Bytes(const uint8_t* p, size_t n) { m_bytes.insert(m_bytes.end(), p, p + n); }
    void Id(const Guid& g) { Bytes(g.bytes.data(), g.bytes.size()); }
    // One length byte, then the characters with no terminator. A longer name is cut, and
    // kMaxWireName must stay below 256 for the length to fit its byte.
    void Name(const std::string& name) {
        size_t n = std::min(name.size(), kMaxWireName);
        U8(static_cast<uint32_t>(n));
        Bytes(reinterpret_cast<const uint8_t*>(name.data()), n);
    }
    // The size byte doubles as the flag: 0 means no data follows, and `data` is then not read.
    void Data(bool has, const uint8_t* data) {
        U8(has ? kPlayerDataSize : 0);
        if (has) Bytes(data, kPlayerDataSize);
    }
    std::vector<uint8_t> m_bytes;
};

// Every read checks what is left; one failed read fails the frame.
class Reader {
public:
    // Borrows the bytes, which must outlive the reader.
    Reader(const uint8_t* p, size_t n) : m_p(p), m_left(n) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_ok && m_left == 0; }
    size_t Left() const { return m_left; }
    // Comparing n with what is left, before the pointer moves, keeps a huge n from overflowing.
    // After a failure every later Take fails too. Taking 0 bytes at the end still succeeds, so an
    // empty name is no error.
    const uint8_t* Take(size_t n) {
        if (!m_ok || n > m_left) {
            m_ok = false;
            return nullptr;
        }
        const uint8_t* at = m_p;
        m_p += n;
        m_left -= n;
        return at;
    }
    // A failed read gives 0 here and in the wider reads, so callers need not test each one.
    uint32_t U8() {
        const uint8_t* b = Take(1);
        return b ? b[0] : 0;
    }
    uint32_t U16() {
        const uint8_t* b = Take(2);
        return b ? uint32_t(b[0]) | uint32_t(b[1]) << 8 : 0;
    }
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit when shifted by 24.
    uint32_t U32() {
        const uint8_t* b = Take(4);
        return b ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24 : 0;
    }
    Guid Id() {
        Guid g;
        if (const uint8_t* b = Take(16)) std::memcpy(g.bytes.data(), b, 16);
        return g;
    }
    // Marking the failure before Take makes Take return null, so an oversized name is never
    // copied. All n bytes are consumed even if WireName stops at an earlier zero.
    std::string Name() {
        uint32_t n = U8();
        if (n > kMaxWireName) m_ok = false;
        const uint8_t* b = Take(n);
        return b ? WireName(b, n) : std::string();
    }
    // Accepts no data or exactly one full block, so `out` is never partly written. The result
    // counts only if the whole frame then passes AtEnd.
    bool Data(uint8_t* out) {
        uint32_t n = U8();
        if (n != 0 && n != kPlayerDataSize) m_ok = false;
        const uint8_t* b = Take(n);
        if (b && n) std::memcpy(out, b, n);
        return n != 0;
    }

private:
    const uint8_t* m_p;
    size_t m_left;
    bool m_ok = true;
};

// The size is tested first, so a datagram shorter than the mark is not read beyond its end.
bool HasMagic(const uint8_t* bytes, size_t size, const uint8_t (&magic)[4]) {
    return size >= 4 && std::memcmp(bytes, magic, 4) == 0;
}

} // namespace

std::string WireName(const uint8_t* bytes, size_t size) {
    size_t n = 0;
    while (n < size && n < kMaxWireName && bytes[n]) ++n;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

// Works on the text before and after the first colon, and writes to `address` only once both have
// passed, so a refused text leaves it as it was.
bool ParseNetAddress(const std::string& text, uint16_t defaultPort, NetAddress* address) {
    std::string host = text;
    uint32_t port = defaultPort;
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        std::string digits = text.substr(colon + 1);
        // With at most five digits and nothing else, stoul can neither throw nor overflow; 99999
        // still gets through here and falls to the range check.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        port = static_cast<uint32_t>(std::stoul(digits));
        if (port == 0 || port > 65535) return false;
    }
    uint32_t value = 0;
    if (host == "localhost") {
        value = kLoopbackHost;
    } else {
        int32_t parts = 0;
        size_t at = 0;
        for (;;) {
            size_t end = host.find('.', at);
            std::string part = host.substr(at, end == std::string::npos ? std::string::npos : end - at);
            // An empty part catches "10..0.1" and a trailing dot. Three digits at most keep stoul
            // within range.
            if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos)
                return false;
            uint32_t byte = static_cast<uint32_t>(std::stoul(part));
            if (byte > 255 || ++parts > 4) return false;
            value = value << 8 | byte;
            if (end == std::string::npos) break;
            at = end + 1;
        }
        // A fifth part was refused in the loop; this refuses too few, such as "10.1".
        if (parts != 4) return false;
    }
    address->host = value;
    address->port = static_cast<uint16_t>(port);
    return true;
}

std::vector<uint8_t> EncodeFrame(const Frame& f) {
    Writer w;
    w.U8(static_cast<uint8_t>(f.kind));
    switch (f.kind) {
    case FrameKind::Join:
        w.Id(f.application);
        w.Id(f.instance);
        break;
    case FrameKind::Welcome:
        w.U32(f.node);
        w.U32(f.hostNode);
        // The count and the loop share one bound, because the decoder reads exactly as many
        // entries as the count says.
        w.U8(static_cast<uint32_t>(std::min(f.nodes.size(), kMaxSessionNodes)));
        for (size_t i = 0; i < f.nodes.size() && i < kMaxSessionNodes; ++i) {
            w.U32(f.nodes[i].node);
            w.U32(f.nodes[i].address.host);
            w.U16(f.nodes[i].address.port);
        }
        break;
    case FrameKind::Refused:
        w.U8(f.reason);
        break;
    case FrameKind::Hello:
        w.U32(f.node);
        break;
    case FrameKind::PlayerRequest:
        w.Data(f.hasData, f.data);
        w.Name(f.name);
        break;
    case FrameKind::Player:
        w.U32(f.player);
        w.U32(f.playerNode);
        w.U8(f.announce ? 1 : 0);
        w.Data(f.hasData, f.data);
        w.Name(f.name);
        break;
    case FrameKind::PlayerGone:
    case FrameKind::LeaveRequest:
        w.U32(f.player);
        break;
    case FrameKind::Data:
        w.U32(f.from);
        w.U32(f.to);
        // The payload carries no length of its own: it is whatever follows the two ids to the end
        // of the frame.
        w.Bytes(f.payload.data(), std::min(f.payload.size(), kMaxMessageSize));
        break;
    }
    // A member of a local is not moved by a plain return, so without std::move the bytes would be
    // copied.
    return std::move(w.m_bytes);
}

bool DecodeFrame(const uint8_t* bytes, size_t size, Frame* f) {
    if (!bytes || size == 0) return false;
    Reader r(bytes + 1, size - 1);
    *f = Frame{};
    // Any byte can be held by the enum; one that names no kind ends in the default case.
    f->kind = static_cast<FrameKind>(bytes[0]);
    switch (f->kind) {
    case FrameKind::Join:
        f->application = r.Id();
        f->instance = r.Id();
        break;
    case FrameKind::Welcome: {
        f->node = r.U32();
        f->hostNode = r.U32();
        uint32_t count = r.U8();
        if (count > kMaxSessionNodes) return false;
        // Stops at the first failed read, so a short frame with a large count adds no run of empty
        // entries.
        for (uint32_t i = 0; i < count && r.Ok(); ++i) {
            NodeAddress n;
            n.node = r.U32();
            n.address.host = r.U32();
            n.address.port = static_cast<uint16_t>(r.U16());
            f->nodes.push_back(n);
        }
        // Zero is no valid node, and it is also what a failed read yields.
        if (f->node == 0 || f->hostNode == 0) return false;
        break;
    }
    case FrameKind::Refused:
        f->reason = static_cast<uint8_t>(r.U8());
        break;
    case FrameKind::Hello:
        f->node = r.U32();
        if (f->node == 0) return false;
        break;
    case FrameKind::PlayerRequest:
        f->hasData = r.Data(f->data);
        f->name = r.Name();
        break;
    case FrameKind::Player:
        f->player = r.U32();
        f->playerNode = r.U32();
        f->announce = r.U8() != 0;
        f->hasData = r.Data(f->data);
        f->name = r.Name();
        if (f->player == 0 || f->playerNode == 0) return false;
        break;
    case FrameKind::PlayerGone:
    case FrameKind::LeaveRequest:
        f->player = r.U32();
        if (f->player == 0) return false;
        break;
    case FrameKind::Data: {
        f->from = r.U32();
        f->to = r.U32();
        // Has to come after both ids: in a 14-byte frame, the kind takes 1 and the ids 8, which
        // leaves a payload of 5.
        size_t n = r.Left();
        if (f->from == 0 || n > kMaxMessageSize) return false;
        const uint8_t* p = r.Take(n);
        if (p) f->payload.assign(p, p + n);
        break;
    }
    default:
        return false;
    }
    // Refuses a short frame, through the failed read, and a long one, through the bytes left over.
    return r.AtEnd();
}

std::vector<uint8_t> EncodeQuery(const Guid& application) {
    Writer w;
    w.Bytes(kQueryMagic, 4);
    w.Id(application);
    return std::move(w.m_bytes);
}

// A query is exactly 20 bytes: the 4 of the mark and the 16 of the id.
bool DecodeQuery(const uint8_t* bytes, size_t size, Guid* application) {
    if (!HasMagic(bytes, size, kQueryMagic)) return false;
    Reader r(bytes + 4, size - 4);
    *application = r.Id();
    return r.AtEnd();
}

std::vector<uint8_t> EncodeReply(const DiscoveryReply& reply) {
    Writer w;
    w.Bytes(kReplyMagic, 4);
    w.Id(reply.application);
    w.Id(reply.instance);
    w.U8(reply.players);
    w.U8(reply.maxPlayers);
    w.U8(reply.open ? 1 : 0);
    w.Name(reply.name);
    return std::move(w.m_bytes);
}

bool DecodeReply(const uint8_t* bytes, size_t size, DiscoveryReply* reply) {
    if (!HasMagic(bytes, size, kReplyMagic)) return false;
    Reader r(bytes + 4, size - 4);
    *reply = DiscoveryReply{};
    reply->application = r.Id();
    reply->instance = r.Id();
    reply->players = static_cast<uint8_t>(r.U8());
    reply->maxPlayers = static_cast<uint8_t>(r.U8());
    reply->open = r.U8() != 0;
    reply->name = r.Name();
    // The counts are checked against each other as well: 3 players of 2 is refused even when every
    // byte was read.
    return r.AtEnd() && reply->players <= reply->maxPlayers && reply->maxPlayers <= kSessionMaxPlayers;
}

bool IsDiscoveryDatagram(const uint8_t* bytes, size_t size) {
    return HasMagic(bytes, size, kQueryMagic) || HasMagic(bytes, size, kReplyMagic);
}

} // namespace plat
