/*
 * Sorts the level's citadels by owner and looks for the best one to go to, spreading the route
 * searches over many calls. The caller fills the candidates and calls Reset, then repeats one of
 * the two searches while it returns 1; on 0 the best citadel, or null, and its path are ready.
 * SearchFromPoint tries the candidates one at a time through TryCandidate, and
 * SearchFromOwnCitadels repeats that from each suitable citadel of the side. Cursors, costs and
 * the search id live in members between calls, so one object can run only one search at a time.
 * Save and Load carry that state, half-finished searches included.
 */
#include <algorithm>
#include <cstring>

#include "frame/DebugPrint.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "sides/CitadelAssessment.h"
#include "units/GridPathFinder.h"
#include "world/AngleHelpers.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"

namespace {

constexpr float kLargestFloat = 3.4028235e38f;
constexpr int32_t kClassifyPeriod = 320;
constexpr int32_t kMostSearchSlices = 100;
// A shift of 10 makes a cell 1024 units wide, so coordinate 5000 falls in cell 4 and the grid of
// 128 cells spans 131072 units.
constexpr int32_t kCellShift = 10;
constexpr int32_t kGridCellCount = 128;
constexpr int32_t kNoIndex = -1;

uint8_t CellOf(float coordinate) {
    // Points outside the world still name a cell of the grid, the nearest edge one.
    int32_t cell = static_cast<int32_t>(coordinate) >> kCellShift;
    if (coordinate != coordinate || cell < 0) cell = 0;
    // For example 200000 gives cell 195, which is held to 127. Without this the narrowing to a
    // byte could name a cell far away.
    if (cell >= kGridCellCount) cell = kGridCellCount - 1;
    return static_cast<uint8_t>(cell);
}

void OuterCentre(const Citadel* citadel, float* xz) {
    // The box holds x at places 0 and 2 and z at 1 and 3. The result has just two values, so its
    // second one goes with origin[2], not origin[1].
    xz[0] = (citadel->m_box[0] + citadel->m_box[2]) / 2.0f;
    xz[1] = (citadel->m_box[1] + citadel->m_box[3]) / 2.0f;
}

float SlotTerm(const Citadel* citadel) {
    // Makes larger citadels more attractive: one slot gives 0 and four give -9. The sum it enters
    // can fall below zero, so both users hold that at 0.
    return 3.0f - 3.0f * static_cast<float>(citadel->m_slotCount);
}

int32_t IndexOf(const Citadel* citadel) {
    return citadel ? citadel->m_index : kNoIndex;
}

int32_t Refuse(SaveStream& stream, const char* what, int32_t value) {
    DebugPrint("Saved citadel assessment: %s %d is out of range\n", what, value);
    // Marking the stream failed and returning 0 lets Load refuse a record with a single return.
    stream.m_failed = 1;
    return 0;
}

} // namespace

CitadelAssessment::CitadelAssessment() = default;

void CitadelAssessment::AllocateLists(int32_t citadelCount) {
    const size_t n = citadelCount > 0 ? static_cast<size_t>(citadelCount) : 0;
    // All five arrays get the same length, which the sorting and the saving rely on.
    m_neutral.assign(n, nullptr);
    m_own.assign(n, nullptr);
    m_enemy.assign(n, nullptr);
    m_candidates.assign(n, nullptr);
    m_keys.assign(n, 0.0f);
}

void CitadelAssessment::Classify(bool force) {
    // Unforced calls do nothing until 320 ticks have passed since the last pass; a forced one also
    // restarts that wait.
    if (!force && gCurrentTick < m_nextClassifyTick) return;
    m_nextClassifyTick = gCurrentTick + kClassifyPeriod;
    m_ownCount = m_neutralCount = m_enemyCount = 0;
    const int32_t n = CitadelCount();
    for (int32_t i = 0; i < n; ++i) {
        Citadel* citadel = CitadelByNumber(i);
        // The lists are indexed by citadel number and keep their gaps: a citadel stands in exactly
        // one of them and is null in the others, so readers have to skip nulls.
        m_neutral[i] = m_own[i] = m_enemy[i] = nullptr;
        if (!citadel) continue;
        if (!citadel->m_owner) {
            m_neutral[i] = citadel;
            ++m_neutralCount;
        } else if (citadel->m_owner == gCurrentPlayer) {
            // Own means owned by the player whose turn is running, so the result is right only
            // when called during that player's turn.
            m_own[i] = citadel;
            ++m_ownCount;
        } else {
            m_enemy[i] = citadel;
            ++m_enemyCount;
        }
    }
}

