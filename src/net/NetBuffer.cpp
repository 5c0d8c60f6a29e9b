#include "net/NetBuffer.h"

#include "frame/GameHeap.h"

ObjectPool gNetBufferPool{[](int32_t size) -> PoolItem* { return new NetBuffer(size); }};

NetBuffer::NetBuffer(int32_t size) {
    if (size > 0) m_data = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(size)));
    m_size = m_data ? size : 0;
}

NetBuffer::~NetBuffer() {
    GameFree(m_data);
}
