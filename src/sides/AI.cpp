/*
 * Decides what the Imperium does as a side, one small step per tick. Think first plans, then lays
 * mines, then runs one phase step of the task under the cursor and moves the cursor to the next
 * active task. Planning only sets task bits and the per-task stamp, phase and repeat count; the
 * steps in the phase table do the work and end the tasks. StartUp has to run before the first
 * Think, because planning indexes arrays that it sizes by the level's citadel count. The last
 * three methods keep the unit slots pointing at the heads of their chains when units leave, move
 * up or fall idle.
 */
#include "sides/AI.h"

#include <climits>
#include <cmath>

#include "frame/DebugPrint.h"
#include "objects/Citadel.h"
#include "objects/WeaponMount.h"
#include "sides/ImperiumPlayer.h"
#include "sides/ImperiumSettings.h"
#include "units/PathPools.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kStrategistFlags = 0x3860;
constexpr int32_t kPlanningPeriod = 32;
constexpr int32_t kHealthWatchTicks = 960;
constexpr int32_t kKsatFarTicks = 1920;
constexpr int32_t kRecentAttackExtra = 480;
constexpr int32_t kRaidBasePeriod = 1920;
// The raid period shrinks with the holding: with 5 of 9 citadels the fraction is 4 / 8 = 0.5, so
// 1920 - 288 = 1632 ticks; holding all of them gives 1344.
constexpr double kRaidHoldingShrink = 576.0;
constexpr double kHoldingScaleTop = 80.0;
constexpr double kWaveGrowth = 3.0;
constexpr double kIntervalShrink = 0.9;
constexpr int32_t kMineLevelEntry = 16;
constexpr int16_t kMineMountValue = 3;
constexpr float kWeakHealth = 0.5f;

using PhaseStep = void (CommanderAI::*)();

// The phase steps of every task; null past a task's last phase.
constexpr PhaseStep kPhaseSteps[kTaskCount][kTaskMostPhases] = {
    {nullptr, nullptr, nullptr},
    {&CommanderAI::BuyUpgradesStep, nullptr, nullptr},
    {&CommanderAI::RaidRun, &CommanderAI::RaidEnd, nullptr},
    {&CommanderAI::ExpandChooseTarget, &CommanderAI::BuyCaptureEscort, &CommanderAI::RunCaptureSquad},
    {&CommanderAI::DefendSurvey, &CommanderAI::DefendCallIn, nullptr},
    {&CommanderAI::AttackChooseTarget, &CommanderAI::AttackSizeForce, &CommanderAI::AttackRun},
    {&CommanderAI::AttackChooseTarget, &CommanderAI::AttackSizeForce, &CommanderAI::AttackRun},
    {&CommanderAI::RepairUpgrades, nullptr, nullptr},
    {&CommanderAI::SquadChooseTarget, &CommanderAI::BuyCaptureEscort, &CommanderAI::RunCaptureSquad},
    {&CommanderAI::RecaptureCitadel, nullptr, nullptr},
    {&CommanderAI::ReplaceTowerChoose, &CommanderAI::ReplaceTowerSend, &CommanderAI::ReplaceTowerFinish},
    {&CommanderAI::SellSpentEnergy, nullptr, nullptr},
    {&CommanderAI::KsatChooseTarget, &CommanderAI::KsatStrikeTarget, nullptr},
    {nullptr, nullptr, nullptr},
};

ImperiumPlayer* Imperium() {
    // Gives null when the place is empty or holds another class of player, so callers test the
    // result before using it.
    return dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]);
}

int32_t Roll() {
    // Turns a draw into a whole percentage, 0.37 into 37, so that a test such as Roll() < chance
    // can use the level's settings as percentages.
    return TruncToInt(static_cast<double>(NextRandomValue()) * 100.0);
}

} // namespace