void CitadelAssessment::SortCandidates(const float* origin) {
    const size_t n = m_candidates.size();
    for (size_t i = 0; i < n; ++i) {
        const Citadel* candidate = m_candidates[i];
        if (!candidate) {
            // Empty places get the largest key and sink to the end, so after sorting index 0 is a
            // real candidate if there is one.
            m_keys[i] = kLargestFloat;
            continue;
        }
        float centre[2];
        OuterCentre(candidate, centre);
        const float key = ApproxDistance2D(origin[0], origin[2], centre[0], centre[1]) + SlotTerm(candidate);
        m_keys[i] = key < 0.0f ? 0.0f : key;
    }
    // The keys and the candidates are swapped together to stay paired. Trying near citadels first
    // tends to give an early low score, which is then the bound for the later searches.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (m_keys[j] < m_keys[i]) {
                std::swap(m_keys[i], m_keys[j]);
                std::swap(m_candidates[i], m_candidates[j]);
            }
}

void CitadelAssessment::CancelSearch() {
    // The path finder is shared, so its search is stopped only while it is still this object's
    // own; clearing it blindly would kill another user's route.
    if (m_searchId != 0 && gGridPathFinder.m_currentSearch == m_searchId) gGridPathFinder.m_currentSearch = 0;
    m_searchId = 0;
}

int32_t CitadelAssessment::TryCandidate(Citadel* candidate, const float* origin, float bound) {
    const uint8_t originX = CellOf(origin[0]), originZ = CellOf(origin[2]);
    if (candidate != m_currentCandidate) {
        // Answers 3 while the finder works for someone else. The candidate is not recorded yet, so
        // the next call tries to start it again. The other answers are 0 for no route, 1 for a
        // route found and 2 for a search still running.
        if (gGridPathFinder.IsSearching()) return 3;
        m_currentCandidate = candidate;
        m_workPath.Clear();
        float centre[2];
        OuterCentre(candidate, centre);
        // The route is asked for from the citadel to the origin, so the end of the finished path
        // is tested against the origin's cell.
        m_goalCellX = CellOf(centre[0]);
        m_goalCellZ = CellOf(centre[1]);
        m_searchId =
            gGridPathFinder.StartRoute(static_cast<uint8_t>(m_goalCellX), static_cast<uint8_t>(m_goalCellZ),
                                       originX, originZ, &m_workPath, bound);
        m_searchSlices = 0;
    } else {
        // The first 99 calls after the start may each advance the search; the hundredth gives the
        // candidate up, so one hard route cannot hold up the rest.
        if (++m_searchSlices >= kMostSearchSlices) {
            CancelSearch();
            m_workPath.Clear();
            return 0;
        }
        // A search another user cancelled meanwhile reads as ended.
        if (m_searchId != 0 && gGridPathFinder.m_currentSearch == m_searchId)
            m_searchId = gGridPathFinder.SearchStep(m_searchId, &m_workPath);
        else
            m_searchId = 0;
    }
    if (m_searchId != 0) return 2;
    if (m_workPath.IsEmpty()) return 0;
    // A path that stops short counts as no route. For an origin cell of 40, 40 an end at 41, 39 is
    // accepted and one at 42, 40 is not.
    const int32_t dx = static_cast<int32_t>(m_workPath.LastX()) - originX;
    const int32_t dz = static_cast<int32_t>(m_workPath.LastZ()) - originZ;
    return dx >= -1 && dx <= 1 && dz >= -1 && dz <= 1 ? 1 : 0;
}

int32_t CitadelAssessment::NextCandidate(int32_t from) const {
    const int32_t n = static_cast<int32_t>(m_candidates.size());
    for (int32_t i = from; i < n; ++i)
        if (m_candidates[i]) return i;
    return kNoIndex;
}

