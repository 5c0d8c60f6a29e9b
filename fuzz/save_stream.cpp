// The save stream over arbitrary bytes: a reader that takes its array counts from the file (checked
// the way a careful caller checks them) never reads past its destinations, a failure stays set and
// stops all reading, and what is written reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/SaveStream.h"

namespace {

constexpr int32_t kMaxCount = 64;

std::FILE* FileOf(const uint8_t* data, size_t size) {
    std::FILE* f = std::tmpfile();
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::rewind(f);
    return f;
}

// Reads a mix of every kind; stops when a count is out of range, as a loader refuses the file.
void ReadAll(SaveStream& in) {
    for (int round = 0; round < 8 && !in.m_failed; ++round) {
        char c;
        uint8_t uc;
        int16_t s;
        int32_t i, count = 0;
        uint32_t u;
        float f;
        double d;
        in.ReadChar(c).ReadUChar(uc).ReadShort(s).ReadUInt(u).ReadFloat(f).ReadDouble(d).ReadInt(count);
        if (in.m_failed) break;
        if (count < 0 || count > kMaxCount) return;
        char chars[kMaxCount];
        uint8_t bytes[kMaxCount];
        int16_t shorts[kMaxCount];
        int32_t ints[kMaxCount + 1];
        float floats[kMaxCount];
        ints[count] = 0x5A5A5A5A; // a guard just past the destination
        in.ReadCharArray(chars, count);
        in.ReadUCharArray(bytes, count);
        in.ReadShortArray(shorts, count);
        in.ReadIntArray(ints, count);
        if (ints[count] != 0x5A5A5A5A) std::abort();
        in.ReadLongArray(ints, count);
        in.ReadFloatArray(floats, count);
        in.ReadLong(i);
    }
    if (in.m_failed) {
        const long at = std::ftell(in.m_file);
        int32_t v = 99;
        in.ReadInt(v);
        if (!in.m_failed || v != 99 || std::ftell(in.m_file) != at) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = FileOf(data, size);
    SaveStream in;
    in.m_file = f;
    ReadAll(in);
    std::fclose(f);

    // The input as values: ints, then its bytes as an array, read back through the same operations.
    std::FILE* g = std::tmpfile();
    if (!g) std::abort();
    SaveStream out;
    out.m_file = g;
    const int32_t count = static_cast<int32_t>(size < 256 ? size : 256);
    out.WriteInt(count);
    out.WriteUCharArray(data, count);
    for (int32_t k = 0; k + 4 <= count; k += 4) {
        float v;
        std::memcpy(&v, data + k, 4);
        out.WriteFloat(v);
    }
    if (out.m_failed) std::abort();
    std::rewind(g);
    SaveStream back;
    back.m_file = g;
    int32_t n = -1;
    uint8_t copy[256];
    back.ReadInt(n);
    if (n != count) std::abort();
    back.ReadUCharArray(copy, n);
    if (back.m_failed || (n && std::memcmp(copy, data, static_cast<size_t>(n)) != 0)) std::abort();
    for (int32_t k = 0; k + 4 <= count; k += 4) {
        float v;
        back.ReadFloat(v);
        if (back.m_failed || std::memcmp(&v, data + k, 4) != 0) std::abort();
    }
    std::fclose(g);
    return 0;
}
