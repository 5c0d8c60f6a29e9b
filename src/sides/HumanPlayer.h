#pragma once
#include <cstdint>

#include "sides/CitadelPlayer.h"
#include "sides/SideLevels.h"
#include "world/HumanSideState.h"

class CommandNode;

constexpr int32_t kGroupSize = 10;
constexpr int32_t kPowerUpTypeCount = 9;
constexpr int32_t kNameLength = 32;
constexpr int32_t kLongNameLength = 128;

// Side command codes that the sides themselves queue or read.
enum SideCommandCode : uint8_t {
    kCommandQuit = 25,
    kCommandFirstTower = 33,
    kCommandReturnToWraith = 34,
    kCommandNextTower = 35,
    kCommandViewCitadel = 36,
    kCommandReviveAtSafePlace = 37,
    kCommandReviveAtStart = 38,
    kCommandReviveAtNearestCitadel = 39,
    kCommandReviveAtNewestCitadel = 40,
    kCommandOpenOverheadMap = 49,
    kCommandOverheadMapChoice = 50,
    kCommandInstallUpgrade = 26,
    kCommandDeploySoldiers = 27,
    kCommandDeployTank = 28,
    kCommandDeployAav = 29,
    kCommandDeployBomber = 30,
    kCommandKsatStrike = 31,
    kCommandAutoCallIn = 32,
    kCommandSellUpgrade = 41,
    kCommandRepairUpgrade = 42,
    kCommandCallInTurret = 43,
    kCommandCallInSam = 44,
    kCommandRecycle = 45,
    kCommandClearTarget = 46,
    kCommandLockTarget = 47,
    kCommandGroupOrder = 48,
    kCommandAlly = 51,
    kCommandEndAlliance = 52,
    kCommandKeepAlive = 53,
};

// The citadel number that sends the view back to the Wraith.
constexpr uint16_t kViewBackToWraith = 0xffff;
constexpr int32_t kEndTextSize = 512;

// The end text the debriefing shows, written for the local side only.
extern char gEndText[kEndTextSize];
// Human sides still present: counted at mission start, and the quit of a remote side counts it down.
extern int32_t gPresentHumanCount;
// Counts the sides 0 to 3 whose player is present into gPresentHumanCount; the count.
int32_t CountPresentHumanSides();

// This machine's own side as the human side it is: null when there is no local side (outside a
// mission) or it is no human side. The one way to the local human side.
class HumanPlayer;
HumanPlayer* LocalHumanSide();

// Random power-ups run only while the level file asks for them (its mission switch, set with the
// level settings and their overrides).
extern int32_t gUseRandomPowerUps;

// A human player's side (sides 0 to 3): the Wraith, the vehicle driven and the object the
// camera follows, the target lock, the unit group, the lock-step side command queue, the Wraith's
// WeaponSpecs and random power-ups.
class HumanPlayer : public CitadelPlayer, public HumanSideState {
public:
    explicit HumanPlayer(int32_t side);
    ~HumanPlayer() override;

    void HandleUniverseTick() override;
    BasicObject* FindObject(int32_t id) override;
    int32_t Checksum() override;
    void ThinkUnits() override;
    int32_t LeaveMission() override;
    void ClearMission() override;
    void PrepareUnits() override;
    int32_t ResetLevels() override;
    HumanSideState* Human() override { return this; }
    void EarnBounty(int32_t amount) override;
    void AddIncome(int32_t amount) override;
    int32_t GetUnitPrice(int32_t kind) override;
    int32_t GetStat(int32_t kind, int32_t stat, int32_t boosted) override;
    int32_t GetWeaponStat(int32_t shotKind, int32_t ownerKind, int32_t word) override;
    UnitStatRecord* GetStatRecord(int32_t kind) override;
    int32_t GetLevel(int32_t kind) override;
    int32_t HasForcesLeft() override;
    // Ready counts of the call-ins (m_callInCounts 1 to 7); the new count, 0 for another kind.
    int32_t IncreaseReady(int32_t kind) override;
    int32_t DecreaseReady(int32_t kind) override;
    void CountLiveUnit(int32_t kind) override;
    void CountSeenEnemyUnit(int32_t kind) override;
    // The weapon row a shot kind and its shooter read at this side's levels; null for none.
    WeaponStatRecord* GetWeaponRecord(int32_t shotKind, int32_t ownerKind);
    // The side's record in a saved game: name, the Wraith's own record, revivals, free call-ins,
    // power-up settings and call-in counters before the citadel side's record. Load takes the values
    // as saved, and only once the whole record has read: one cut short leaves them as they were.
    void Save(SaveStream& stream) override;
    int32_t Load(SaveStream& stream) override;
    // The Wraith first, then the three lists: the loaded objects turn their ids back into links.
    void AfterLoad() override;
    // The object the side's view follows; the local side's target camera follows it too.
    void SetViewObject(BasicObject* object);