int32_t TickPlus(int32_t tick, int32_t delay) {
    // Adding in 64 bits keeps a huge delay from wrapping into the past. A sum held at INT_MAX can
    // never be below the current tick, so a test for a passed delay stays false for it.
    const int64_t sum = static_cast<int64_t>(tick) + delay;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int32_t>(sum);
}

int32_t TruncToInt(double value) {
    // NaN has to be caught first: both range comparisons are false for it, and it would reach the
    // cast.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int32_t>(value);
}

double HoldingFraction(double numerator, int32_t citadels) {
    // With 5 of 9 citadels the numerator 4 gives 4 / 8 = 0.5. A side with none passes -1, so the
    // result can be negative.
    const int32_t divisor = citadels > 1 ? citadels - 1 : 1;
    return numerator / static_cast<double>(divisor);
}

CommanderAI::CommanderAI() {
    m_kind = kKindUnitBuildingGroup;
    m_flags = kStrategistFlags;
    // No citadel has index -1, so the target search applies its failure penalty to none until a
    // failure is recorded.
    m_assessment.m_failedCitadel = -1;
    m_assessment.m_failCount = 0;
    m_lastFailedTargetPtr = &m_assessment.m_failedCitadel;
    m_failCountPtr = &m_assessment.m_failCount;
    for (AITask& task : m_tasks) {
        // Each task keeps its two paths for the strategist's whole life. StartUp does not take new
        // ones, and the destructor gives them back.
        task.m_pathA = TakePath();
        task.m_pathB = TakePath();
    }
}

CommanderAI::~CommanderAI() {
    delete m_mineLayer;
    m_mineLayer = nullptr;
    if (ImperiumPlayer* side = Imperium()) DebugLog("Imperium left game with $%d\n", side->m_credits);
    for (AITask& task : m_tasks) {
        ReleasePath(task.m_pathA);
        ReleasePath(task.m_pathB);
    }
}

void CommanderAI::Start(int32_t id) {
    m_id = id;
    // The initial squad counts towards the limit that PlanTasks checks when the side has lost
    // everything: with a limit of 2, one more squad can follow it.
    StartUp();
    if (gImperiumSettings.m_makeInitialSquad) {
        StartTask(kTaskSquad);
        ++m_squadsMade;
    }
}

void CommanderAI::StartUp() {
    // The mission start has put the natives in play by then exactly when the level asks for them.
    const Player* natives = gPlayerTable[kSideNatives];
    if (!natives || !natives->m_active) ApplyImperiumPreset();

    ImperiumPlayer* side = Imperium();
    // Deleting the old mount first lets StartUp run again without leaking it. The pointer stays
    // null when the side has no mine level or no mine weapon.
    delete m_mineLayer;
    m_mineLayer = nullptr;
    // The mount carries the mine weapon the side prepared for its mine level.
    if (side && side->m_levels[kMineLevelEntry] >= 0 && side->m_mineWeapon) {
        const float muzzle[3] = {0.0f, 0.0f, 0.0f};
        m_mineLayer = new AimedWeaponMount(this, side->m_mineWeapon, kMineMountValue, muzzle);
    }
    m_miningCitadel = -1;
    m_miningRow = 0;
    m_mineQueue = 0;

    const int32_t n = CitadelCount();
    m_citadelCount = n;
    m_assessment.AllocateLists(n);
    // These point straight into the assessment's vectors, so they have to be taken after
    // AllocateLists and taken again whenever it reallocates.
    m_ownCitadels = m_assessment.m_own.data();
    m_neutralCitadels = m_assessment.m_neutral.data();
    m_enemyCitadels = m_assessment.m_enemy.data();

    const auto sized = [n](std::vector<int32_t>& array, int32_t perCitadel, int32_t value) {
        array.assign(static_cast<size_t>(n) * static_cast<size_t>(perCitadel), value);
    };
    // Eight slots per citadel in one flat array: a level of 5 citadels has 40.
    m_defenders.assign(static_cast<size_t>(n) * kDefenderSlotsPerCitadel, nullptr);
    m_savedDefenderIds.assign(m_defenders.size(), 0);
    sized(m_defenderState, kDefenderSlotsPerCitadel, 0);
    sized(m_defenderCount, 1, 0);
    sized(m_defenderSlotsUsed, 1, 0);
    sized(m_lostTick, 1, 0);
    sized(m_turretCallInsLeft, 1, 0);
    sized(m_defenceRoundsLeft, 1, 0);
    sized(m_repairsLeft, 1, 0);
    sized(m_defenderKinds, kDefenderKindCount, 0);
    // Here -1 stands for nothing recorded. PlanTasks relies on it for m_healthSince: a 0 would
    // read as a watch begun at tick 0.
    for (auto* array : {&m_attackedTick, &m_weakestSlot, &m_alertTick, &m_healthLossRate, &m_healthPercent,
                        &m_healthMax, &m_healthSince, &m_attackGap, &m_lastAttackOn})
        sized(*array, 1, -1);
    for (auto* array :
         {&m_scoreEffectiveness, &m_scoreUpgradeUse, &m_scoreLode, &m_scorePlatformProximity,
          &m_scorePlatformHealth, &m_scoreOwnerProximity, &m_scoreAttackHistory, &m_sortIndex, &m_sortKey})
        sized(*array, 1, 0);
    m_prevOwnCitadels.assign(static_cast<size_t>(n), nullptr);
    for (AITask& task : m_tasks) {
        task.ForgetUnits();
        task.m_repeat = 0;
    }

    m_lastAttackerSide = 0;
    m_attackInterval = 57600;
    m_personality = 0;
    m_started = true;
}

