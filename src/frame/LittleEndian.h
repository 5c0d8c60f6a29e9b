#pragma once
#include <bit>
#include <cstdint>
#include <cstdio>

// Every number in the game's files is little-endian, whatever the machine: integers byte by byte,
// floats as the bytes of their IEEE bits. One set of helpers, so no reader depends on the host's
// byte order or dumps memory as it lies.

inline uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline float LeFloat(const uint8_t* p) {
    return std::bit_cast<float>(Le32(p));
}

inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutFloat(uint8_t* p, float v) {
    Put32(p, std::bit_cast<uint32_t>(v));
}

// Stream forms: false on a short read or write; a failed read leaves the value as it was.
inline bool ReadLe32(FILE* f, uint32_t* value) {
    uint8_t b[4];
    if (!f || std::fread(b, 1, 4, f) != 4) return false;
    *value = Le32(b);
    return true;
}
inline bool ReadLeInt(FILE* f, int32_t* value) {
    uint32_t bits;
    if (!ReadLe32(f, &bits)) return false;
    *value = static_cast<int32_t>(bits);
    return true;
}
inline bool ReadLeFloat(FILE* f, float* value) {
    uint32_t bits;
    if (!ReadLe32(f, &bits)) return false;
    *value = std::bit_cast<float>(bits);
    return true;
}

inline bool WriteLe32(FILE* f, uint32_t value) {
    uint8_t b[4];
    Put32(b, value);
    return f && std::fwrite(b, 1, 4, f) == 4;
}
inline bool WriteLeInt(FILE* f, int32_t value) {
    return WriteLe32(f, static_cast<uint32_t>(value));
}
inline bool WriteLeFloat(FILE* f, float value) {
    return WriteLe32(f, std::bit_cast<uint32_t>(value));
}
