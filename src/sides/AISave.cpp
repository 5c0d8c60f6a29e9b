/*
 * Writes the strategist's whole state to a save stream, reads it back and sums part of it into a
 * checksum. Save and Load go through the same fields in the same order, so a change to one must be
 * made at the same place in the other. Units are written as ids: Load only stores the ids, and
 * OnLoaded turns them into pointers afterwards. Citadels go by their index, which Load resolves
 * itself. Load checks values that later serve as indices, masks or positions against the level,
 * and the first bad one fails the stream.
 */
#include <algorithm>
#include <cmath>

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/WeaponMount.h"
#include "sides/AI.h"
#include "units/BaseAreaMaps.h"
#include "units/Path.h"
#include "world/PlayerBase.h"

namespace {

// Citadel indices start at 0, so -1 is free to stand for a task without one.
constexpr int32_t kNoCitadelIndex = -1;
// With 14 tasks this is 16383 with bit 0 taken off, 16382; Load refuses a mask with any other bit
// set.
constexpr uint32_t kTaskBits = ((1u << kTaskCount) - 1u) & ~1u; // tasks 1 to 13
constexpr int32_t kMostPersonality = 4;
// Load allows this value itself as a row, one past the last cell.
constexpr int32_t kMineRows = kBaseMapCells;

int32_t Refuse(SaveStream& stream, const char* what, int32_t value) {
    DebugPrint("Saved strategist: %s %d is out of range\n", what, value);
    stream.m_failed = 1;
    return 0;
}

// False for infinities as well as NaN, either of which would pass on into every distance worked
// out from the point.
bool Finite(const float* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Both ends are allowed, and an empty array passes.
bool InRange(const std::vector<int32_t>& values, int32_t low, int32_t high) {
    for (int32_t value : values)
        if (value < low || value > high) return false;
    return true;
}

// No object gives 0, which OnLoaded reads as nothing to look up.
int32_t IdOf(const BasicObject* object) {
    return object ? object->m_id : 0;
}

void WriteVector(SaveStream& stream, const std::vector<int32_t>& values) {
    stream.WriteIntArray(values.data(), static_cast<int32_t>(values.size()));
}

// Reads as many values as the array already holds and never resizes it, so the arrays must have
// their level's size before Load runs.
void ReadVector(SaveStream& stream, std::vector<int32_t>& values) {
    stream.ReadIntArray(values.data(), static_cast<int32_t>(values.size()));
}

// The record keeps the tasks field by field: one array of every task's value of a field.
template <typename T>
void WriteEveryTask(SaveStream& stream, void (SaveStream::*write)(const T*, int32_t), const AITask* tasks,
                    T AITask::*field) {
    // The values of one field lie apart in the task structs, so they are gathered here to go out
    // in a single array call.
    T values[kTaskCount];
    for (int32_t t = 0; t < kTaskCount; ++t) values[t] = tasks[t].*field;
    (stream.*write)(values, kTaskCount);
}

// Reads what WriteEveryTask wrote; a value the stream could not give stays as it was.
template <typename T>
void ReadEveryTask(SaveStream& stream, void (SaveStream::*read)(T*, int32_t), AITask* tasks,
                   T AITask::*field) {
    T values[kTaskCount];
    for (int32_t t = 0; t < kTaskCount; ++t) values[t] = tasks[t].*field;
    (stream.*read)(values, kTaskCount);
    for (int32_t t = 0; t < kTaskCount; ++t) tasks[t].*field = values[t];
}

// A task step field (phase or sub-phase) of every task, as one character array.
void WriteTaskSteps(SaveStream& stream, const AITask* tasks, uint8_t AITask::*field) {
    // The cast may turn a step above 127 negative where char is signed; the cast back to uint8_t
    // on reading restores the same value.
    char values[kTaskCount];
    for (int32_t t = 0; t < kTaskCount; ++t) values[t] = static_cast<char>(tasks[t].*field);
    stream.WriteCharArray(values, kTaskCount);
}

void ReadTaskSteps(SaveStream& stream, AITask* tasks, uint8_t AITask::*field) {
    char values[kTaskCount];
    for (int32_t t = 0; t < kTaskCount; ++t) values[t] = static_cast<char>(tasks[t].*field);
    stream.ReadCharArray(values, kTaskCount);
    for (int32_t t = 0; t < kTaskCount; ++t) tasks[t].*field = static_cast<uint8_t>(values[t]);
}

// The defender states and kinds the record keeps: the first n entries of the array, one a citadel.
void WriteFirstOfCitadels(SaveStream& stream, const std::vector<int32_t>& values, int32_t citadels) {
    // The count must not exceed the array's size, as nothing here tests it.
    stream.WriteIntArray(values.data(), citadels);
}

// Reads those entries; the rest of the array reads 0, as the strategist's start leaves it.
void ReadFirstOfCitadels(SaveStream& stream, std::vector<int32_t>& values, int32_t citadels) {
    // The clearing has to come before the read, which then fills only the first entries.
    std::fill(values.begin(), values.end(), 0);
    stream.ReadIntArray(values.data(), citadels);
}

// The force counts in the record's order.
constexpr int32_t AITask::*kForceCounts[] = {&AITask::m_aavCount, &AITask::m_tankCount,
                                             &AITask::m_soldierCount, &AITask::m_bomberCount};

} // namespace

// Of the per-slot defender states and the defender kinds the record keeps the first n entries: the
// other states read 0 after a load, and the kinds are counted again by the next refresh.
void CommanderAI::Save(SaveStream& stream) {
    // The base class's part leads the record, and both Load and OnLoaded also call the base first.
    AI::Save(stream);
    // The flag tells Load whether the mount's own data follows; without it the reader could not
    // know where the next field begins.
    stream.WriteInt(m_mineLayer ? 1 : 0);
    if (m_mineLayer) m_mineLayer->Save(stream);
    gBaseAreaMaps.Save(stream);
    stream.WriteInt(m_lastRefreshTick);
    for (const auto& row : m_attacksBy) stream.WriteIntArray(row, kThreatSides);
    stream.WriteInt(static_cast<int32_t>(m_activeTasks));
    WriteTaskSteps(stream, m_tasks, &AITask::m_phase);
    WriteTaskSteps(stream, m_tasks, &AITask::m_subPhase);
    stream.WriteInt(m_currentTask);
    m_assessment.Save(stream);
    // The order is 0, 1, 3, 2, and Load reads it the same way; putting only one side in number
    // order would swap the last two values.
    stream.WriteInt(m_nextCallIn[0])
        .WriteInt(m_nextCallIn[1])
        .WriteInt(m_nextCallIn[3])
        .WriteInt(m_nextCallIn[2]);
    stream.WriteInt(m_holdingScale);
    WriteVector(stream, m_turretCallInsLeft);
    WriteVector(stream, m_defenceRoundsLeft);
    WriteVector(stream, m_repairsLeft);
    // The order in this list is the order in the record. Load has the same list, with two local
    // ints in the places of the masks.
    for (int32_t value : {m_ownCount, m_neutralCount, m_enemyCount, m_needTower, m_enemyTowerless,
                          m_emptySlots, m_citadelsWithRoom, m_surplusEnergyBuildings, m_attackInterval,
                          m_ksatWarningEnd, m_lastAttackerSide, static_cast<int32_t>(m_alertMask),
                          static_cast<int32_t>(m_mannedTowerSides), m_raidVictimSide, m_recentlyAttacked})
        stream.WriteInt(value);
    // Empty slots are written too, as 0, so the number of ids depends only on the size of the
    // tables.
    for (const AI* unit : m_defenders) stream.WriteLong(IdOf(unit));
    for (const auto& row : m_raiders)
        for (const AI* unit : row) stream.WriteLong(IdOf(unit));
    WriteFirstOfCitadels(stream, m_defenderState, m_citadelCount);
    WriteVector(stream, m_defenderCount);
    WriteFirstOfCitadels(stream, m_defenderKinds, m_citadelCount);
    for (const auto* array :
         {&m_defenderSlotsUsed, &m_attackedTick, &m_weakestSlot, &m_alertTick, &m_lostTick})
        WriteVector(stream, *array);
    stream.WriteInt(static_cast<int32_t>(m_mineQueue)).WriteInt(m_miningCitadel).WriteInt(m_miningRow);
    stream.WriteInt(m_lastAttackTick);
    stream.WriteFloat(m_weakestHealth);
    for (const AITask& task : m_tasks)
        stream.WriteInt(task.m_citadel ? task.m_citadel->m_index : kNoCitadelIndex);
    WriteEveryTask(stream, &SaveStream::WriteIntArray, m_tasks, &AITask::m_value);
    for (const auto* array : {&m_healthLossRate, &m_healthPercent, &m_healthMax, &m_healthSince})
        WriteVector(stream, *array);
    WriteEveryTask(stream, &SaveStream::WriteLongArray, m_tasks, &AITask::m_targetId);
    // Both paths of every task are used without a null test, so they must exist even for tasks
    // that are not active.
    for (const AITask& task : m_tasks) {
        task.m_pathA->Save(stream);
        task.m_pathB->Save(stream);
    }
    WriteEveryTask(stream, &SaveStream::WriteIntArray, m_tasks, &AITask::m_pathRequest);
    for (const auto& position : m_raidTargetPos) stream.WriteFloatArray(position, 3);
    for (int32_t AITask::*count : kForceCounts)
        WriteEveryTask(stream, &SaveStream::WriteIntArray, m_tasks, count);
    stream.WriteInt(m_nextPurchaseTick);
    WriteEveryTask(stream, &SaveStream::WriteIntArray, m_tasks, &AITask::m_unitsSent);
    // The place runs slowest and the table fastest: place 0 of each table for the first task, then
    // for the second, and so on before place 1. Load nests its loops the same way.
    for (int32_t row = 0; row < kTaskUnitPlaces; ++row)
        for (const AITask& task : m_tasks)
            for (int32_t table = 0; table < kTaskUnitTables; ++table)
                stream.WriteLong(IdOf(task.m_units[table][row]));
    stream.WriteFloatArray(m_squadTarget, 3);
    stream.WriteInt(m_recaptureSlot).WriteInt(m_personality).WriteInt(m_nextKsatTick).WriteInt(m_squadsMade);
    WriteEveryTask(stream, &SaveStream::WriteIntArray, m_tasks, &AITask::m_stamp);
    WriteEveryTask(stream, &SaveStream::WriteIntArray, m_tasks, &AITask::m_repeat);
    stream.WriteInt(m_towerlessWaves).WriteInt(m_psychoState).WriteInt(m_psychoWaves);
    for (const auto* array :
         {&m_scoreEffectiveness, &m_scoreUpgradeUse, &m_scoreLode, &m_scorePlatformProximity,
          &m_scorePlatformHealth, &m_scoreOwnerProximity, &m_scoreAttackHistory, &m_attackGap})
        WriteVector(stream, *array);
    stream.WriteLongArray(m_lastAttackOn.data(), static_cast<int32_t>(m_lastAttackOn.size()));
    stream.WriteInt(m_raidNextTick);
    for (const auto& point : m_raidSpawnPoints) stream.WriteFloatArray(point, 3);
    stream.WriteInt(m_raidSpawnPointCount).WriteInt(m_raidSpawnCursor);
    stream.WriteIntArray(m_raidEndTick, kThreatSides);
    stream.WriteInt(m_startCursor).WriteInt(m_ksatFar).WriteInt(m_raidSide);
    // The id stands for the raid target; the pointer is found from it again in OnLoaded.
    stream.WriteLong(m_raidTargetId);
    stream.WriteInt(m_raidTargetLost);
}

// Reads into a strategist started for the same level. A value that cannot belong to this level
// refuses the record, so the mission start fails instead of running on with it.
int32_t CommanderAI::Load(SaveStream& stream) {
    // Starting the strategist sets what the reads below rely on, such as the citadel count, so a
    // record is not read into one that has not started.
    if (!m_started) return Refuse(stream, "strategist not started, citadels", m_citadelCount);
    if (!AI::Load(stream)) return 0;
    // This level's own count, not one from the record; the index checks below measure the record
    // against it.
    const int32_t n = m_citadelCount;
    int32_t mount = 0;
    stream.ReadInt(mount);
    if (stream.m_failed) return 0;
    // A record with mount data needs a mount to read it into. In the opposite case, a flag of 0, a
    // mount that exists is left as it is.
    if (mount != 0 && !m_mineLayer) return Refuse(stream, "mine-laying mount without a mine level", mount);
    // The failure is also set on the stream, so that later reads and the caller see it as well as
    // the return value.
    if (mount != 0 && !m_mineLayer->Load(stream)) {
        stream.m_failed = 1;
        return 0;
    }
    if (!gBaseAreaMaps.Load(stream, n)) return 0;
    stream.ReadInt(m_lastRefreshTick);
    for (auto& row : m_attacksBy) stream.ReadIntArray(row, kThreatSides);
    int32_t tasks = 0;
    stream.ReadInt(tasks);
    ReadTaskSteps(stream, m_tasks, &AITask::m_phase);
    ReadTaskSteps(stream, m_tasks, &AITask::m_subPhase);
    stream.ReadInt(m_currentTask);
    // Checked before any value is judged, so that a short record is not reported as a value out of
    // range.
    if (stream.m_failed) return 0;
    m_activeTasks = static_cast<uint32_t>(tasks);
    // A mask of 1 is refused, as bit 0 belongs to no task here, and so is 16384, the bit after
    // task 13.
    if (m_activeTasks & ~kTaskBits) return Refuse(stream, "task mask", tasks);
    for (const AITask& task : m_tasks)
        if (task.m_phase > kTaskMostPhases) return Refuse(stream, "phase", task.m_phase);
    // The task methods index m_tasks with this without a test of their own, so a bad value must
    // stop here.
    if (m_currentTask < 0 || m_currentTask >= kTaskCount)
        return Refuse(stream, "current task", m_currentTask);
    if (!m_assessment.Load(stream)) return 0;
    stream.ReadInt(m_nextCallIn[0])
        .ReadInt(m_nextCallIn[1])
        .ReadInt(m_nextCallIn[3])
        .ReadInt(m_nextCallIn[2]);
    stream.ReadInt(m_holdingScale);
    ReadVector(stream, m_turretCallInsLeft);
    ReadVector(stream, m_defenceRoundsLeft);
    ReadVector(stream, m_repairsLeft);
    // The two masks are unsigned while the stream reads ints, so they pass through locals and are
    // cast back below.
    int32_t alert = 0, manned = 0;
    for (int32_t* value :
         {&m_ownCount, &m_neutralCount, &m_enemyCount, &m_needTower, &m_enemyTowerless, &m_emptySlots,
          &m_citadelsWithRoom, &m_surplusEnergyBuildings, &m_attackInterval, &m_ksatWarningEnd,
          &m_lastAttackerSide, &alert, &manned, &m_raidVictimSide, &m_recentlyAttacked})
        stream.ReadInt(*value);
    m_alertMask = static_cast<uint32_t>(alert);
    m_mannedTowerSides = static_cast<uint32_t>(manned);
    // Only the ids are kept for now; m_defenders and m_raiders stay untouched until OnLoaded.
    for (int32_t& id : m_savedDefenderIds) stream.ReadLong(id);
    for (auto& row : m_savedRaiderIds)
        for (int32_t& id : row) stream.ReadLong(id);
    ReadFirstOfCitadels(stream, m_defenderState, n);
    ReadVector(stream, m_defenderCount);
    ReadFirstOfCitadels(stream, m_defenderKinds, n);
    for (auto* array : {&m_defenderSlotsUsed, &m_attackedTick, &m_weakestSlot, &m_alertTick, &m_lostTick})
        ReadVector(stream, *array);
    int32_t queue = 0;
    stream.ReadInt(queue).ReadInt(m_miningCitadel).ReadInt(m_miningRow);
    stream.ReadInt(m_lastAttackTick);
    stream.ReadFloat(m_weakestHealth);
    // Held in a local array until the range check further down, since an index must be known to be
    // good before it is turned into a citadel.
    int32_t taskCitadels[kTaskCount] = {};
    for (int32_t& index : taskCitadels) stream.ReadInt(index);
    if (stream.m_failed) return 0;
    m_mineQueue = static_cast<uint32_t>(queue);
    // The citadels of one kind can be none or all of the level's, so 0 and n both pass.
    for (int32_t count : {m_ownCount, m_neutralCount, m_enemyCount})
        if (count < 0 || count > n) return Refuse(stream, "citadel count", count);
    // Unlike the raid side and raid victim, this has no -1 for none.
    if (m_lastAttackerSide < 0 || m_lastAttackerSide >= kThreatSides)
        return Refuse(stream, "attacker side", m_lastAttackerSide);
    // The first two are held only to a wide bound, 1 << 20 = 1048576; the slots used cannot be
    // more than a citadel has.
    if (!InRange(m_defenderCount, 0, 1 << 20) || !InRange(m_defenderKinds, 0, 1 << 20) ||
        !InRange(m_defenderSlotsUsed, 0, kDefenderSlotsPerCitadel))
        return Refuse(stream, "defender count of citadels", n);
    // -1 means no weak slot, and RepairUpgrades skips it.
    if (!InRange(m_weakestSlot, -1, kCitadelSlots - 1)) return Refuse(stream, "weakest slot of citadels", n);
    // One bit for each citadel: n = 5 gives 31, bits 0 to 4. From kMaskedCitadels on all bits are
    // allowed and the shift is not made, as C++ leaves a shift by the type's full width undefined.
    const uint32_t citadelBits = n >= kMaskedCitadels ? ~0u : (1u << n) - 1u;
    if (m_mineQueue & ~citadelBits) return Refuse(stream, "mine queue", queue);
    // The citadel being mined needs a bit in the queue, so it must lie below kMaskedCitadels as
    // well as below n; -1 stands for none.
    if (m_miningCitadel < -1 || m_miningCitadel >= n || m_miningCitadel >= kMaskedCitadels)
        return Refuse(stream, "mining citadel", m_miningCitadel);
    if (m_miningRow < 0 || m_miningRow > kMineRows) return Refuse(stream, "mine row", m_miningRow);
    if (!std::isfinite(m_weakestHealth)) return Refuse(stream, "weakest health", 0);
    // An index of -1 leaves the task's citadel pointer as it was before the load.
    for (int32_t t = 0; t < kTaskCount; ++t) {
        const int32_t index = taskCitadels[t];
        if (index < kNoCitadelIndex || index >= n) return Refuse(stream, "task citadel", index);
        if (index >= 0) m_tasks[t].m_citadel = CitadelByNumber(index);
    }

    ReadEveryTask(stream, &SaveStream::ReadIntArray, m_tasks, &AITask::m_value);
    for (auto* array : {&m_healthLossRate, &m_healthPercent, &m_healthMax, &m_healthSince})
        ReadVector(stream, *array);
    ReadEveryTask(stream, &SaveStream::ReadLongArray, m_tasks, &AITask::m_targetId);
    for (AITask& task : m_tasks) {
        // A stream that has already failed is not handed to the paths, and a path that fails to
        // load fails the whole stream.
        if (stream.m_failed || !task.m_pathA->Load(stream) || !task.m_pathB->Load(stream)) {
            stream.m_failed = 1;
            return 0;
        }
    }
    ReadEveryTask(stream, &SaveStream::ReadIntArray, m_tasks, &AITask::m_pathRequest);
    for (auto& position : m_raidTargetPos) stream.ReadFloatArray(position, 3);
    for (int32_t AITask::*count : kForceCounts)
        ReadEveryTask(stream, &SaveStream::ReadIntArray, m_tasks, count);
    stream.ReadInt(m_nextPurchaseTick);
    ReadEveryTask(stream, &SaveStream::ReadIntArray, m_tasks, &AITask::m_unitsSent);
    // The ids land as [task][table][place] although they arrive place by place, so the index order
    // differs from the loop order.
    for (int32_t row = 0; row < kTaskUnitPlaces; ++row)
        for (auto& ids : m_savedTaskUnitIds)
            for (int32_t table = 0; table < kTaskUnitTables; ++table) stream.ReadLong(ids[table][row]);
    stream.ReadFloatArray(m_squadTarget, 3);
    stream.ReadInt(m_recaptureSlot).ReadInt(m_personality).ReadInt(m_nextKsatTick).ReadInt(m_squadsMade);
    ReadEveryTask(stream, &SaveStream::ReadIntArray, m_tasks, &AITask::m_stamp);
    ReadEveryTask(stream, &SaveStream::ReadIntArray, m_tasks, &AITask::m_repeat);
    stream.ReadInt(m_towerlessWaves).ReadInt(m_psychoState).ReadInt(m_psychoWaves);
    for (auto* array : {&m_scoreEffectiveness, &m_scoreUpgradeUse, &m_scoreLode, &m_scorePlatformProximity,
                        &m_scorePlatformHealth, &m_scoreOwnerProximity, &m_scoreAttackHistory, &m_attackGap})
        ReadVector(stream, *array);
    stream.ReadLongArray(m_lastAttackOn.data(), static_cast<int32_t>(m_lastAttackOn.size()));
    stream.ReadInt(m_raidNextTick);
    for (auto& point : m_raidSpawnPoints) stream.ReadFloatArray(point, 3);
    stream.ReadInt(m_raidSpawnPointCount).ReadInt(m_raidSpawnCursor);
    stream.ReadIntArray(m_raidEndTick, kThreatSides);
    stream.ReadInt(m_startCursor).ReadInt(m_ksatFar).ReadInt(m_raidSide);
    stream.ReadLong(m_raidTargetId);
    stream.ReadInt(m_raidTargetLost);
    // The reading is done; what follows only tests values, and needs all of them to have really
    // come from the record.
    if (stream.m_failed) return 0;

    // A force count takes any value: a raid's force is the level's share times its approaches, and
    // every use of a count as a row index holds it to the rows.
    if (!Finite(&m_raidTargetPos[0][0], kRaidPositions * 3) || !Finite(m_squadTarget, 3) ||
        !Finite(&m_raidSpawnPoints[0][0], kRaidSpawnPoints * 3))
        return Refuse(stream, "raid or squad point", 0);
    // -1 means no defender was sent. The separate test for above 0 lets a slot of 0 pass in a
    // level without citadels, where n times the slots is 0 too.
    if (m_recaptureSlot < -1 || (m_recaptureSlot > 0 && m_recaptureSlot >= n * kDefenderSlotsPerCitadel))
        return Refuse(stream, "recapture slot", m_recaptureSlot);
    if (m_personality < 0 || m_personality > kMostPersonality)
        return Refuse(stream, "personality", m_personality);
    // A count of 0 is valid, for a raid not yet planned; RaidDrop raises it to at least 1 before
    // use.
    if (m_raidSpawnPointCount < 0 || m_raidSpawnPointCount > kRaidSpawnPoints)
        return Refuse(stream, "raid point count", m_raidSpawnPointCount);
    // The cursor may stand one past the last point, as RaidDrop clamps it to the points in use
    // before it indexes with it.
    if (m_raidSpawnCursor < 0 || m_raidSpawnCursor > kRaidSpawnPoints)
        return Refuse(stream, "raid point cursor", m_raidSpawnCursor);
    if (m_startCursor < -1 || m_startCursor > n) return Refuse(stream, "start cursor", m_startCursor);
    // -1 makes RaidChooseVictim draw among the sides with a Wraith; any other value names the
    // convoy side.
    if (m_raidSide < -1 || m_raidSide >= kThreatSides) return Refuse(stream, "raid side", m_raidSide);
    // This range is wider than the human sides; RaidRun sends a raid under way back to its choice
    // when the victim is not one of them.
    if (m_raidVictimSide < -1 || m_raidVictimSide >= kThreatSides)
        return Refuse(stream, "raid victim", m_raidVictimSide);
    return 1;
}

// Must run when the objects of the save can be found by id, since a lookup that finds nothing
// leaves a null pointer in the slot.
void CommanderAI::OnLoaded() {
    AI::OnLoaded();
    // The cast checks the type: an id that now belongs to something other than an AI unit gives
    // null, not a wrong pointer.
    const auto unitOf = [](int32_t id) { return id ? dynamic_cast<AI*>(FindObjectById(id)) : nullptr; };
    for (size_t slot = 0; slot < m_defenders.size(); ++slot) {
        if (m_savedDefenderIds[slot]) m_defenders[slot] = unitOf(m_savedDefenderIds[slot]);
        // Cleared after use, so that a second call finds no ids and leaves the slots alone.
        m_savedDefenderIds[slot] = 0;
    }
    for (int32_t r = 0; r < kRaidRows; ++r)
        for (int32_t c = 0; c < kRaidColumns; ++c) {
            if (m_savedRaiderIds[r][c]) m_raiders[r][c] = unitOf(m_savedRaiderIds[r][c]);
            m_savedRaiderIds[r][c] = 0;
        }
    for (int32_t t = 0; t < kTaskCount; ++t) {
        AITask& task = m_tasks[t];
        // Targets may be any object, so there is no cast to AI here, and the id stays in the task
        // because it is part of its state.
        if (task.m_targetId) task.m_targetObject = FindObjectById(task.m_targetId);
        for (int32_t table = 0; table < kTaskUnitTables; ++table)
            for (int32_t row = 0; row < kTaskUnitPlaces; ++row) {
                int32_t& id = m_savedTaskUnitIds[t][table][row];
                if (id) task.m_units[table][row] = unitOf(id);
                id = 0;
            }
    }
    // If the object is not found the pointer is null, which RaidRun counts as a target that is
    // gone.
    if (m_raidTargetId) m_raidTarget = FindObjectById(m_raidTargetId);
}

// Summed in unsigned, where overflow wraps by rule; in signed ints it would be undefined. A victim
// side of -1 therefore adds 4294967295, which is the same as taking 1 off.
int32_t CommanderAI::Checksum() {
    uint32_t sum = static_cast<uint32_t>(m_lastRefreshTick) + m_activeTasks;
    for (const AITask& task : m_tasks) sum += task.m_phase + task.m_subPhase;
    sum += static_cast<uint32_t>(m_currentTask);
    sum += static_cast<uint32_t>(m_assessment.Checksum());
    sum += static_cast<uint32_t>(m_lastAttackerSide) + m_alertMask + m_mannedTowerSides;
    sum += static_cast<uint32_t>(m_raidVictimSide) + static_cast<uint32_t>(m_recentlyAttacked);
    sum += static_cast<uint32_t>(m_nextKsatTick);
    return static_cast<int32_t>(sum);
}