int32_t CommanderAI::CurrentTask() const {
    // The cursor can rest on a task that is not active, which reads as 0. Think moves it on after
    // its step, so between ticks this is the task due next.
    if (m_currentTask < 1 || m_currentTask >= kTaskCount) return 0;
    return IsTaskActive(m_currentTask) ? m_currentTask : 0;
}

void CommanderAI::StartTask(int32_t task) {
    // Starting an active task changes nothing, so the planner can ask for the same task on every
    // pass without throwing it back to its first phase.
    if (task < 0 || task >= kTaskCount || IsTaskActive(task)) return;
    AITask& started = m_tasks[task];
    started.m_stamp = gCurrentTick;
    started.m_phase = 0;
    started.m_subPhase = 0;
    m_activeTasks |= 1u << task;
}

void CommanderAI::EndTask(int32_t task) {
    if (task < 0 || task >= kTaskCount) return;
    AITask& ended = m_tasks[task];
    // Ending stamps the task too, so delays measured from the stamp count from the end of the last
    // run, not from its start.
    ended.m_stamp = gCurrentTick;
    ended.m_phase = 0;
    ended.m_subPhase = 0;
    m_activeTasks &= ~(1u << task);
}

void CommanderAI::RunPhase(int32_t task, int32_t phase) {
    // A phase past the table or without a step ends the task, so a step can finish its task just
    // by moving the phase on.
    const PhaseStep step = phase < kTaskMostPhases ? kPhaseSteps[task][phase] : nullptr;
    if (step)
        (this->*step)();
    else
        EndTask(task);
}

void CommanderAI::Think() {
    PlanTasks();
    LayMines();
    const int32_t t = m_currentTask;
    // The give-up task lies outside this range on purpose: its row has no steps, so RunPhase would
    // end it and clear the bit that the side reads.
    if (t >= kTaskBuyUpgrades && t <= kTaskKsatAttack && IsTaskActive(t)) RunPhase(t, m_tasks[t].m_phase);
    int32_t next = t + 1 > kTaskGiveUp ? 0 : t + 1;
    // With an empty mask the search would never stop, hence the test. With tasks 4 and 11 active,
    // a cursor at 4 goes to 11, and from there wraps through 0 back to 4.
    if (m_activeTasks != 0) {
        while (!IsTaskActive(next)) next = next == kTaskGiveUp ? 0 : next + 1;
    }
    m_currentTask = next;
}