int32_t CitadelAssessment::SearchFromPoint(Citadel** best, const float* origin, Path* bestPath) {
    if (m_candidateRestart) {
        // The sort runs only on a restart, so changes to the candidates during a search would
        // upset the cursor, which indexes the sorted order.
        SortCandidates(origin);
        bestPath->Clear();
        m_workPath.Clear();
        *best = nullptr;
        m_bestPathCost = m_bestScore = kLargestFloat;
        m_candidateIndex = NextCandidate(0);
        m_candidateStarted = m_candidateRestart = 0;
        m_currentCandidate = nullptr;
        m_searchId = 0;
    }
    if (m_candidateIndex < 0 || m_candidateIndex >= static_cast<int32_t>(m_candidates.size()) ||
        !m_candidates[m_candidateIndex]) {
        // Running out of candidates leaves the restart flag set, so the next call begins a new
        // search.
        m_candidateRestart = 1;
        return 0;
    }
    Citadel* candidate = m_candidates[m_candidateIndex];
    // The best score so far goes along as the bound for the new route.
    const int32_t r = TryCandidate(candidate, origin, m_bestScore);
    if (!m_candidateStarted) {
        if (r == 3) return 1;
        m_candidateStarted = 1;
    }
    if (r == 2 || r == 3) return 1;
    if (r == 1) {
        // A path of length 40 with penalty 5 to a citadel of four slots scores 45 - 9 = 36.
        float score = SlotTerm(candidate) + m_workPath.Length() + static_cast<float>(m_workPath.m_penalty);
        if (score < 0.0f) score = 0.0f;
        // The citadel that failed before is made dearer, not ruled out: with two failures a score
        // of 36 becomes 288, so it still wins when nothing else can be reached.
        if (candidate->m_index == m_failedCitadel) score = 4.0f * static_cast<float>(m_failCount) * score;
        if (!*best || m_bestScore > score) {
            // The path has to be copied because the next candidate's search reuses m_workPath. On
            // equal scores the earlier candidate stays.
            bestPath->CopyFrom(m_workPath);
            m_bestScore = score;
            m_bestPathCost = m_workPath.m_cost + static_cast<float>(m_workPath.m_penalty);
            *best = candidate;
        }
    }
    m_candidateIndex = NextCandidate(m_candidateIndex + 1);
    if (m_candidateIndex >= 0) {
        m_candidateStarted = 0;
        return 1;
    }
    m_candidateRestart = 1;
    return 0;
}

int32_t CitadelAssessment::NextOwnWithTower(int32_t from) const {
    const int32_t n = static_cast<int32_t>(m_own.size());
    // Only own citadels with their first slot filled serve as starting points; a negative start
    // counts as 0.
    for (int32_t i = from < 0 ? 0 : from; i < n; ++i)
        if (m_own[i] && m_own[i]->m_slots[0]) return i;
    return kNoIndex;
}

int32_t CitadelAssessment::SearchFromOwnCitadels(Citadel** best, Path* bestPath) {
    float origin[3] = {0.0f, 0.0f, 0.0f};
    const auto restartFrom = [&](int32_t own) {
        float centre[2];
        OuterCentre(m_own[own], centre);
        origin[0] = centre[0];
        origin[2] = centre[1];
        SortCandidates(origin);
    };
    if (m_ownRestart) {
        *best = nullptr;
        m_bestOwnIndex = m_ownIndex = m_candidateIndex = 0;
        m_currentCandidate = nullptr;
        // m_candidateRestart is cleared here because this method does the sorting and resetting
        // itself. Left set, it would make SearchFromPoint wipe the best result.
        m_searchId = m_candidateRestart = m_ownRestart = m_candidateStarted = 0;
        m_bestPathCost = m_bestScore = m_bestOwnPathCost = kLargestFloat;
        m_workPath.Clear();
        bestPath->Clear();
        if (m_ownCount == 0) return 0;
        m_ownIndex = NextOwnWithTower(0);
        if (m_ownIndex < 0) return 0;
        restartFrom(m_ownIndex);
    }
    if (m_ownIndex < 0 || m_ownIndex >= static_cast<int32_t>(m_own.size())) {
        m_ownRestart = 1;
        return 0;
    }
    // Goes on to the next origin and answers 1, or ends the whole search with 0. It clears the
    // state of the candidate pass but not the best result, and clears the restart flag that
    // SearchFromPoint sets when its pass ends.
    const auto moveOn = [&](int32_t next) {
        m_ownIndex = next;
        if (m_ownIndex < 0) {
            m_ownRestart = 1;
            return 0;
        }
        restartFrom(m_ownIndex);
        m_candidateIndex = 0;
        m_currentCandidate = nullptr;
        m_candidateStarted = m_candidateRestart = m_searchId = 0;
        return 1;
    };
    // The place can become empty between calls when Classify runs again after a loss. The running
    // route then starts from the wrong citadel, so it is dropped.
    if (!m_own[m_ownIndex]) {
        CancelSearch();
        return moveOn(NextOwnWithTower(m_ownIndex + 1));
    }
    float centre[2];
    // The origin is a local, so it is worked out again on every call; TryCandidate needs it to
    // check where the path ends.
    OuterCentre(m_own[m_ownIndex], centre);
    origin[0] = centre[0];
    origin[2] = centre[1];
    // The best citadel and costs carry over from one origin's pass to the next.
    const int32_t r = SearchFromPoint(best, origin, bestPath);
    if (r == 1) return 1;
    // The index changes only when the pass just ended has brought the path cost below the one kept
    // so far, so it names the origin that gave the cheaper path.
    if (m_bestPathCost < m_bestOwnPathCost) {
        m_bestOwnPathCost = m_bestPathCost;
        m_bestOwnIndex = m_ownIndex;
    }
    return moveOn(NextOwnWithTower(m_ownIndex + 1));
}

