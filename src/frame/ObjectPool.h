#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameHeap.h"

// A record that lives on an ObjectPool's free list while nobody holds it. The destructor is
// slot 0 and Reset slot 1; a returned record is reset before anyone can take it again.
class PoolItem {
public:
    PoolItem() = default;
    virtual ~PoolItem() = default;
    virtual void Reset() {}

    GAME_HEAP_OPERATORS

    PoolItem* m_next = nullptr;
    int32_t m_tag = 0;
};

// The record kinds a pool is made for.
enum PoolKind : int16_t {
    kPoolContact = 0,       // ContactRecord
    kPoolCommandSmall = 1,  // CommandNode of size class 0
    kPoolCommandMedium = 2, // ... 1
    kPoolCommandLarge = 3,  // ... 2
    kPoolNetBuffer = 4,     // NetBuffer
    kPoolWeaponSpec = 5,    // WeaponSpec
};

// Makes one record of a pool's kind; bufferSize is the adaptive variant's buffer size.
using PoolRecordMaker = PoolItem* (*)(int32_t bufferSize);

// Free list of ready-made records of one kind. The plain variant (Init, Get, Release,
// ReleaseChain) keeps everything it ever made; the adaptive variant (InitTyped, GetTyped,
// ReleaseTrimmed, ReleaseChainTrimmed) deletes returned records when far more are free than the
// running average in use. The pool is a mechanism only: whoever owns the record type defines the
// pool beside it and gives it the maker.
class ObjectPool {
public:
    constexpr explicit ObjectPool(PoolRecordMaker maker = nullptr) : m_maker(maker) {}
    ~ObjectPool() {} // records go only through DeleteAll

    void Init(int32_t count, int16_t kind, int32_t growStep);
    void InitTyped(int32_t count, int16_t kind, int32_t growStep, int32_t bufferSize);
    void SetTag(int32_t tag) { m_pendingTag = tag; }
    PoolRecordMaker Maker() const { return m_maker; }

    // Null only when the game heap cannot supply a single record.
    PoolItem* Get();
    PoolItem* GetTyped();

    void Release(PoolItem* record);
    void ReleaseTrimmed(PoolItem* record);
    void ReleaseChain(PoolItem* first);
    void ReleaseChainTrimmed(PoolItem* first);
    void DeleteAll();

    PoolItem* m_free = nullptr;
    int32_t m_made = 0;
    int16_t m_kind = -1;
    int32_t m_growStep = 0;
    int32_t m_pendingTag = -1;
    // Adaptive variant.
    int32_t m_periodOpen = 0;
    int32_t m_freeCount = 0;
    float m_averageInUse = 0.0f;
    int32_t m_bufferSize = 0;

private:
    PoolRecordMaker m_maker;

    PoolItem* MakeRecord() const;
    int32_t MakeOntoFreeList(int32_t count);
    PoolItem* TakeHead();
    void UpdateAverage();
};
