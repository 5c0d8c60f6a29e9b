/*
 * Writes and reads typed values and arrays on a stdio file, byte by byte in little-endian order,
 * so the format does not depend on the machine. Each typed method passes its tag to WriteValues or
 * ReadValues, which first handle the tag through WriteTag or ReadTag and then move the data in
 * chunks. Counts are not stored, so a reader must ask for the same kinds and counts in the order
 * they were written. The first error sets m_failed, after which further calls move no data; a
 * chain of calls can therefore be checked once at its end.
 */
#include "frame/SaveStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// The earlier build writes the same values without their tags.
constexpr bool kTagged = !PYXEN_BUILD;

// These words go into the file, so changing one breaks existing tagged saves. kTagUChar appears
// there as the bytes 89 BA DC FE.
enum Tag : uint32_t {
    kTagUChar = 0xFEDCBA89,
    kTagLong = 0xFEDCBA90,
    kTagChar = 0xFEDCBA91,
    kTagInt = 0xFEDCBA92,
    kTagFloat = 0xFEDCBA93,
    kTagUInt = 0xFEDCBA94,
    kTagDouble = 0xFEDCBA96,
    kTagShort = 0xFEDCBA97,
    kTagLongArray = 0xFEDCBA98,
    kTagCharArray = 0xFEDCBA99,
    kTagIntArray = 0xFEDCBA9A,
    kTagFloatArray = 0xFEDCBA9B,
    kTagShortArray = 0xFEDCBA9F,
    kTagUCharArray = 0xFEDCBAA0,
};

// Tags that read the same bytes the same way: their width, and whether they hold a floating value.
// 0 for a word that is no tag.
int32_t TagKind(uint32_t tag) {
    // The flag lies above every width, so a float (0x104) never matches a four-byte integer (4).
    constexpr int32_t kFloating = 0x100;
    switch (tag) {
    case kTagUChar:
    case kTagChar:
    case kTagCharArray:
    case kTagUCharArray:
        return 1;
    case kTagShort:
    case kTagShortArray:
        return 2;
    case kTagLong:
    case kTagInt:
    case kTagUInt:
    case kTagLongArray:
    case kTagIntArray:
        return 4;
    case kTagFloat:
    case kTagFloatArray:
        return 4 | kFloating;
    case kTagDouble:
        return 8 | kFloating;
    default:
        return 0;
    }
}

// Values move through this many bytes at a time, so no count asks for memory of its own.
constexpr size_t kChunkBytes = 512;

// The unsigned integer as wide as T, which bit_cast needs and which shifts without a sign.
template <typename T>
using Bits = std::conditional_t<
    sizeof(T) == 1, uint8_t,
    std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

// Lowest byte first: the int16_t value -2 has the bits 0xFFFE and is written FE FF. Floating
// values keep their exact bit pattern.
template <typename T> void Encode(T value, uint8_t* out) {
    const auto bits = std::bit_cast<Bits<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint64_t>(bits) >> (8 * i));
}

// The inverse of Encode. Each byte is widened to 64 bits before the shift, since a double needs
// shifts of up to 56.
template <typename T> T Decode(const uint8_t* in) {
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
    return std::bit_cast<T>(static_cast<Bits<T>>(bits));
}

} // namespace

bool SaveStreamTagged() {
    return kTagged;
}

// Gaps in the tag list, such as 0xFEDCBA95, are not tags.
bool IsSaveStreamTag(uint32_t word) {
    return TagKind(word) != 0;
}

bool SaveStream::WriteTag(uint32_t tag) {
    // Recorded before the failure check, so m_tag names the last write that was attempted.
    m_tag = tag;
    if (m_failed || !m_file) {
        m_failed = 1;
        return false;
    }
    // Without tags the call still reports success, so that the values follow.
    if (!kTagged) return true;
    uint8_t bytes[4];
    Encode(tag, bytes);
    if (std::fwrite(bytes, 1, 4, m_file) != 4) m_failed = 1;
    return !m_failed;
}

// Compares kinds, not exact tags: a value written as int can be read as uint or long, but not as
// float. In the tagged build m_tag holds the word found in the file, even when it does not match.
bool SaveStream::ReadTag(uint32_t tag) {
    if (m_failed || !m_file) {
        m_failed = 1;
        return false;
    }
    if (!kTagged) {
        m_tag = tag;
        return true;
    }
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, m_file) != 4) {
        m_failed = 1;
        return false;
    }
    m_tag = Decode<uint32_t>(bytes);
    if (TagKind(m_tag) != TagKind(tag)) m_failed = 1;
    return !m_failed;
}

// A count of 0 is valid and writes only the tag. A negative count, or a null pointer with a
// positive count, marks the stream failed before anything is written; this also keeps the casts to
// size_t below from turning a negative count into a huge one.
template <typename T> void SaveStream::WriteValues(uint32_t tag, const T* values, int32_t count) {
    if (count < 0 || (count > 0 && !values)) {
        m_failed = 1;
        return;
    }
    if (!WriteTag(tag)) return;
    uint8_t chunk[kChunkBytes];
    constexpr size_t kPerChunk = kChunkBytes / sizeof(T);
    for (size_t done = 0; done < static_cast<size_t>(count);) {
        // For int32_t a chunk holds 128 values, so 300 of them go out as 128, 128 and 44.
        const size_t n = std::min(kPerChunk, static_cast<size_t>(count) - done);
        for (size_t i = 0; i < n; ++i) Encode(values[done + i], chunk + i * sizeof(T));
        if (std::fwrite(chunk, sizeof(T), n, m_file) != n) {
            m_failed = 1;
            return;
        }
        done += n;
    }
    // stdio may hold the bytes back, so a write error could otherwise surface only after this call
    // had seemed to succeed.
    if (std::fflush(m_file) != 0) m_failed = 1;
}

