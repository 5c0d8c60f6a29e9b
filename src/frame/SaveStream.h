#pragma once
#include <cstdint>
#include <cstdio>

// Tagged writer and reader of saved games: every value is preceded by a 4-byte tag naming its
// type, all little-endian. A short read or a tag of another width sets m_failed, which stays set
// so the caller can refuse the whole file.
class SaveStream {
public:
    SaveStream& WriteShort(int16_t value);
    SaveStream& WriteInt(int32_t value);
    SaveStream& WriteLong(int32_t value);
    void WriteFloatArray(const float* values, int32_t count);

    SaveStream& ReadShort(int16_t& value);
    SaveStream& ReadInt(int32_t& value);
    SaveStream& ReadLong(int32_t& value);
    void ReadFloatArray(float* values, int32_t count);

    std::FILE* m_file = nullptr;
    uint32_t m_tag = 0;
    int32_t m_failed = 0;

private:
    void Write(uint32_t tag, const void* bytes, size_t size);
    bool Read(int32_t width, void* bytes, size_t size);
};