void CommanderAI::PlanTasks() {
    const int32_t tick = gCurrentTick;
    if (tick % kPlanningPeriod != 0) return;
    ImperiumPlayer* side = Imperium();
    if (!side) return;
    const ImperiumSettings& s = gImperiumSettings;

    RefreshPicture(1);
    const int32_t n = m_citadelCount;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t since = m_healthSince[static_cast<size_t>(i)];
        // The comparison is strict and made only on planning ticks: a watch begun at tick 100 is
        // due after 1060 and handled at 1088, the next multiple of 32.
        if (since >= 0 && TickPlus(since, kHealthWatchTicks) < tick) WatchCitadelHealth(i, 0);
    }

    // The strike counts as far when it is at least 1920 ticks and at least half the strike rate
    // away.
    const int64_t untilKsat = static_cast<int64_t>(m_nextKsatTick) - tick;
    m_ksatFar =
        !IsTaskActive(kTaskKsatAttack) && untilKsat >= kKsatFarTicks && untilKsat >= (s.m_ksatAttackRate >> 1)
            ? 1
            : 0;
    if (m_surplusEnergyBuildings != 0) StartTask(kTaskSellSpentEnergy);
    const int32_t own = m_ownCount, neutral = m_neutralCount, enemy = m_enemyCount;
    if (own != 0 && (PickUpgradeToBuy() != 0 || m_emptySlots != 0)) StartTask(kTaskBuyUpgrades);
    const double q = HoldingFraction(own - 1, n);
    // Half the holding gives 40 and the whole level 80; the scale goes below zero while the side
    // owns nothing.
    m_holdingScale = TruncToInt(q * kHoldingScaleTop);
    // While a squad is out, nothing below is planned; only selling energy and buying upgrades,
    // decided above, can still start.
    if (IsTaskActive(kTaskSquad)) return;

    bool busy = IsTaskActive(kTaskExpand) || IsTaskActive(kTaskRecapture);
    if (!busy && neutral != 0) {
        // A neutral citadel that still has defenders standing by can be taken back once the
        // replacement delay since its loss has passed. Expansion and recapture exclude each other
        // through busy.
        for (int32_t i = 0; i < n; ++i) {
            if (m_neutralCitadels[i] && m_defenderCount[static_cast<size_t>(i)] != 0 &&
                TickPlus(m_lostTick[static_cast<size_t>(i)], s.m_replaceTowerDelay) < tick) {
                StartTask(kTaskRecapture);
                busy = true;
            }
        }
    }

    if (own == 0) {
        // With no citadel left, the choice between another squad and giving up waits until every
        // task has ended and no citadel has defenders counted.
        if (m_activeTasks != 0) return;
        for (int32_t i = 0; i < n; ++i)
            if (m_defenderCount[static_cast<size_t>(i)] != 0) return;
        const int64_t cost =
            static_cast<int64_t>(side->GetUnitPrice(kKindAav)) + side->GetUpgradePrice(kUpgradeCitadelTurret);
        if (side->m_credits >= cost && m_squadsMade < s.m_reinitSquadCount) {
            StartTask(kTaskSquad);
            ++m_squadsMade;
        } else {
            // This bit stays set, so the test for active tasks above returns on every later pass
            // without citadels and no further squad is sent.
            StartTask(kTaskGiveUp);
        }
        return;
    }

    // Any one of three grounds is enough: the enemy holds more citadels, a wanted upgrade has no
    // empty slot, or the expansion period has passed. kNeverExpand overrules all three.
    if (!busy && neutral != 0 && s.m_expandRate != kNeverExpand &&
        (enemy > own || (PickUpgradeToBuy() != 0 && m_emptySlots == 0) ||
         TickPlus(m_tasks[kTaskExpand].m_stamp, s.m_expandRate) < tick))
        StartTask(kTaskExpand);

    PlanAttackWaves(own, enemy, n);

    // Raids: a convoy, the players, or nothing this time.
    const int32_t raidPeriod = kRaidBasePeriod - TruncToInt(q * kRaidHoldingShrink);
    if (!IsTaskActive(kTaskRaid) && TickPlus(m_tasks[kTaskRaid].m_stamp, raidPeriod) < tick) {
        StartTask(kTaskRaid);
        const int32_t convoyRoll = Roll();
        const int32_t playerRoll = Roll();
        int32_t convoySides = 0;
        if (convoyRoll < s.m_attackConvoyRate) {
            for (int32_t h = 0; h < kThreatSides; ++h)
                if (gPlayerTable[h] && gPlayerTable[h]->m_convoyCount > 0) ++convoySides;
            if (convoySides > 0) {
                // Picks the k-th side that has convoys: with three such sides a draw of 0.5 gives
                // 1 + 1 = 2, the second of them.
                int32_t k = TruncToInt(static_cast<double>(convoySides) * NextRandomValue()) + 1;
                for (int32_t h = 0; h < kThreatSides; ++h) {
                    if (!gPlayerTable[h] || gPlayerTable[h]->m_convoyCount <= 0) continue;
                    if (--k == 0) {
                        m_raidSide = h;
                        break;
                    }
                }
            }
        }
        // Reached with 0 both when the convoy roll failed and when no side has a convoy. If the
        // player roll fails as well, ending the raid at once makes the next try wait a full
        // period.
        if (convoySides == 0) {
            if (playerRoll < s.m_attackPlayerRate)
                m_raidSide = -1;
            else
                EndTask(kTaskRaid);
        }
    }

    if (m_personality == 0 && m_nextKsatTick < tick && side->m_upgradeCounts[kUpgradeKsatDish] > 0)
        StartTask(kTaskKsatAttack);
    if (own > 0) StartTask(kTaskDefend);
    if (m_weakestHealth < kWeakHealth) StartTask(kTaskRepair);
    if (m_needTower) StartTask(kTaskReplaceTower);
}

