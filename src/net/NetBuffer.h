#pragma once
#include <cstdint>

#include "frame/ObjectPool.h"

// One network message of the in-game session, taken from the session's pool: its bytes, its length,
// its capacity and the side that sent it (-1 for the session's own messages, or none yet).
class NetBuffer : public PoolItem {
public:
    static constexpr int32_t kCapacity = 64; // every message of play fits, except long chat lines

    explicit NetBuffer(int32_t size);
    ~NetBuffer() override;
    NetBuffer(const NetBuffer&) = delete;
    NetBuffer& operator=(const NetBuffer&) = delete;
    void Reset() override;

    // Starts a tick message: the kind 'A' and the sequence number.
    void BeginTick(int32_t sequence);
    // Copies n bytes behind the message when they fit: 1, else 0 and nothing changes.
    int32_t Append(const void* bytes, int32_t n);
    // The sequence number of a tick message (bytes 1 to 4).
    int32_t Sequence() const;
    NetBuffer* Next() const { return static_cast<NetBuffer*>(m_next); }

    uint8_t* m_data = nullptr;
    int32_t m_length = 0;
    int32_t m_size = 0;
    int32_t m_side = -1;
};

PoolItem* MakeNetBuffer(int32_t size);
// A pool of buffers of the game's own heap (made with the pool's buffer size).
extern ObjectPool gNetBufferPool;
