#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameHeap.h"
#include "world/BasicObject.h"
#include "world/SideStats.h"

struct Citadel;
struct UnitStatRecord;
struct WeaponStatRecord;
class WeaponSpec;
class SaveStream;
struct CitadelSideState;
struct HumanSideState;

constexpr int32_t kSideCount = 6;
constexpr int32_t kSideImperium = 4;
constexpr int32_t kSideNatives = 5;
// The low bits of an object id name its side; the serial number sits above them.
constexpr int32_t kIdSideBits = 6;
constexpr int32_t kIdSideMask = 0x3f;
// WeaponSpec entries 1 to 23 of a side; entry 13 is the turret's, entry 17 the citadel turret's.
constexpr int32_t kWeaponSpecEntries = 23;
constexpr int32_t kTurretSpecEntry = 13;
constexpr int32_t kCitadelTurretSpecEntry = 17;

// A side of the game. Sides 0 to 3 are human, side 4 the Imperium, side 5 the natives. A side
// hands out the ids of its objects, keeps them in three lists and walks them once per tick.
class Player {
public:
    explicit Player(int32_t side);
    virtual ~Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    GAME_HEAP_OPERATORS

    // Per-tick walks, in the order the tick loop calls them: ThinkUnits, then HandleUniverseTick.
    virtual void HandleUniverseTick();
    virtual BasicObject* FindObject(int32_t id);
    virtual int32_t Checksum();
    virtual void ThinkUnits();
    virtual void SetColour(int32_t index);
    // Mission end: the side drops out and its serial numbers start again; answers the presence.
    virtual int32_t LeaveMission();
    virtual void ClearMission();
    virtual void PrepareUnits();
    virtual int32_t ResetLevels() = 0;
    // The human side's own state (sides 0 to 3); null for the computer sides.
    virtual HumanSideState* Human() { return nullptr; }
    // The record of a side that owns citadels (the Imperium and the human sides); null for the others.
    virtual CitadelSideState* CitadelSide() { return nullptr; }
    virtual int32_t GetUnitPrice(int32_t) { return 0; }
    virtual int32_t GetUpgradePrice(int32_t) { return 0; }
    virtual int32_t CanAfford(int32_t) { return 1; }
    virtual int32_t Spend(int32_t) { return 0; }
    virtual void EarnBounty(int32_t) {}
    virtual int32_t EarnCredits(int32_t) { return 0; }
    // What a side's citadels earn (the towers' income, the energy buildings' pumping): only a human
    // side whose Wraith lives gains it; the other sides ignore it.
    virtual void AddIncome(int32_t) {}
    virtual void SetMoney(int32_t) {}
    virtual void CreditProductionTime(int32_t, float) {}
    // The side's stat look-ups: a value, a weapon row's word, the record and the level of a kind.
    // The three side classes answer from their own tables; a side without tables answers the
    // fallback values, no weapon and no record (the world core then keeps the object's own values).
    virtual int32_t GetStat(int32_t kind, int32_t stat, int32_t boosted);
    virtual int32_t GetWeaponStat(int32_t, int32_t, int32_t) { return 0; }
    virtual UnitStatRecord* GetStatRecord(int32_t) { return nullptr; }
    virtual int32_t GetLevel(int32_t) { return 0; }
    virtual int32_t HasForcesLeft();
    virtual int32_t IsAlive() { return HasForcesLeft(); }
    virtual int32_t IncreaseReady(int32_t) { return 0; }
    virtual int32_t DecreaseReady(int32_t) { return 0; }
    virtual void CountLiveUnit(int32_t) {}
    virtual void ObjectRemoved(int32_t) {}
    virtual void CountSeenEnemyUnit(int32_t) {}
    // What the side's strategist hears from its units: an attacker hit an item of one of its
    // citadels, and one of its citadel towers is lost. Only the Imperium has a strategist.
    virtual void NoteAttack(Citadel*, BasicObject*) {}
    virtual void NoteTurretLost(int32_t) {}
    // A human side's view and controls go back to its Wraith (the tower it manned leaves the world).
    virtual void ReturnToWraith() {}
    // What a human side's citadel buildings and its Wraith's drop mount ask it to bring in; the other
    // sides bring nothing. Soldiers, a tank or an AAV teleported in ahead of the driven vehicle, and a
    // bomber launched from a point toward (x, z): 0 when done, else the refusal (1 for a side that
    // has none); a power-up dropped near the Wraith: null when none was.
    virtual int32_t DeliverUnit(uint8_t, int32_t, int32_t, float, float) { return 1; }
    virtual int32_t BuildUnitAt(const float*, float, float) { return 1; }
    virtual BasicObject* DropObject(int32_t, int16_t, int32_t, int32_t, int32_t, int32_t) { return nullptr; }
    virtual int32_t GetBoosterCount(int32_t) { return 0; }
    virtual int32_t CountObjects(int32_t kind);
    // The side's record in a saved game. Load answers 0, with the stream failed, when the record
    // cannot be used: a short read, or a count, kind or id that names nothing of this side.
    virtual void Save(SaveStream& stream);
    virtual int32_t Load(SaveStream& stream);
    virtual void AfterLoad();

