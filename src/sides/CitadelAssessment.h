#pragma once
#include <cstdint>
#include <vector>

#include "units/Path.h"

class SaveStream;
struct Citadel;

// The strategist's knowledge of the citadels: which are neutral, its own or an enemy's, and which
// of a set of candidates is the cheapest to reach. The search shares the world's one grid path
// finder and runs a slice per call, so an answer takes many ticks; it keeps its step in members,
// so a saved game resumes it.
class CitadelAssessment {
public:
    CitadelAssessment();
    virtual ~CitadelAssessment() = default;
    CitadelAssessment(const CitadelAssessment&) = delete;
    CitadelAssessment& operator=(const CitadelAssessment&) = delete;

    // Sizes the class and candidate arrays for the level's citadels, all empty.
    void AllocateLists(int32_t citadelCount);
    // Sorts the citadels into the three classes; without force at most once in 320 ticks.
    void Classify(bool force);
    // One slice of the search for the cheapest reachable candidate from a point: 1 call again,
    // 0 done (best null when none was reached).
    int32_t SearchFromPoint(Citadel** best, const float* origin, Path* bestPath);
    // The same from the centre of every owned citadel that has its tower.
    int32_t SearchFromOwnCitadels(Citadel** best, Path* bestPath);
    // Abandons a running search and gives the finder back when it works for this search.
    void Reset();
    virtual int32_t Checksum();
    void Save(SaveStream& stream);
    // 0, with the stream's error set, when an index or count does not fit the level.
    int32_t Load(SaveStream& stream);

    int32_t CitadelCount() const { return static_cast<int32_t>(m_neutral.size()); }

    int32_t m_candidateRestart = 1;
    int32_t m_ownRestart = 1;
    int32_t m_candidateIndex = 0;
    int32_t m_ownIndex = 0;
    int32_t m_candidateStarted = 0;
    int32_t m_searchId = 0;
    int32_t m_goalCellX = 0;
    int32_t m_goalCellZ = 0;
    float m_bestPathCost = 3.4028235e38f;
    float m_bestScore = 3.4028235e38f;
    int32_t m_failedCitadel = 0;
    int32_t m_failCount = 0;
    int32_t m_bestOwnIndex = 0;
    float m_bestOwnPathCost = 3.4028235e38f;
    int32_t m_searchSlices = 0;
    Citadel* m_currentCandidate = nullptr;
    Path m_workPath;
    std::vector<Citadel*> m_neutral;
    std::vector<Citadel*> m_own;
    std::vector<Citadel*> m_enemy;
    std::vector<Citadel*> m_candidates;
    int32_t m_ownCount = 0;
    int32_t m_neutralCount = 0;
    int32_t m_enemyCount = 0;
    std::vector<float> m_keys;
    int32_t m_nextClassifyTick = 0;
    int32_t m_busy = 0;

private:
    // 0 no path, 1 reached, 2 searching, 3 the finder works for somebody else.
    int32_t TryCandidate(Citadel* candidate, const float* origin, float bound);
    void SortCandidates(const float* origin);
    void CancelSearch();
    int32_t NextOwnWithTower(int32_t from) const;
    int32_t NextCandidate(int32_t from) const;
};
