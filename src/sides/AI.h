#pragma once
#include <cstdint>
#include <vector>

#include "sides/AITask.h"
#include "sides/CitadelAssessment.h"
#include "units/AI.h"

class AimedWeaponMount;
class HumanPlayer;
class ImperiumPlayer;
struct Upgrade;
class BasicObject;
class Player;
class SaveStream;
struct Citadel;

// The strategist's tasks: each is a bit of its task mask, runs its phases one step per turn, and
// several run side by side, taking turns tick by tick.
enum CommanderTask : int32_t {
    kTaskNone = 0,
    kTaskBuyUpgrades = 1,
    kTaskRaid = 2,
    kTaskExpand = 3,
    kTaskDefend = 4,
    kTaskAttackWave = 5,
    kTaskSecondWave = 6,
    kTaskRepair = 7,
    kTaskSquad = 8,
    kTaskRecapture = 9,
    kTaskReplaceTower = 10,
    kTaskSellSpentEnergy = 11,
    kTaskKsatAttack = 12,
    kTaskGiveUp = 13,
};
constexpr int32_t kTaskCount = 14;
constexpr int32_t kTaskMostPhases = 3;

// Bits of the task mask that the side reads: a squad on its way keeps the Imperium in play, and a
// strategist that gave up takes it out.
constexpr uint32_t kStrategistKeepsSideInPlay = 1u << kTaskSquad;
constexpr uint32_t kStrategistSideDefeated = 1u << kTaskGiveUp;

constexpr int32_t kDefenderSlotsPerCitadel = 8;
constexpr int32_t kDefenderKindCount = 3; // soldiers, AAVs, tanks
constexpr int32_t kAttackerKindRows = 6;  // Wraith, tank, AAV, bomber, soldier, KSAT strike
constexpr int32_t kRaidRows = 4;
constexpr int32_t kRaidColumns = 4;
constexpr int32_t kUpgradeOrderLength = 11;
constexpr int32_t kRaidPositions = 4;
constexpr int32_t kRaidSpawnPoints = 20;
constexpr int32_t kCallInKinds = 4; // turret, soldiers, AAVs, tanks
// Citadels past this index take no bit of the 32-bit masks (mine queue, alert mask).
constexpr int32_t kMaskedCitadels = 32;
// Human sides, and the five threats each is rated on, for the attack-wave target choice.
constexpr int32_t kThreatSides = 4;
constexpr int32_t kThreatKinds = 5;
constexpr int32_t kNoKsatStrike = 2147483647;

// The Imperium's strategist: never placed in the world and in none of its side's lists, it thinks
// once a tick after the side's units. It plans every 32nd tick which of its thirteen tasks should
// run, lays mine fields around the citadels it holds, and gives one running task one step of work
// per tick. Units it commands hang in its unit slots as chains whose head has it as leader.
class CommanderAI : public AI {
public:
    CommanderAI();
    ~CommanderAI() override;
    CommanderAI(const CommanderAI&) = delete;
    CommanderAI& operator=(const CommanderAI&) = delete;

    // Takes the side's id, starts up, and sends the first squad when the level asks for one.
    virtual void Start(int32_t id);

    // The object operations it answers its own way.
    int32_t Checksum() override;
    void Save(SaveStream& stream) override;
    // 0, with the stream's error set, when the record does not fit this level.
    int32_t Load(SaveStream& stream) override;
    void OnLoaded() override;
    void Move() override {}
    void Think() override;
    void NotifyGroupOfRemoval() override {}
    void SetGroupLeader(AI*) override {}
    void SetGroupFollower(AI* unit) override { PromoteFollower(unit); }
    void UnlinkFromGroup(AI* unit) override { ReleaseUnit(unit); }
    int32_t DefaultRange() override { return 149630; }
    void LoadTuning() override {}
    void OnFollowerIdle(AI* unit) override { UnitIdle(unit); }

