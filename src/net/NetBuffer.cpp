/*
 * Keeps one network message in a fixed block of the game's heap, which the pool can reset and hand
 * out again.
 */
#include "net/NetBuffer.h"

#include <cstring>

#include "frame/GameHeap.h"
#include "net/NetWire.h"

PoolItem* MakeNetBuffer(int32_t size) {
    return new NetBuffer(size);
}

ObjectPool gNetBufferPool{MakeNetBuffer};

NetBuffer::NetBuffer(int32_t size) {
    if (size > 0) m_data = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(size)));
    // A size of 0 or less, or a failed allocation, gives capacity 0, so Append refuses any bytes.
    m_size = m_data ? size : 0;
    if (m_data) std::memset(m_data, 0, static_cast<size_t>(m_size));
}

NetBuffer::~NetBuffer() {
    GameFree(m_data);
}

// Clears only the bytes in use.
void NetBuffer::Reset() {
    if (m_data) std::memset(m_data, 0, static_cast<size_t>(m_length));
    m_length = 0;
    m_side = -1;
}

void NetBuffer::BeginTick(int32_t sequence) {
    m_length = 0;
    // A buffer too small for the header stays empty, and Sequence then gives -1.
    if (m_size < kTickHeaderSize) return;
    m_data[0] = kMsgTick;
    PutInt32(m_data + 1, sequence);
    m_length = kTickHeaderSize;
}

int32_t NetBuffer::Append(const void* bytes, int32_t n) {
    if (n < 0 || m_length + n > m_size) return 0;
    std::memcpy(m_data + m_length, bytes, static_cast<size_t>(n));
    m_length += n;
    return 1;
}

int32_t NetBuffer::Sequence() const {
    return m_length >= kTickHeaderSize ? GetInt32(m_data + 1) : -1;
}
