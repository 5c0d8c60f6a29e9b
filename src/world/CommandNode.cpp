/*
 * Keeps pools of command records in three payload sizes and defines the one order in which queues
 * hold them. A record's size class ties everything together: it selects the pool the record
 * returns to and tells the comparison which payload type it may cast to.
 */
#include "world/CommandNode.h"

#include <bit>

ObjectPool gCommandPoolSmall{[](int32_t) -> PoolItem* { return new SmallCommandNode(); }};
ObjectPool gCommandPoolMedium{[](int32_t) -> PoolItem* { return new MediumCommandNode(); }};
ObjectPool gCommandPoolLarge{[](int32_t) -> PoolItem* { return new LargeCommandNode(); }};

void MediumCommandNode::Reset() {
    CommandNode::Reset();
    for (uint8_t& b : m_payload) b = 0;
}

// Built byte by byte, so the word is the same whatever the host's byte order: bytes 1, 2, 0, 0
// give 513.
uint32_t MediumCommandNode::Word(int32_t i) const {
    const uint8_t* p = m_payload + 4 * i;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void LargeCommandNode::Reset() {
    CommandNode::Reset();
    m_mask = 0;
    for (int16_t& v : m_values) v = 0;
}

int32_t LargeCommandNode::ValueCount() const {
    return std::popcount(static_cast<unsigned>(m_mask));
}

// Compares instead of subtracting, since a difference of two distant ticks could overflow.
template <typename T> static int32_t Order(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The sender is no part of the key, so commands that differ only in sender compare equal. The
// casts below rely on both size classes having just compared equal.
int32_t CompareCommandKeys(const CommandNode* a, const CommandNode* b) {
    if (int32_t c = Order(a->m_tick, b->m_tick)) return c;
    if (int32_t c = Order(a->m_code, b->m_code)) return c;
    if (int32_t c = Order(a->m_sizeClass, b->m_sizeClass)) return c;
    if (a->m_sizeClass == 1) {
        auto* ma = static_cast<const MediumCommandNode*>(a);
        auto* mb = static_cast<const MediumCommandNode*>(b);
        if (int32_t c = Order(ma->Word(0), mb->Word(0))) return c;
        return Order(ma->Word(1), mb->Word(1));
    }
    if (a->m_sizeClass == 2) {
        auto* la = static_cast<const LargeCommandNode*>(a);
        auto* lb = static_cast<const LargeCommandNode*>(b);
        if (int32_t c = Order(la->m_mask, lb->m_mask)) return c;
        // Masks are equal here, so both carry the same number of values (at most eight).
        const int32_t n = la->ValueCount();
        for (int32_t i = 0; i < n; ++i)
            if (int32_t c = Order(la->m_values[i], lb->m_values[i])) return c;
    }
    return 0;
}

int32_t CommandNode::IsAfterOrEqual(const CommandNode* other) const {
    return CompareCommandKeys(this, other) >= 0 ? 1 : 0;
}

// Any class other than 1 or 2 gets the small pool, which is why ReleaseCommandRecord checks the
// class first.
ObjectPool& CommandPoolOfClass(int32_t sizeClass) {
    if (sizeClass == 1) return gCommandPoolMedium;
    if (sizeClass == 2) return gCommandPoolLarge;
    return gCommandPoolSmall;
}

void ReleaseCommandRecord(CommandNode* record) {
    if (record && record->m_sizeClass <= 2) CommandPoolOfClass(record->m_sizeClass).ReleaseTrimmed(record);
}