void CommanderAI::PlanAttackWaves(int32_t own, int32_t enemy, int32_t n) {
    const int32_t tick = gCurrentTick;
    const ImperiumSettings& s = gImperiumSettings;
    AITask& first = m_tasks[kTaskAttackWave];
    AITask& second = m_tasks[kTaskSecondWave];
    const int32_t waves = s.m_attackWaves;
    // This gives h, the number of waves in a series. With a setting of 2 and 5 of 9 citadels, the
    // product 8 / 8 = 1 grows by 3 to h = 5; holding every citadel gives 8.
    const int64_t waveProduct = static_cast<int64_t>(waves) * (own - 1);
    const int32_t h =
        TruncToInt(static_cast<double>(waves) + TruncToInt(HoldingFraction(waveProduct, n) * kWaveGrowth));
    if (own != 0 && n - enemy > s.m_psychoIndex) m_psychoState = 0;

    if (!IsTaskActive(kTaskAttackWave)) {
        // State 1 starts a new wave as soon as the last has ended. With a limit of 3, the fourth
        // start brings the count to 4 and state 2, which stops this until the side has recovered
        // enough to return to 0.
        if (m_psychoState == 1) {
            ++m_psychoWaves;
            StartTask(kTaskAttackWave);
        }
        if (m_psychoWaves > s.m_psychoWaves) m_psychoState = 2;
    }
    if (!IsTaskActive(kTaskAttackWave)) {
        // The first wave sets the repeat count to 1 and each follow-up adds one without waiting.
        // For h = 5 that makes four follow-ups; at 5 the count returns to 0 and the interval
        // applies again.
        if (first.m_repeat >= h) first.m_repeat = 0;
        if (first.m_repeat > 0 && first.m_repeat < h) {
            StartTask(kTaskAttackWave);
            ++first.m_repeat;
        }
    }
    if (!IsTaskActive(kTaskAttackWave)) {
        const int32_t rate = s.m_attackRate;
        const int64_t rateProduct = static_cast<int64_t>(rate) * (own - 1);
        // With a rate of 3000 and 5 of 9 citadels the wait is 3000 - 1350 = 1650 ticks; holding
        // every citadel leaves a tenth of the rate.
        int32_t w = TruncToInt(static_cast<double>(rate) -
                               TruncToInt(HoldingFraction(rateProduct, n) * kIntervalShrink));
        if (m_recentlyAttacked) w = TickPlus(w, kRecentAttackExtra);
        if (m_psychoState < 1 && own != 0 && n - enemy <= s.m_psychoIndex) {
            w = 0;
            m_psychoWaves = 0;
            m_psychoState = 1;
        }
        m_attackInterval = w;
        const int32_t towerless = s.m_towerlessAttackWaves;
        if (m_enemyTowerless && towerless != 0) {
            // Once the allowed number of these extra waves is used up, the count reopens only
            // after a full interval. A wave started here has a fresh stamp, which keeps the
            // regular start below from also firing.
            if (m_towerlessWaves == towerless && TickPlus(first.m_stamp, w) < tick) m_towerlessWaves = 0;
            if (m_towerlessWaves < towerless) {
                ++m_towerlessWaves;
                StartTask(kTaskAttackWave);
            }
        }
        if (first.m_repeat == 0 && TickPlus(first.m_stamp, w) < tick && enemy != 0 && own != 0) {
            first.m_repeat = 1;
            StartTask(kTaskAttackWave);
            // The second wave begins its own series only together with a regular first wave, and
            // only when there are two enemy citadels or more to split between.
            if (enemy > 1 && Roll() < s.m_secondAttackChance && !IsTaskActive(kTaskSecondWave)) {
                second.m_repeat = 1;
                StartTask(kTaskSecondWave);
            }
        }
    }
    if (!IsTaskActive(kTaskSecondWave)) {
        if (second.m_repeat >= h) second.m_repeat = 0;
        if (second.m_repeat > 0 && second.m_repeat < h) {
            StartTask(kTaskSecondWave);
            ++second.m_repeat;
        }
    }
}

