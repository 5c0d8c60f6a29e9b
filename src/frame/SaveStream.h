#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writer and reader of saved games. The caller owns the open file; a stream is a small value made
// on the spot around it, and several may follow one another on the same file. Each value is
// preceded by a 4-byte tag naming its type (the earlier build writes the same values untagged), all
// little-endian, and every write is flushed at once. Array operations write no count.
//
// Reads check what they get: a short read, or a tag of another kind (an integer where a float was
// written, or another width), sets m_failed. A tag of the same kind and width reads fine (a long
// where an int was written). Once set, m_failed stays, no further bytes are read or written, and
// destinations are left as they are, so a caller checks it once at the end and refuses the file.
// Whether this program's saves carry the tags, and whether a word is one of them: a save's first word
// tells which of the two programs wrote it (a tag, or the untagged level name's length).
bool SaveStreamTagged();
bool IsSaveStreamTag(uint32_t word);

class SaveStream {
public:
    SaveStream& WriteChar(char value);
    SaveStream& WriteUChar(uint8_t value);
    SaveStream& WriteShort(int16_t value);
    SaveStream& WriteInt(int32_t value);
    SaveStream& WriteUInt(uint32_t value);
    SaveStream& WriteLong(int32_t value);
    SaveStream& WriteFloat(float value);
    SaveStream& WriteDouble(double value);

    SaveStream& ReadChar(char& value);
    SaveStream& ReadUChar(uint8_t& value);
    SaveStream& ReadShort(int16_t& value);
    SaveStream& ReadInt(int32_t& value);
    SaveStream& ReadUInt(uint32_t& value);
    SaveStream& ReadLong(int32_t& value);
    SaveStream& ReadFloat(float& value);
    SaveStream& ReadDouble(double& value);

    // A negative count fails the stream.
    void WriteCharArray(const char* values, int32_t count);
    void WriteUCharArray(const uint8_t* values, int32_t count);
    void WriteShortArray(const int16_t* values, int32_t count);
    void WriteIntArray(const int32_t* values, int32_t count);
    void WriteLongArray(const int32_t* values, int32_t count);
    void WriteFloatArray(const float* values, int32_t count);

    void ReadCharArray(char* values, int32_t count);
    void ReadUCharArray(uint8_t* values, int32_t count);
    void ReadShortArray(int16_t* values, int32_t count);
    void ReadIntArray(int32_t* values, int32_t count);
    void ReadLongArray(int32_t* values, int32_t count);
    void ReadFloatArray(float* values, int32_t count);

    std::FILE* m_file = nullptr;
    uint32_t m_tag = 0; // the tag last written or read
    int32_t m_failed = 0;

private:
    template <typename T> void WriteValues(uint32_t tag, const T* values, int32_t count);
    template <typename T> void ReadValues(uint32_t tag, T* values, int32_t count);
    bool WriteTag(uint32_t tag);
    bool ReadTag(uint32_t tag);
};
