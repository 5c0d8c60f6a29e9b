#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameHeap.h"
#include "sides/SideStats.h"
#include "world/BasicObject.h"

struct UnitStatRecord;
class CommanderAI;

// A side of the game. Sides 0 to 3 are human, side 4 the Imperium, side 5 the natives.
// Stand-in: built with the sides. Only what the frame and the world core need so far.
class Player {
public:
    explicit Player(int32_t side) : m_side(side) {}
    virtual ~Player() = default;

    GAME_HEAP_OPERATORS

    int32_t m_side;

    // Per-tick walks, in the order the tick loop calls them: ThinkUnits, then HandleUniverseTick.
    virtual void HandleUniverseTick();
    virtual BasicObject* FindObject(int32_t id);
    virtual int32_t Checksum();
    virtual void ThinkUnits();
    virtual void SetColour(int32_t index);
    virtual void EarnBounty(int32_t) {}
    // The side's record for the kind at its current level, or null.
    // Stand-in: built with the per-side stat look-ups.
    virtual UnitStatRecord* GetStatRecord(int32_t) { return nullptr; }
    virtual void ObjectRemoved(int32_t) {}

    int32_t NewObjectId();
    int32_t AddObject(BasicObject* object);
    void SetActive() { m_active = 1; }

    Player* m_next = nullptr;
    uint16_t m_colourIndex = 0;
    uint8_t m_colours[4] = {0, 0, 0, 0};
    uint8_t m_artColours[4] = {0, 0, 0, 0};
    int32_t m_active = 0;
    int32_t m_nextSerial = 1;
    BasicObject m_otherMovers;
    BasicObject m_units;
    BasicObject m_statics;
    SideStats m_stats;
    int32_t m_convoyCount = 0;
};

// Stand-in: built with the human sides.
class HumanPlayer : public Player {
public:
    explicit HumanPlayer(int32_t side) : Player(side) {}

    // Queues the target-lock command when the object under the sight changed.
    // Stand-in: built with the human sides' command queue.
    void UpdateTargetLock(int32_t, int32_t) {}

    BasicObject* m_wraith = nullptr;
    BasicObject* m_vehicle = nullptr;
    BasicObject* m_viewed = nullptr;
    int32_t m_present = 0;
    int32_t m_seenEnemySoldiers = 0;
    int32_t m_seenEnemyTanks = 0;
    int32_t m_seenEnemyAavs = 0;
    int32_t m_lives = 0;
    int32_t m_lastSpeechTick = 0;
    int32_t m_attackWarnTick = 0;
    int32_t m_attackWarnCitadel = -1;
    int16_t m_lastSpeech = 0;
};

// Stand-in: built with the Imperium side.
class ImperiumPlayer : public Player {
public:
    explicit ImperiumPlayer(int32_t side) : Player(side) {}

    CommanderAI* m_strategist = nullptr;
};

// Stand-in: built with the native side.
class NativePlayer : public Player {
public:
    explicit NativePlayer(int32_t side) : Player(side) {}
};

extern Player* gPlayerTable[6];
extern Player* gPlayerList;
extern Player* gCurrentPlayer;
extern Player* gLocalPlayer;
extern int32_t gAlliances[6][6];
extern const uint8_t gSideColours[6][4];

// The side that owns an id (its low 6 bits), or null for an id that names no side.
inline Player* SideOfId(int32_t id) {
    const int32_t side = id & 0x3f;
    return side < 6 ? gPlayerTable[side] : nullptr;
}
inline int32_t AreAllied(int32_t rowSide, int32_t columnSide) {
    return rowSide < 6 && columnSide < 6 && gAlliances[rowSide][columnSide] != 0;
}
