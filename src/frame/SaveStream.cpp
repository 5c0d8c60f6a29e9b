#include "frame/SaveStream.h"

#include "frame/LittleEndian.h"

namespace {

constexpr uint32_t kTagLong = 0xFEDCBA90, kTagInt = 0xFEDCBA92, kTagShort = 0xFEDCBA97;
constexpr uint32_t kTagFloatArray = 0xFEDCBA9B;

// Bytes per element that a tag stands for; 0 for a word that is no tag.
int32_t TagWidth(uint32_t tag) {
    switch (tag) {
    case 0xFEDCBA89:
    case 0xFEDCBA91:
    case 0xFEDCBA99:
    case 0xFEDCBAA0:
        return 1;
    case 0xFEDCBA97:
    case 0xFEDCBA9F:
        return 2;
    case 0xFEDCBA90:
    case 0xFEDCBA92:
    case 0xFEDCBA93:
    case 0xFEDCBA94:
    case 0xFEDCBA98:
    case 0xFEDCBA9A:
    case 0xFEDCBA9B:
        return 4;
    case 0xFEDCBA96:
        return 8;
    default:
        return 0;
    }
}

} // namespace

void SaveStream::Write(uint32_t tag, const void* bytes, size_t size) {
    m_tag = tag;
    uint8_t t[4];
    Put32(t, tag);
    if (!m_file || std::fwrite(t, 1, 4, m_file) != 4 ||
        (size && std::fwrite(bytes, 1, size, m_file) != size) || std::fflush(m_file) != 0)
        m_failed = 1;
}

bool SaveStream::Read(int32_t width, void* bytes, size_t size) {
    uint8_t t[4];
    if (m_failed || !m_file || std::fread(t, 1, 4, m_file) != 4) {
        m_failed = 1;
        return false;
    }
    m_tag = Le32(t);
    if (TagWidth(m_tag) != width || (size && std::fread(bytes, 1, size, m_file) != size)) {
        m_failed = 1;
        return false;
    }
    return true;
}

SaveStream& SaveStream::WriteShort(int16_t value) {
    uint8_t b[2];
    Put16(b, static_cast<uint16_t>(value));
    Write(kTagShort, b, 2);
    return *this;
}

SaveStream& SaveStream::WriteInt(int32_t value) {
    uint8_t b[4];
    Put32(b, static_cast<uint32_t>(value));
    Write(kTagInt, b, 4);
    return *this;
}

SaveStream& SaveStream::WriteLong(int32_t value) {
    uint8_t b[4];
    Put32(b, static_cast<uint32_t>(value));
    Write(kTagLong, b, 4);
    return *this;
}

void SaveStream::WriteFloatArray(const float* values, int32_t count) {
    if (count < 0) count = 0;
    uint8_t b[4 * 16];
    if (count > 16) {
        m_failed = 1;
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        PutFloat(b + 4 * i, values[i]);
    }
    Write(kTagFloatArray, b, size_t(4) * count);
}

SaveStream& SaveStream::ReadShort(int16_t& value) {
    uint8_t b[2];
    if (Read(2, b, 2)) value = static_cast<int16_t>(Le16(b));
    return *this;
}

SaveStream& SaveStream::ReadInt(int32_t& value) {
    uint8_t b[4];
    if (Read(4, b, 4)) value = static_cast<int32_t>(Le32(b));
    return *this;
}

SaveStream& SaveStream::ReadLong(int32_t& value) {
    uint8_t b[4];
    if (Read(4, b, 4)) value = static_cast<int32_t>(Le32(b));
    return *this;
}

void SaveStream::ReadFloatArray(float* values, int32_t count) {
    uint8_t b[4 * 16];
    if (count < 0 || count > 16) {
        m_failed = 1;
        return;
    }
    if (!Read(4, b, size_t(4) * count)) return;
    for (int32_t i = 0; i < count; ++i) {
        values[i] = LeFloat(b + 4 * i);
    }
}