// Mirrors WriteValues. When the tag does not match, the caller's values are left untouched, though
// the four tag bytes have been consumed.
template <typename T> void SaveStream::ReadValues(uint32_t tag, T* values, int32_t count) {
    if (count < 0 || (count > 0 && !values)) {
        m_failed = 1;
        return;
    }
    if (!ReadTag(tag)) return;
    uint8_t chunk[kChunkBytes];
    constexpr size_t kPerChunk = kChunkBytes / sizeof(T);
    for (size_t done = 0; done < static_cast<size_t>(count);) {
        const size_t n = std::min(kPerChunk, static_cast<size_t>(count) - done);
        // fread counts whole elements, so a value cut off halfway by the end of the file is not
        // decoded.
        const size_t got = std::fread(chunk, sizeof(T), n, m_file);
        for (size_t i = 0; i < got; ++i) values[done + i] = Decode<T>(chunk + i * sizeof(T));
        if (got != n) {
            // The end of the file inside the value: what came is kept, the rest stays as it was.
            m_failed = 1;
            return;
        }
        done += n;
    }
}

SaveStream& SaveStream::WriteChar(char value) {
    WriteValues(kTagChar, &value, 1);
    return *this;
}
SaveStream& SaveStream::WriteUChar(uint8_t value) {
    WriteValues(kTagUChar, &value, 1);
    return *this;
}
SaveStream& SaveStream::WriteShort(int16_t value) {
    WriteValues(kTagShort, &value, 1);
    return *this;
}
SaveStream& SaveStream::WriteInt(int32_t value) {
    WriteValues(kTagInt, &value, 1);
    return *this;
}
SaveStream& SaveStream::WriteUInt(uint32_t value) {
    WriteValues(kTagUInt, &value, 1);
    return *this;
}
// Also 32 bits wide: it differs from WriteInt only in the tag.
SaveStream& SaveStream::WriteLong(int32_t value) {
    WriteValues(kTagLong, &value, 1);
    return *this;
}
SaveStream& SaveStream::WriteFloat(float value) {
    WriteValues(kTagFloat, &value, 1);
    return *this;
}
SaveStream& SaveStream::WriteDouble(double value) {
    WriteValues(kTagDouble, &value, 1);
    return *this;
}

// The readers leave the variable as it was when the read fails, so callers should give it a
// sensible value first.
SaveStream& SaveStream::ReadChar(char& value) {
    ReadValues(kTagChar, &value, 1);
    return *this;
}
SaveStream& SaveStream::ReadUChar(uint8_t& value) {
    ReadValues(kTagUChar, &value, 1);
    return *this;
}
SaveStream& SaveStream::ReadShort(int16_t& value) {
    ReadValues(kTagShort, &value, 1);
    return *this;
}
SaveStream& SaveStream::ReadInt(int32_t& value) {
    ReadValues(kTagInt, &value, 1);
    return *this;
}
SaveStream& SaveStream::ReadUInt(uint32_t& value) {
    ReadValues(kTagUInt, &value, 1);
    return *this;
}
SaveStream& SaveStream::ReadLong(int32_t& value) {
    ReadValues(kTagLong, &value, 1);
    return *this;
}
SaveStream& SaveStream::ReadFloat(float& value) {
    ReadValues(kTagFloat, &value, 1);
    return *this;
}
SaveStream& SaveStream::ReadDouble(double& value) {
    ReadValues(kTagDouble, &value, 1);
    return *this;
}

// Neither the length nor a terminator is added; the reader has to know the count from elsewhere.
void SaveStream::WriteCharArray(const char* values, int32_t count) {
    WriteValues(kTagCharArray, values, count);
}
void SaveStream::WriteUCharArray(const uint8_t* values, int32_t count) {
    WriteValues(kTagUCharArray, values, count);
}
void SaveStream::WriteShortArray(const int16_t* values, int32_t count) {
    WriteValues(kTagShortArray, values, count);
}
void SaveStream::WriteIntArray(const int32_t* values, int32_t count) {
    WriteValues(kTagIntArray, values, count);
}
void SaveStream::WriteLongArray(const int32_t* values, int32_t count) {
    WriteValues(kTagLongArray, values, count);
}
void SaveStream::WriteFloatArray(const float* values, int32_t count) {
    WriteValues(kTagFloatArray, values, count);
}

// The buffer must have room for count values. Nothing is appended, so text read this way ends in a
// zero only if one was written.
void SaveStream::ReadCharArray(char* values, int32_t count) {
    ReadValues(kTagCharArray, values, count);
}
void SaveStream::ReadUCharArray(uint8_t* values, int32_t count) {
    ReadValues(kTagUCharArray, values, count);
}
void SaveStream::ReadShortArray(int16_t* values, int32_t count) {
    ReadValues(kTagShortArray, values, count);
}
void SaveStream::ReadIntArray(int32_t* values, int32_t count) {
    ReadValues(kTagIntArray, values, count);
}
void SaveStream::ReadLongArray(int32_t* values, int32_t count) {
    ReadValues(kTagLongArray, values, count);
}
void SaveStream::ReadFloatArray(float* values, int32_t count) {
    ReadValues(kTagFloatArray, values, count);
}