    int32_t NewObjectId();
    int32_t AddObject(BasicObject* object);
    void SetActive() { m_active = 1; }

    Player* m_next = nullptr;
    uint16_t m_side;
    uint16_t m_colourIndex = 0;
    uint8_t m_colours[4] = {0, 0, 0, 0};
    uint8_t m_artColours[4] = {0, 0, 0, 0};
    int32_t m_active = 0;
    int32_t m_nextSerial = 1;
    BasicObject m_otherMovers;
    BasicObject m_units;
    BasicObject m_statics;
    SideStats m_stats;
    // Entry e of the table is m_weaponSpecs[e - 1].
    WeaponSpec* m_weaponSpecs[kWeaponSpecEntries] = {};
    int32_t m_convoyCount = 0;

protected:
    // Fills the units' WeaponSpec entries; the citadel turret's entry is the citadel sides' own.
    void TakeUnitWeaponSpecs();
    void TakeRecordSpec(int32_t entry, int32_t tag, int32_t kind, int32_t boosted, int32_t lastParameter = 0);
    void TakeTableSpec(int32_t entry, int32_t tag, int32_t shotKind, int32_t ownerKind, int32_t boosted);
    // The row of a weapon a unit carries besides its own gun (sides/SideLookups.h): the side's own
    // table at the carrier's level; null when the side has none.
    const WeaponStatRecord* CarriedWeapon(int32_t shotKind, int32_t carrierKind);
};

extern Player* gPlayerTable[kSideCount];
extern Player* gPlayerList;
extern Player* gCurrentPlayer;
extern Player* gLocalPlayer;
extern int32_t gAlliances[kSideCount][kSideCount];
extern const uint8_t gSideColours[kSideCount][4];
// Bit i: side i took part in the mission that just ended.
extern uint8_t gSidesInPlay;

// A fresh side of the class its index takes: human 0 to 3, the Imperium 4, the Natives 5.
Player* NewSide(int32_t index);
// Fills gPlayerTable with the six fresh sides.
void CreateSides();

// Files a plain prototype (ObjectBank::AddPlainPrototype) at every model index the sides' stat tables
// give the kind. For tools and tests that place units without the kinds' model files.
void AddPlainPrototypesForSides(uint8_t kind, uint32_t flags, bool moves);

// The side that owns an id (its low 6 bits), or null for an id that names no side.
inline Player* SideOfId(int32_t id) {
    const int32_t side = id & kIdSideMask;
    return side < kSideCount ? gPlayerTable[side] : nullptr;
}
inline int32_t AreAllied(int32_t rowSide, int32_t columnSide) {
    return rowSide >= 0 && columnSide >= 0 && rowSide < kSideCount && columnSide < kSideCount &&
           gAlliances[rowSide][columnSide] != 0;
}

// The object an id names, or null: an id of no side, of a side out of play, or of no object. Ids
// from outside (a save, a peer's command) go through here and are never taken on trust.
BasicObject* FindObjectById(int32_t id);
// Hands an object taken from the bank for a saved record back to it, out of the world and without
// telling any side it lost an object.
void GiveBackSavedObject(BasicObject* object);
// The moving objects of m_otherMovers a side's save keeps (strikes and carriers); every other effect
// in flight is lost on load.
bool IsSavedOtherMoverKind(int32_t kind);
int32_t IsSideFlagSet(int32_t index);
// The mission-start alliances: each side its own friend, the Imperium and the natives allied.
void ResetAlliances();
