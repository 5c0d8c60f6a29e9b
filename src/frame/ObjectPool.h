#pragma once
#include <cstddef>
#include <cstdint>

// A record that lives on an ObjectPool's free list while nobody holds it. The destructor is
// slot 0 and Reset slot 1; a returned record is reset before anyone can take it again.
class PoolItem {
public:
    PoolItem() = default;
    virtual ~PoolItem() = default;
    virtual void Reset() {}

    static void* operator new(std::size_t bytes) noexcept;
    static void operator delete(void* p);

    PoolItem* m_next = nullptr;
    int32_t m_tag = 0;
};

// Free list of ready-made records of one kind. The plain variant (Init, Get, Release,
// ReleaseChain) keeps everything it ever made; the adaptive variant (InitTyped, GetTyped,
// ReleaseTrimmed, ReleaseChainTrimmed) deletes returned records when far more are free than the
// running average in use.
//   kind 0 ContactRecord, 1..3 CommandNode of size class 0..2, 4 NetBuffer, 5 WeaponSpec
class ObjectPool {
public:
    ObjectPool() = default;
    ~ObjectPool() {} // records go only through DeleteAll

    void Init(int32_t count, int16_t kind, int32_t growStep);
    void InitTyped(int32_t count, int16_t kind, int32_t growStep, int32_t bufferSize);
    void SetTag(int32_t tag) { m_pendingTag = tag; }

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
    PoolItem* MakeRecord() const;
    int32_t MakeOntoFreeList(int32_t count);
    PoolItem* TakeHead();
    void UpdateAverage();
};

extern ObjectPool gContactPool;
extern ObjectPool gWeaponSpecPool;
extern ObjectPool gCommandPoolSmall;
extern ObjectPool gCommandPoolMedium;
extern ObjectPool gCommandPoolLarge;