    // What the side and the tests read: the task the dispatcher serves now (0 none) and the mask.
    int32_t CurrentTask() const;
    uint32_t ActiveTasks() const { return m_activeTasks; }
    bool IsTaskActive(int32_t task) const { return (m_activeTasks >> task) & 1u; }

    // Task bookkeeping: only the planning and Start start tasks; the phase steps only end them.
    void StartTask(int32_t task);
    void EndTask(int32_t task);

    // Dispatch and planning.
    void StartUp();
    void PlanTasks();
    void PlanAttackWaves(int32_t own, int32_t enemy, int32_t citadels);
    void RunPhase(int32_t task, int32_t phase);

    // Unit chains in the strategist's slots.
    void PromoteFollower(AI* unit);
    void ReleaseUnit(AI* unit);
    void UnitIdle(AI* unit);

    // The citadel picture and attack record.
    void RefreshPicture(int32_t force);
    void NoteAttack(Citadel* citadel, BasicObject* attacker);
    int32_t IsCitadelSafe(int32_t index);

    // Mine fields and shared operations.
    void LayMines();
    void MarkForMines(int32_t index);
    int32_t PickUpgradeToBuy();
    int32_t PickBooster();
    void WatchCitadelHealth(int32_t index, int32_t start);
    void RecordVisit();
    int32_t CanRaidSide(int32_t side);
    void NoteTurretLost(int32_t id);

    // Unit and turret spawning.
    AI* SpawnUnit(int32_t kind, const float* point, int32_t lineTest, float radius);
    int32_t PlaceDefensiveTurret(int16_t heading, int16_t spread, int32_t teleport);
    int32_t CallInTurret();
    int32_t CallInDefenders(int32_t firstSlot, int32_t wanted, int32_t kind, const float* point, float radius,
                            int32_t lineTest);

    // Upgrade purchasing.
    int32_t BuyUpgrade(int32_t type);
    int32_t PickPersonalityUpgrade();
    int32_t PickUpgradeToSell(int32_t wanted);
    void MakeRoomForEnergy();
    void SellThenBuy(int32_t sold, int32_t wanted, int32_t lodeTest);

    // The phase steps of the tasks (111 to 132 in the object's operation table).
    void SquadChooseTarget();
    void BuyCaptureEscort();
    void RunCaptureSquad();
    void DefendSurvey();
    void AttackChooseTarget();
    void ChooseSecondAttackTarget();
    void DefendCallIn();
    void AttackSizeForce();
    void RaidRun();
    void RaidEnd();
    void ChooseTowerlessTarget();
    void BuyUpgradesStep();
    void RepairUpgrades();
    void AttackRun();
    void ExpandChooseTarget();
    void RecaptureCitadel();
    void ReplaceTowerChoose();
    void ReplaceTowerSend();
    void ReplaceTowerFinish();
    void SellSpentEnergy();
    void KsatChooseTarget();
    void KsatStrikeTarget();

    // The attack-wave target choice's ratings, one value per citadel each.
    void ScorePlatformHealth();
    void ScoreOwnerProximity();
    void ScoreLode();
    void ScoreEffectiveness();
    void ScoreAttackHistory();
    void ScoreUpgradeUse(int32_t (*threats)[kThreatKinds]);
    void ScorePlatformProximity();
    int32_t RateSideThreats(int32_t (*threats)[kThreatKinds]);

    // KSAT strikes: one at a point on the ground, with its sound.
    void StrikeAt(float x, float z);

