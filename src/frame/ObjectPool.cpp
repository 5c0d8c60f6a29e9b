/*
 * Hands out records from a singly linked free list and takes them back, making more in steps of
 * m_growStep when the list is empty. Get with Release or ReleaseChain never touches m_freeCount;
 * GetTyped with the trimmed releases keeps it and the running average, so one pool must stay with
 * one set of calls. A record is reset on its way back, before it rejoins the list.
 */
#include "frame/ObjectPool.h"

#include "frame/GameHeap.h"

PoolItem* ObjectPool::MakeRecord() const {
    return m_maker ? m_maker(m_bufferSize) : nullptr;
}

// Returns how many records were made; fewer than asked only when the heap ran dry, and the
// counts then hold only what really exists.
int32_t ObjectPool::MakeOntoFreeList(int32_t count) {
    int32_t made = 0;
    for (; made < count; ++made) {
        PoolItem* record = MakeRecord();
        if (!record) break;
        record->m_next = m_free;
        m_free = record;
    }
    return made;
}

void ObjectPool::Init(int32_t count, int16_t kind, int32_t growStep) {
    m_kind = kind;
    m_growStep = growStep;
    m_made = MakeOntoFreeList(count);
    m_pendingTag = -1;
}

void ObjectPool::InitTyped(int32_t count, int16_t kind, int32_t growStep, int32_t bufferSize) {
    m_kind = kind;
    m_growStep = growStep;
    m_bufferSize = bufferSize;
    m_made = MakeOntoFreeList(count);
    m_freeCount = m_made;
    // Starting the average at the full count keeps early returns: with 10 records made, at most 10
    // are free, under the limit of 20.
    m_averageInUse = static_cast<float>(count);
    m_periodOpen = 1;
    m_pendingTag = -1;
}

PoolItem* ObjectPool::TakeHead() {
    PoolItem* record = m_free;
    if (!record) return nullptr;
    m_free = record->m_next;
    record->m_next = nullptr;
    // The tag from SetTag goes to one record only; the next take gets -1 unless it is set again.
    record->m_tag = m_pendingTag;
    m_pendingTag = -1;
    return record;
}

PoolItem* ObjectPool::Get() {
    if (!m_free) m_made += MakeOntoFreeList(m_growStep);
    return TakeHead();
}

PoolItem* ObjectPool::GetTyped() {
    m_periodOpen = 0;
    if (!m_free) {
        int32_t made = MakeOntoFreeList(m_growStep);
        m_made += made;
        m_freeCount += made;
    }
    PoolItem* record = TakeHead();
    if (record) m_freeCount -= 1;
    return record;
}

void ObjectPool::Release(PoolItem* record) {
    if (!record) return;
    record->Reset();
    record->m_next = m_free;
    m_free = record;
}

// A burst of returns between two takes counts as one sample of the records in use.
void ObjectPool::UpdateAverage() {
    if (!m_periodOpen) {
        const float inUse = static_cast<float>(m_made - m_freeCount);
        // The old average weighs nine tenths: 10 before and 20 in use now gives (90 + 20) * 0.1 =
        // 11, and returns are then deleted while more than 22 are free.
        m_averageInUse = (m_averageInUse * 9.0f + inUse) * 0.1f;
    }
    m_periodOpen = 1;
}

void ObjectPool::ReleaseTrimmed(PoolItem* record) {
    if (!record) return;
    UpdateAverage();
    if (static_cast<float>(m_freeCount) > 2.0f * m_averageInUse) {
        delete record;
        m_made -= 1;
        return;
    }
    record->Reset();
    record->m_next = m_free;
    m_free = record;
    m_freeCount += 1;
}

void ObjectPool::ReleaseChain(PoolItem* first) {
    if (!first) return;
    PoolItem* last = first;
    for (PoolItem* r = first; r; r = r->m_next) {
        r->Reset();
        last = r;
    }
    last->m_next = m_free;
    m_free = first;
}

void ObjectPool::ReleaseChainTrimmed(PoolItem* first) {
    if (!first) return;
    UpdateAverage();
    if (static_cast<float>(m_freeCount) > 2.0f * m_averageInUse) {
        while (first) {
            PoolItem* next = first->m_next;
            delete first;
            m_made -= 1;
            first = next;
        }
        return;
    }
    // Counted before linking: afterwards the walk would run on into the old free list.
    int32_t n = 0;
    for (PoolItem* r = first; r; r = r->m_next) ++n;
    ReleaseChain(first);
    m_freeCount += n;
}

void ObjectPool::DeleteAll() {
    while (m_free) {
        PoolItem* next = m_free->m_next;
        delete m_free;
        m_free = next;
    }
}