    // Citadel towers, the overhead map and revival: what side commands 33 to 40, 49 and 50 do at
    // their tick. Each checks its own conditions and ends silently when they do not hold.
    void ControlTower(BasicObject* tower);
    void ControlWraith();
    void ReturnToWraith() override;
    void JumpToFirstTower();                                // 33
    void NextTower();                                       // 35
    void ViewCitadel(int16_t number);                       // 36; -1 views the Wraith
    void ReviveWraith(int32_t code, int16_t heading);       // 37 to 40
    void OpenOverheadMap();                                 // 49
    void OverheadMapChoice(uint8_t action, uint8_t number); // 50

    // Stores a level from outside, pulled into the range of the entry's tables.
    void SetLevel(int32_t entry, int32_t level);
    void SetIdentity(int32_t netId, const char* name, const char* longName);
    int32_t ClearIdentity();
    // The side's Wraith or citadel turret with that id, or null.
    BasicObject* FindVehicle(int32_t id);

    // The target lock: only an object of the id's own side that exists and is a unit, structure
    // or hard point can be locked.
    void SetTargetById(int32_t id);
    void ClearTarget();
    // Once a frame for the local side: the target-lock commands for what the sight holds, the
    // vehicles' control states, and a keep-alive when a network frame would carry nothing.
    void UpdateTargetLock(int32_t now);

    // The end of this side's mission: once, with the quit queued after the delay.
    void EndMission(int32_t succeeded, const char* text, int32_t delay, int32_t aborted);
    void AbortMission();
    // The program ends during a network mission: the side's quit goes out now, also while a mission end
    // of its own is still waiting out its delay.
    void QuitAtExit();

    // A call-in of a kind: soldiers (a = how many), a tank, an AAV, or a bomber, strike or turret at
    // (a, b). Refusals are reported to the local player.
    void CallIn(uint8_t kind, int32_t a, int32_t b);
    int32_t CountProductionUpgrades(int32_t kind) const;
    // Buys the missing hit points of an own citadel's item, as far as the credits go.
    void RepairUpgrade(uint8_t citadelNumber, uint8_t slot);
    // Soldiers, a tank or an AAV teleported in ahead of the driven vehicle: 0 when any were
    // placed, 8 when the live-unit limit stopped the first, 6 when there was no room for it.
    int32_t DeliverUnit(uint8_t kind, int32_t count, int32_t spread, float distance, float step) override;
    // A bomber launched from a point toward (x, z).
    int32_t BuildUnitAt(const float* start, float x, float z) override;
    // A power-up dropped near the Wraith on free, flat, dry ground; null when none of ten places was.
    BasicObject* DropObject(int32_t flag, int16_t spread, int32_t minDistance, int32_t maxDistance,
                            int32_t type, int32_t amount) override;
    // A power-up placed at a point, with no room test.
    BasicObject* SpawnScripted(int32_t flag, const float* point, int32_t type, int32_t amount);
    // A power-up type drawn by weight; 0 when none was.
    int32_t PickRandomItem(int32_t* typeOut, int32_t* amountOut, int32_t checkSpecial);

    // Mission start: ready counts from the free units, and the automatic call-in's table.
    void InitCallIns();
    // Every fourth tick: what the automatic call-in would do now.
    void UpdateAutoCallIn();
    // Does it: the four values are halves of the turret point's and the ground point's x and z.
    void AutoCallIn(uint16_t s0, uint16_t s1, uint16_t s2, uint16_t s3);
    // The same at whole points (the earlier build sends the turret point alone and takes it for both).
    void AutoCallInAt(float turretX, float turretZ, float groundX, float groundZ);

    // Senders: each stamps a record with the wall-clock tick and this side, files it in order and
    // hands it to the session in a network game. The record stays in the local queue.
    void QueueCommand(uint8_t code);
    void QueueCommandByte(uint8_t code, uint8_t value);
    void QueueCommandTwoBytes(uint8_t code, uint8_t a, uint8_t b);
    void QueueCommandShorts(uint8_t code, int16_t a, int16_t b, int16_t c, int16_t d);
    void QueueCommandInt(uint8_t code, int32_t value);
    void QueueCommandShort(uint8_t code, int16_t value);
    void QueueCommandTwoInts(uint8_t code, int32_t a, int32_t b);
    // "SELL BACK UNIT": sells the hard-point item or recycles the unit under the sight.
    void SellBackUnit();
    void SellBackObject(BasicObject* object, int32_t recordedId);

