#pragma once
#include <cstdint>

class SaveStream;

// Kind groups of the kill and loss counters, in the order the debriefing table shows them.
enum StatGroup : int32_t {
    kGroupSoldiers = 0,
    kGroupTanks = 1,
    kGroupAavs = 2,
    kGroupBombers = 3,
    kGroupCitadelTurrets = 4,
    kGroupTurrets = 5,
    kGroupWraiths = 6,
    kGroupStructures = 7,
    kGroupConvoys = 8,
    kStatGroupCount = 9,
};

// The counter group of an object kind, or -1 for kinds that are not counted (shots, effects,
// props, teleporters, mines).
int32_t StatGroupOfKind(int32_t kind);

// A side's outcome of a mission, the credits it earned over the run, and its kills and losses.
class SideStats {
public:
    void CountKill(int32_t kind);
    void CountLoss(int32_t kind);
    // At every mission start. The earned credits keep accumulating over the run.
    void Reset();
    // The 18 counters as the debriefing reads them: kills, then losses.
    int32_t Counter(int32_t index) const;
    // The outcome, the earned credits and the 18 counters; whether the side aborted is not kept.
    void Save(SaveStream& stream) const;
    // 0 when the stream failed; the record is then left as it was.
    int32_t Load(SaveStream& stream);

    int32_t m_succeeded = 0;
    int32_t m_aborted = 0;
    int32_t m_creditsEarned = 0;
    int32_t m_kills[kStatGroupCount] = {};
    int32_t m_losses[kStatGroupCount] = {};
};
