#pragma once
#include <cstdint>

#include "frame/ObjectPool.h"

// A network message buffer from the session's pool; the pool needs only that it can be made with
// its size and made ready again.
// Stand-in: built with the network session, which fills in the rest.
class NetBuffer : public PoolItem {
public:
    explicit NetBuffer(int32_t size);
    ~NetBuffer() override;
    void Reset() override { m_length = 0; }

    uint8_t* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_length = 0;
};

// The session's message buffers (made with the pool's buffer size).
extern ObjectPool gNetBufferPool;
