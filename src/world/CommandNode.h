#pragma once
#include <cstdint>

#include "frame/ObjectPool.h"

// A lock-step command: it runs on every machine when the simulation reaches its tick. Queues keep
// records ordered by (tick, code, size class, payload). Size class 0 has no payload, class 1
// eight bytes (two 32-bit words), class 2 a mask byte and eight 16-bit values, of which as many are
// in use as the mask has bits set.
class CommandNode : public PoolItem {
public:
    explicit CommandNode(uint8_t sizeClass) : m_sizeClass(sizeClass) {}
    void Reset() override {
        m_tick = 0;
        m_code = 0;
    }
    // 1 when this record's key is greater than or equal to the other's.
    virtual int32_t IsAfterOrEqual(const CommandNode* other) const;

    int32_t m_tick = 0;
    uint8_t m_code = 0;
    uint8_t m_sizeClass = 0;
    int32_t m_sender = 0;
};

class SmallCommandNode : public CommandNode {
public:
    SmallCommandNode() : CommandNode(0) {}
};

class MediumCommandNode : public CommandNode {
public:
    MediumCommandNode() : CommandNode(1) {}
    void Reset() override;
    // Payload words as the ordering reads them: little-endian 32-bit halves of the 8 bytes.
    uint32_t Word(int32_t i) const;

    uint8_t m_payload[8] = {};
};

class LargeCommandNode : public CommandNode {
public:
    static constexpr int32_t kValueCount = 8; // one per bit of the mask

    LargeCommandNode() : CommandNode(2) {}
    void Reset() override;
    int32_t ValueCount() const;

    uint8_t m_mask = 0;
    int16_t m_values[kValueCount] = {};
};

// -1, 0 or 1 as a's key is below, equal to or above b's.
int32_t CompareCommandKeys(const CommandNode* a, const CommandNode* b);

// Back to the pool of its size class, trimmed. A record of no known class is left alone: handing it
// to another class's pool would give that pool a record of the wrong size.
void ReleaseCommandRecord(CommandNode* record);
extern ObjectPool gCommandPoolSmall;
extern ObjectPool gCommandPoolMedium;
extern ObjectPool gCommandPoolLarge;
ObjectPool& CommandPoolOfClass(int32_t sizeClass);