void CitadelAssessment::Reset() {
    // The search is cancelled before the flags are set, because a restart zeroes the id and the
    // finder's search could then no longer be recognised as this object's.
    CancelSearch();
    m_busy = 0;
    m_ownRestart = 1;
    m_candidateRestart = 1;
}

int32_t CitadelAssessment::Checksum() {
    const auto bits = [](float value) {
        uint32_t word = 0;
        // Floats enter the sum as their exact bits, so even the smallest difference shows. The sum
        // is unsigned, so overflow wraps in a defined way.
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    uint32_t sum = 0;
    for (int32_t value : {m_candidateRestart, m_ownRestart, m_candidateIndex, m_ownIndex, m_candidateStarted,
                          m_searchId, m_goalCellX, m_goalCellZ})
        sum += static_cast<uint32_t>(value);
    sum += bits(m_bestPathCost) + bits(m_bestScore);
    for (int32_t value : {m_failedCitadel, m_failCount, m_bestOwnIndex}) sum += static_cast<uint32_t>(value);
    sum += bits(m_bestOwnPathCost);
    sum += static_cast<uint32_t>(m_searchSlices);
    for (int32_t value : {m_ownCount, m_neutralCount, m_enemyCount, m_nextClassifyTick, m_busy})
        sum += static_cast<uint32_t>(value);
    return static_cast<int32_t>(sum);
}

void CitadelAssessment::Save(SaveStream& stream) {
    stream.WriteInt(m_candidateRestart)
        .WriteInt(m_ownRestart)
        .WriteInt(m_candidateIndex)
        .WriteInt(m_ownIndex);
    stream.WriteInt(m_candidateStarted).WriteInt(m_searchId).WriteInt(m_goalCellX).WriteInt(m_goalCellZ);
    stream.WriteFloat(m_bestPathCost).WriteFloat(m_bestScore);
    stream.WriteInt(m_failedCitadel).WriteInt(m_failCount).WriteInt(m_bestOwnIndex);
    stream.WriteFloat(m_bestOwnPathCost);
    stream.WriteInt(m_searchSlices);
    // Pointers are written as citadel numbers, with -1 for null, and Load turns them back.
    stream.WriteLong(IndexOf(m_currentCandidate));
    m_workPath.Save(stream);
    const int32_t n = CitadelCount();
    for (int32_t i = 0; i < n; ++i) {
        // The four lists are interleaved per citadel: neutral, own, enemy, candidate. Load reads
        // them in this order, so a change here needs the same change there.
        stream.WriteLong(IndexOf(m_neutral[i])).WriteLong(IndexOf(m_own[i]));
        stream.WriteLong(IndexOf(m_enemy[i])).WriteLong(IndexOf(m_candidates[i]));
    }
    stream.WriteInt(m_ownCount).WriteInt(m_neutralCount).WriteInt(m_enemyCount);
    stream.WriteFloatArray(m_keys.data(), n);
    stream.WriteInt(m_nextClassifyTick).WriteInt(m_busy);
}

int32_t CitadelAssessment::Load(SaveStream& stream) {
    const int32_t n = CitadelCount();
    // Everything is read into locals and checked before any member changes, so a refused record
    // leaves the object as it was.
    int32_t ints[8] = {};
    float costs[2] = {};
    int32_t fail[3] = {};
    float ownCost = 0.0f;
    int32_t slices = 0, current = 0;
    for (int32_t& value : ints) stream.ReadInt(value);
    stream.ReadFloat(costs[0]).ReadFloat(costs[1]);
    for (int32_t& value : fail) stream.ReadInt(value);
    stream.ReadFloat(ownCost);
    stream.ReadInt(slices);
    stream.ReadLong(current);
    Path work;
    if (stream.m_failed || !work.Load(stream)) return 0;
    const auto citadelOf = [n](int32_t index, bool* bad) -> Citadel* {
        // An index of -1 is a valid null; other numbers outside 0 to n - 1 set the flag, which is
        // tested once after all the reading.
        if (index == kNoIndex) return nullptr;
        if (index < 0 || index >= n) {
            *bad = true;
            return nullptr;
        }
        return CitadelByNumber(index);
    };
    bool bad = false;
    std::vector<Citadel*> lists[4];
    for (auto& list : lists) list.assign(static_cast<size_t>(n), nullptr);
    for (int32_t i = 0; i < n; ++i)
        for (auto& list : lists) {
            int32_t index = 0;
            stream.ReadLong(index);
            list[static_cast<size_t>(i)] = citadelOf(index, &bad);
        }
    int32_t counts[3] = {};
    for (int32_t& count : counts) stream.ReadInt(count);
    std::vector<float> keys(static_cast<size_t>(n), 0.0f);
    stream.ReadFloatArray(keys.data(), n);
    int32_t nextClassify = 0, busy = 0;
    stream.ReadInt(nextClassify).ReadInt(busy);
    if (stream.m_failed) return 0;
    Citadel* currentCandidate = citadelOf(current, &bad);
    if (bad) return Refuse(stream, "citadel index", current);
    for (int32_t count : counts)
        if (count < 0 || count > n) return Refuse(stream, "count", count);
    // A cursor may be -1 for none. With 5 citadels it runs up to 4; with none the limit is 1, so
    // that the starting value 0 still passes.
    if (ints[2] < kNoIndex || ints[2] >= (n > 0 ? n : 1)) return Refuse(stream, "candidate cursor", ints[2]);
    if (ints[3] < kNoIndex || ints[3] >= (n > 0 ? n : 1)) return Refuse(stream, "own cursor", ints[3]);
    if (fail[2] < 0 || fail[2] >= (n > 0 ? n : 1)) return Refuse(stream, "best own citadel", fail[2]);
    // The full 100 is allowed, because the count stands there after a search was given up.
    if (slices < 0 || slices > kMostSearchSlices) return Refuse(stream, "search slices", slices);

    m_candidateRestart = ints[0];
    m_ownRestart = ints[1];
    m_candidateIndex = ints[2];
    m_ownIndex = ints[3];
    m_candidateStarted = ints[4];
    m_searchId = ints[5];
    m_goalCellX = ints[6];
    m_goalCellZ = ints[7];
    m_bestPathCost = costs[0];
    m_bestScore = costs[1];
    m_failedCitadel = fail[0];
    m_failCount = fail[1];
    m_bestOwnIndex = fail[2];
    m_bestOwnPathCost = ownCost;
    m_searchSlices = slices;
    m_currentCandidate = currentCandidate;
    m_workPath.CopyFrom(work);
    // The strategist holds pointers into these arrays: copy into them, never replace them.
    std::copy(lists[0].begin(), lists[0].end(), m_neutral.begin());
    std::copy(lists[1].begin(), lists[1].end(), m_own.begin());
    std::copy(lists[2].begin(), lists[2].end(), m_enemy.begin());
    std::copy(lists[3].begin(), lists[3].end(), m_candidates.begin());
    m_ownCount = counts[0];
    m_neutralCount = counts[1];
    m_enemyCount = counts[2];
    std::copy(keys.begin(), keys.end(), m_keys.begin());
    m_nextClassifyTick = nextClassify;
    m_busy = busy;
    return 1;
}
