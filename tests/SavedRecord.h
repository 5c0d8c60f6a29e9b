#pragma once
// A saved-game record as bytes: a fixture written value by value through the save stream's own tag
// writer, what an object's own save writes, and a stream that reads a fixture back.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "frame/SaveStream.h"

inline std::vector<uint8_t> BytesOf(std::FILE* file) {
    std::fflush(file);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
    std::rewind(file);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    return bytes;
}

// What a writer puts into a saved game.
inline std::vector<uint8_t> RecordOf(const std::function<void(SaveStream&)>& write) {
    std::FILE* file = std::tmpfile();
    SaveStream out;
    out.m_file = file;
    write(out);
    std::vector<uint8_t> bytes = out.m_failed ? std::vector<uint8_t>{} : BytesOf(file);
    std::fclose(file);
    return bytes;
}

// Raw little-endian bytes of a 32-bit value, as a record's untagged fields are written.
inline void PutRaw32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A stream over the bytes of a record; it reports what it read and whether it read to the end.
class RecordStream {
public:
    explicit RecordStream(const std::vector<uint8_t>& bytes) : m_file(std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), m_file);
        std::rewind(m_file);
        m_stream.m_file = m_file;
        m_size = static_cast<long>(bytes.size());
    }
    ~RecordStream() { std::fclose(m_file); }
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;
    SaveStream& operator*() { return m_stream; }
    bool ReadAll() const { return !m_stream.m_failed && std::ftell(m_file) == m_size; }

private:
    std::FILE* m_file;
    SaveStream m_stream;
    long m_size = 0;
};

// Reads a record through a load operation: true when it took the record, and the whole of it.
template <typename Load> bool LoadsWhole(const std::vector<uint8_t>& bytes, Load load) {
    RecordStream in(bytes);
    return load(*in) == 1 && in.ReadAll();
}