    // The members, in the order of the object's layout.
    AimedWeaponMount* m_mineLayer = nullptr;
    int32_t m_lastRefreshTick = 0;
    int32_t m_attacksBy[kAttackerKindRows][kThreatSides] = {};
    uint32_t m_activeTasks = 0;
    AITask m_tasks[kTaskCount];
    int32_t m_currentTask = 0;
    CitadelAssessment m_assessment;
    int32_t m_nextCallIn[kCallInKinds] = {};
    int32_t m_holdingScale = 0;
    Citadel** m_ownCitadels = nullptr;
    Citadel** m_neutralCitadels = nullptr;
    Citadel** m_enemyCitadels = nullptr;
    int32_t* m_lastFailedTargetPtr = nullptr;
    int32_t* m_failCountPtr = nullptr;
    std::vector<int32_t> m_turretCallInsLeft;
    std::vector<int32_t> m_defenceRoundsLeft;
    std::vector<int32_t> m_repairsLeft;
    int32_t m_ownCount = 0;
    int32_t m_neutralCount = 0;
    int32_t m_enemyCount = 0;
    int32_t m_needTower = 0;
    int32_t m_enemyTowerless = 0;
    int32_t m_emptySlots = 0;
    int32_t m_citadelsWithRoom = 0;
    int32_t m_surplusEnergyBuildings = 0;
    int32_t m_attackInterval = 57600;
    int32_t m_ksatWarningEnd = 0;
    int32_t m_lastAttackerSide = 0;
    uint32_t m_alertMask = 0;
    uint32_t m_mannedTowerSides = 0;
    int32_t m_raidVictimSide = 0;
    int32_t m_recentlyAttacked = 0;
    std::vector<AI*> m_defenders; // n x 8
    AI* m_raiders[kRaidRows][kRaidColumns] = {};
    std::vector<int32_t> m_defenderState; // n x 8
    std::vector<int32_t> m_defenderCount;
    std::vector<int32_t> m_defenderKinds; // n x 3
    std::vector<int32_t> m_defenderSlotsUsed;
    std::vector<int32_t> m_attackedTick;
    std::vector<int32_t> m_weakestSlot;
    std::vector<int32_t> m_alertTick;
    std::vector<int32_t> m_lostTick;
    uint32_t m_mineQueue = 0;
    int32_t m_miningCitadel = -1;
    int32_t m_miningRow = 0;
    int32_t m_lastAttackTick = 0;
    float m_weakestHealth = 1.0f;
    std::vector<int32_t> m_healthLossRate;
    std::vector<int32_t> m_healthPercent;
    std::vector<int32_t> m_healthMax;
    std::vector<int32_t> m_healthSince;
    float m_raidTargetPos[kRaidPositions][3] = {};
    BasicObject* m_raidTarget = nullptr;
    int32_t m_raidTargetId = 0;
    int32_t m_nextPurchaseTick = 0;
    float m_squadTarget[3] = {};
    int32_t m_recaptureSlot = 0;
    static constexpr int32_t m_sellOrder[kUpgradeOrderLength] = {2, 10, 4, 1, 3, 5, 9, 7, 6, 8, 8};
    static constexpr int32_t m_buyOrder[kUpgradeOrderLength] = {2, 10, 4, 1, 3, 0, 0, 0, 0, 0, 0};
    int32_t m_personality = 0;
    int32_t m_nextKsatTick = kNoKsatStrike;
    int32_t m_squadsMade = 0;
    int32_t m_towerlessWaves = 0;
    int32_t m_psychoState = 0;
    int32_t m_psychoWaves = 0;
    std::vector<int32_t> m_scoreEffectiveness;
    std::vector<int32_t> m_scoreUpgradeUse;
    std::vector<int32_t> m_scoreLode;
    std::vector<int32_t> m_scorePlatformProximity;
    std::vector<int32_t> m_scorePlatformHealth;
    std::vector<int32_t> m_scoreOwnerProximity;
    std::vector<int32_t> m_scoreAttackHistory;
    std::vector<int32_t> m_sortIndex;
    std::vector<int32_t> m_sortKey;
    std::vector<int32_t> m_attackGap;
    std::vector<int32_t> m_lastAttackOn;
    int32_t m_raidNextTick = 0;
    float m_raidSpawnPoints[kRaidSpawnPoints][3] = {};
    int32_t m_raidSpawnPointCount = 0;
    int32_t m_raidSpawnCursor = 0;
    int32_t m_raidEndTick[kThreatSides] = {};
    int32_t m_startCursor = 0;
    int32_t m_ksatFar = 0;
    int32_t m_raidSide = -1;
    int32_t m_raidTargetLost = 0;
    std::vector<Citadel*> m_prevOwnCitadels;

