#pragma once
#include <array>
#include <cstdint>

namespace plat {

// A 16-byte identifier of a provider, an application or a session, compared as bytes.
struct Guid {
    std::array<uint8_t, 16> bytes{};
    auto operator<=>(const Guid&) const = default;
};

// From "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX": the hex digits in their written order.
constexpr Guid MakeGuid(const char* text) {
    Guid guid;
    int32_t nibble = 0;
    for (const char* c = text; *c && nibble < 32; ++c) {
        int32_t value = *c >= '0' && *c <= '9'   ? *c - '0'
                        : *c >= 'A' && *c <= 'F' ? *c - 'A' + 10
                        : *c >= 'a' && *c <= 'f' ? *c - 'a' + 10
                                                 : -1;
        if (value < 0) continue;
        guid.bytes[nibble / 2] =
            static_cast<uint8_t>(guid.bytes[nibble / 2] | (nibble % 2 ? value : value << 4));
        ++nibble;
    }
    return guid;
}

} // namespace plat