    void InsertCommand(CommandNode* record);
    // Files a record received from another machine: this side's queue, its Wraith's or manned
    // turret's queue, or the held list.
    void RouteCommand(CommandNode* record);
    // Runs and releases the records of the current tick; a record whose tick has passed is
    // released unrun, alike on every machine.
    void RunCommands();
    // Carries out one side command at its tick, alike on every machine; only what the local
    // player sees and hears depends on the machine.
    void ExecuteCommand(CommandNode* record);
    // Hands the held vehicle commands of this tick to the vehicle they name, or releases them.
    void DeliverHeldCommands();

    int32_t m_levels[kHumanLevelCount] = {};
    char m_longName[kLongNameLength] = {};
    char m_name[kNameLength] = {};
    int32_t m_netId = -1;
    BasicObject* m_groupUnits[kGroupSize] = {};
    int32_t m_groupIds[kGroupSize] = {};
    int32_t m_groupTicks[kGroupSize] = {};
    int32_t m_groupCount = 0;
    int32_t m_rememberedCitadel = -1;
    int32_t m_viewTick = 0;
    CommandNode* m_commandHead = nullptr;
    CommandNode* m_commandTail = nullptr;
    CommandNode* m_heldHead = nullptr;
    CommandNode* m_heldTail = nullptr;
    int32_t m_seatOpen = 1;
    int32_t m_freeSoldiers = 0;
    int32_t m_freeTanks = 0;
    int32_t m_freeAavs = 0;
    int32_t m_freeBombers = 0;
    int32_t m_setupFlag = 0;
    int32_t m_liveSoldiers = 0;
    int32_t m_liveTanks = 0;
    int32_t m_liveAavs = 0;
    uint8_t m_autoTable[14][7] = {};
    int32_t m_quitTick = -1;
    int32_t m_quitQueued = 0;
    int32_t m_dropped = 0;
    int32_t m_lives = 0;
    int32_t m_overheadMapOpen = 0;
    int32_t m_powerupNextTick = 0;
    int32_t m_powerupWeightTotal = 0;
    struct PowerUpWeight {
        int32_t m_weight;
        int32_t m_amount;
    };
    PowerUpWeight m_powerupWeights[kPowerUpTypeCount] = {};
    int32_t m_powerupRadius[2] = {};
    int32_t m_powerupInterval[2] = {};
    int32_t m_adviceCode = 0;

private:
    bool WraithAlive() const;
    bool IsLocal() const;
    void InstallUpgradeCommand(int32_t type, int32_t citadelNumber);
    void SellUpgradeCommand(int32_t citadelNumber, int32_t slot);
    void Recycle(int32_t id);
    void GroupOrder();
    void EmptyGroup();
    void OrderGroup(BasicObject* object, bool guard);
    void SetAlliances(uint8_t mask, bool ally);
    void Quit();
    int32_t* LiveCounter(int32_t kind, int32_t* limit);
    int32_t CallInTurret(int32_t kind, int32_t a, int32_t b, int32_t price);
    int32_t ProduceCallIn(int32_t kind, int32_t a, int32_t b, int32_t price);
    int32_t CallInFreeUnit(int32_t kind, int32_t a, int32_t b, int32_t result);
    bool IsActionAvailable(int32_t action, int32_t friendly) const;
    int32_t TargetRow() const;
    bool RepairFirstDamaged();
    bool FindDeliveryPoint(BasicObject* unit, int32_t kind, int32_t spread, float distance, float step,
                           float* point);
    BasicObject* LaunchPowerUp(BasicObject* powerUp, int32_t flag, const float* point, int32_t type,
                               int32_t amount);
    // The citadel of that number when the side owns it; numbers from peers are checked here.
    Citadel* OwnedCitadel(int32_t number);
    void RandomPowerUps();
    void PruneGroup();
    void ReleaseQueues();
    WeaponSpec* TakeWraithSpec(int32_t shotKind, int32_t ownerKind, bool repair = false);
    CommandNode* TakeRecord(int32_t sizeClass, int32_t tag, uint8_t code);
    void Send(CommandNode* record);
};
