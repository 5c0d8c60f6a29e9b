/*
 * Converts system messages to bytes and back, and holds the program-wide provider and lobby
 * request. Encoder and decoder share one layout, so a change to one needs the same in the other. A
 * request given to SetLobbyConnection wins over the environment, which is otherwise parsed anew at
 * each GetLobbyConnection. The provider is not owned here.
 */
#include "platform/net/SessionService.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/net/SessionWire.h"

namespace plat {

namespace {

SessionProvider* gProvider = nullptr;
bool gLobbySet = false;
LobbyConnection gLobby;

// Lowest byte first on any machine: 0x101 goes out as 01 01 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// 12 + 16 + 1 = 29 bytes, so the name length sits at index 28.
constexpr size_t kSystemHeader = 12 + kPlayerDataSize + 1;

} // namespace

std::vector<uint8_t> EncodeSystemMessage(const SystemMessage& message) {
    std::vector<uint8_t> out;
    PutU32(out, message.type);
    PutU32(out, message.player);
    PutU32(out, message.hasData ? kPlayerDataSize : 0);
    // Written even without data, which keeps the name at a fixed offset; the size field alone
    // tells the cases apart.
    out.insert(out.end(), message.data, message.data + kPlayerDataSize);
    size_t n = std::min(message.name.size(), kMaxWireName);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), message.name.begin(), message.name.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

bool DecodeSystemMessage(const uint8_t* bytes, size_t size, SystemMessage* message) {
    if (!bytes || size < kSystemHeader) return false;
    uint32_t dataSize = GetU32(bytes + 8);
    size_t nameLength = bytes[kSystemHeader - 1];
    // The size must match exactly, so trailing bytes fail like a cut name, with the output still
    // untouched.
    if ((dataSize != 0 && dataSize != kPlayerDataSize) || size != kSystemHeader + nameLength) return false;
    *message = SystemMessage{};
    message->type = GetU32(bytes);
    message->player = GetU32(bytes + 4);
    message->hasData = dataSize != 0;
    std::memcpy(message->data, bytes + 12, kPlayerDataSize);
    message->name = WireName(bytes + kSystemHeader, nameLength);
    return true;
}

SessionProvider* Sessions() {
    return gProvider;
}

void SetSessionProvider(SessionProvider* provider) {
    gProvider = provider;
}

// Resets the output first, so a failed parse leaves defaults; a bare "join:" fails.
bool ParseLobbyText(const std::string& text, LobbyConnection* connection) {
    *connection = LobbyConnection{};
    if (text.rfind("create:", 0) == 0 && text.size() > 7) {
        connection->create = true;
        connection->sessionName = text.substr(7, kMaxWireName);
        return true;
    }
    if (text.rfind("join:", 0) == 0 && text.size() > 5) {
        connection->create = false;
        connection->address = text.substr(5);
        return true;
    }
    return false;
}

bool GetLobbyConnection(LobbyConnection* connection) {
    if (gLobbySet) {
        *connection = gLobby;
        return true;
    }
    const char* text = std::getenv("HALVOREN_LOBBY");
    return text && ParseLobbyText(text, connection);
}

void SetLobbyConnection(const LobbyConnection* connection) {
    gLobbySet = connection != nullptr;
    if (connection) gLobby = *connection;
}

} // namespace plat