void CommanderAI::ReleaseUnit(AI* unit) {
    if (!unit) return;
    for (size_t slot = m_defenders.size(); slot-- > 0;) {
        if (m_defenders[slot] != unit) continue;
        // The follower takes over the slot, and the state is cleared only when the chain is empty.
        // The unit's follower link has to be intact at this point; a unit that heads no chain is
        // not found and changes nothing.
        m_defenders[slot] = unit->m_groupFollower;
        if (!m_defenders[slot]) m_defenderState[slot] = 0;
        return;
    }
    for (auto& row : m_raiders)
        for (AI*& place : row)
            if (place == unit) {
                place = unit->m_groupFollower;
                return;
            }
}

void CommanderAI::PromoteFollower(AI* unit) {
    if (!unit) return;
    for (size_t slot = m_defenders.size(); slot-- > 0;) {
        // Works while the old head still links to the unit: that link is the only way to find the
        // slot.
        if (m_defenders[slot] && m_defenders[slot]->m_groupFollower == unit) {
            m_defenders[slot] = unit;
            return;
        }
    }
    for (auto& row : m_raiders)
        for (AI*& place : row)
            if (place && place->m_groupFollower == unit) {
                place = unit;
                return;
            }
}

void CommanderAI::UnitIdle(AI* unit) {
    if (!unit) return;
    for (size_t slot = m_defenders.size(); slot-- > 0;) {
        if (m_defenders[slot] == unit) {
            // Only the head of a defender chain resets its slot; raiders have no state to clear.
            m_defenderState[slot] = 0;
            return;
        }
    }
}