    // Whether StartUp has sized the arrays of the level's citadels.
    bool m_started = false;
    // The citadel count the arrays were sized for.
    int32_t m_citadelCount = 0;

private:
    // The states of an attack run and of a raid, one step each over the task's record, and the
    // dispatch to the step of the state the task stands at.
    StepEnd AttackRunStep(AITask& task, const Citadel& c, BasicObject& target, const ImperiumPlayer& side);
    StepEnd AttackRunStart(AITask& task, const Citadel& c);
    StepEnd AttackRunNextBomber(AITask& task, const ImperiumPlayer& side);
    StepEnd AttackRunLaunchBomber(AITask& task);
    StepEnd AttackRunBomberOrders(AITask& task, BasicObject& target);
    StepEnd AttackRunRoute(AITask& task, const Citadel& c, const BasicObject& target,
                           const ImperiumPlayer& side);
    StepEnd AttackRunRouteSearch(AITask& task, const Citadel& c, const BasicObject& target);
    StepEnd AttackRunCallIn(AITask& task, const BasicObject& target, const ImperiumPlayer& side);
    StepEnd AttackRunHandOver(AITask& task, const Citadel& c, BasicObject& target);
    StepEnd AttackRunWatch(AITask& task, const Citadel& c, const ImperiumPlayer& side);
    StepEnd RaidStep(AITask& task, int32_t victim, bool gone);
    StepEnd RaidChooseVictim(AITask& task);
    StepEnd RaidStartSearch(AITask& task, int32_t victim, bool gone);
    StepEnd RaidSearching(AITask& task, int32_t victim, bool gone);
    StepEnd RaidPlan(AITask& task, int32_t victim);
    StepEnd RaidDrop(AITask& task, int32_t victim, bool gone);
    StepEnd RaidWatch(AITask& task, int32_t victim, bool gone);

    // The ids the saved slots held, between a load and OnLoaded.
    std::vector<int32_t> m_savedDefenderIds;
    int32_t m_savedRaiderIds[kRaidRows][kRaidColumns] = {};
    int32_t m_savedTaskUnitIds[kTaskCount][kTaskUnitTables][kTaskUnitPlaces] = {};
};

// The bit of citadel i in a 32-bit citadel mask; 0 for citadels the mask has no room for.
constexpr uint32_t CitadelBit(int32_t index) {
    return index >= 0 && index < kMaskedCitadels ? 1u << index : 0u;
}

// A tick plus a delay from the level's settings, held at the int range instead of wrapping.
int32_t TickPlus(int32_t tick, int32_t delay);
// A float cut toward zero into an int: NaN gives 0 and values past the int range stop at its ends, so
// that no machine reads an undefined conversion.
int32_t TruncToInt(double value);
// The strategist's holding of the level: (own - 1) / (n - 1) in floating point, with a level of one
// citadel (or none) dividing by 1, so that every machine gets the same finite value.
double HoldingFraction(double numerator, int32_t citadels);
// An upgrade's health with its bought repair, as a fraction of its most; 1 for a building with none.
float HealthFraction(const Upgrade* upgrade);
// Human side 0-3 when it is in play, else null.
HumanPlayer* HumanSideInPlay(int32_t side);
// The map location players read for a point: a letter J to A across x and a number 1 to 10 across z.
void MapLocationOf(float x, float z, char* letter, int32_t* number);
// The column of a defender's kind in the per-citadel counts (soldiers, AAVs, tanks); -1 for others.
int32_t DefenderKindColumn(int32_t kind);
// The tick of the next call-in of a kind after a delay that shrinks by up to 80 % as the Imperium
// holds more (holding scale 0 to 80).
int32_t NextCallInTick(int32_t holdingScale, int32_t delay);
// The level's KSAT strike rule, held to the three rules there are (0 tower first, 1 buildings first,
// 2 either by a draw).
int32_t KsatAttackType();
