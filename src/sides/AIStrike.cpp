/*
 * Picks a target for the Imperium's KSAT and fires at it, in two steps that share the current
 * task's m_citadel and m_phase. KsatChooseTarget comes first and leaves a citadel or null;
 * KsatStrikeTarget takes null as the order to hit a human side's wraith instead. Timing runs
 * through m_ksatWarningEnd, where zero marks a target chosen without warning, and m_nextKsatTick,
 * which spaces the strikes. Both steps end the task when the Imperium has no dish.
 */
#include <cstdio>

#include "audio/SoundManager.h"
#include "objects/Citadel.h"
#include "objects/KsatStrike.h"
#include "objects/LocalRandom.h"
#include "objects/Upgrade.h"
#include "sides/AI.h"
#include "sides/HumanPlayer.h"
#include "sides/ImperiumPlayer.h"
#include "sides/ImperiumSettings.h"
#include "sides/LocalScreenPort.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

namespace {

constexpr int32_t kWarningTicks = 160;
constexpr int32_t kRipeTicks = 160;
constexpr int32_t kSweepTicks = 64;
constexpr float kCameraNear = 16384.0f;
constexpr int32_t kCitadelWarningMs = 5000;
constexpr int32_t kShortMessageMs = 2000;
constexpr int32_t kMessageLength = 96;

constexpr const char* kCitadelWarnings[] = {
    "Imperial KSAT attack at map location %c %d",
    "Incoming KSAT attack at %c %d",
    "We have detected an Imperial KSAT attack at %c %d",
};
constexpr const char* kTaunts[] = {
    "His Imperial Majesty orders your surrender",  "Surrender while you can.",
    "Give up, or face the wrath of the Imperium!", "Surrender now, we may yet let you live.",
    "Your pathetic attacks mean nothing to us!",
};

ImperiumPlayer* Imperium() {
    return dynamic_cast<ImperiumPlayer*>(gPlayerTable[kSideImperium]);
}

bool OwnsDish() {
    const ImperiumPlayer* side = Imperium();
    return side && side->m_upgradeCounts[kUpgradeKsatDish] > 0;
}

// The next strike after this one, by the level's KSAT settings.
int32_t NextStrikeTick(bool sweep) {
    const ImperiumSettings& s = gImperiumSettings;
    // The sweep comes ahead of the repeat rate, but only after a strike on a citadel; wraith
    // strikes and lost targets pass false.
    if (sweep && s.m_ksatSweepPlatform) return TickPlus(gCurrentTick, kSweepTicks);
    if (s.m_ksatRepeat) return TickPlus(gCurrentTick, s.m_ksatAttackRate);
    return kNoKsatStrike;
}

bool IsRipe(const Citadel* citadel, int32_t slot) {
    const Upgrade* upgrade = citadel->m_slots[slot];
    if (!upgrade) return false;
    const int64_t age = static_cast<int64_t>(gCurrentTick) - upgrade->m_beginTick;
    // An upgrade begun at tick 1000 is ripe from tick 1161 in slot 0, but from 1160 in the other
    // slots.
    return slot == 0 ? age > kRipeTicks : age >= kRipeTicks;
}

} // namespace

// The map letter (J to A with growing x) and number (1 to 10 with growing z) of a point.
void MapLocationOf(float x, float z, char* letter, int32_t* number) {
    constexpr double kTenthOfWorld = 10.0 / 131072.0;
    // A tenth is 13107.2 units, so x = 30000 gives column 2 and the letter H, and z = 30000 gives
    // row 2 and the number 3. The clamps keep a point on the far edge, 131072, in the last square.
    int32_t column = TruncToInt(x * kTenthOfWorld);
    int32_t row = TruncToInt(z * kTenthOfWorld);
    column = column < 0 ? 0 : column > 9 ? 9 : column;
    row = row < 0 ? 0 : row > 9 ? 9 : row;
    *letter = static_cast<char>('A' + 9 - column);
    *number = row + 1;
}

int32_t KsatAttackType() {
    const int32_t type = gImperiumSettings.m_ksatAttackType;
    return type < 0 ? 0 : type > 2 ? 2 : type;
}

void CommanderAI::StrikeAt(float x, float z) {
    ImperiumPlayer* side = Imperium();
    if (!side || !LaunchKsatStrike(*side, x, z)) return;
    const float point[3] = {x, 0.0f, z};
    gSoundManager.Play(kSoundKillerSat, SoundDistanceSq(point), 1.0f, 0.0f, 0, 0);
}

void CommanderAI::KsatChooseTarget() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    task.m_citadel = nullptr;
    if (!OwnsDish()) {
        EndTask(t);
        return;
    }
    if (m_enemyCount < 1) {
        task.m_phase = 1;
        return;
    }
    // A citadel goes first if its tower is visible and near what its human owner is viewing; the
    // first match in table order wins. This path takes no random draw and clears the warning end,
    // so the strike waits for m_nextKsatTick alone.
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        Citadel* citadel = m_enemyCitadels[i];
        if (!citadel) continue;
        const auto* owner = dynamic_cast<const HumanPlayer*>(citadel->m_owner);
        const float* tower = citadel->m_slotPositions[0];
        if (!owner || !owner->m_viewed || !GetVisibilityAt(tower)) continue;
        const float dx = owner->m_viewed->m_position[0] - tower[0];
        const float dz = owner->m_viewed->m_position[2] - tower[2];
        if (dx > -kCameraNear && dx < kCameraNear && dz > -kCameraNear && dz < kCameraNear) {
            task.m_citadel = citadel;
            m_ksatWarningEnd = 0;
            task.m_phase = 1;
            return;
        }
    }
    // With 3 enemy citadels and a draw of 0.5, k is 2. Empty entries are skipped before k counts
    // down, so the second filled entry is taken.
    int32_t k = TruncToInt(static_cast<double>(m_enemyCount) * NextRandomValue()) + 1;
    for (int32_t i = 0; i < m_citadelCount; ++i) {
        if (!m_enemyCitadels[i] || --k != 0) continue;
        Citadel* citadel = m_enemyCitadels[i];
        task.m_citadel = citadel;
        if (citadel->m_owner && citadel->m_owner == gLocalPlayer) {
            char letter = 'A';
            int32_t number = 1;
            MapLocationOf(citadel->m_slotPositions[0][0], citadel->m_slotPositions[0][2], &letter, &number);
            char text[kMessageLength];
            // This branch runs only for the local player's citadel, so a draw from the shared
            // table here would put the machines out of step.
            std::snprintf(text, sizeof text, kCitadelWarnings[(LocalRandom() * 3) >> 15], letter, number);
            LocalScreen().ShowCenterText(kCitadelWarningMs, text);
        }
        break;
    }
    m_ksatWarningEnd = TickPlus(gCurrentTick, kWarningTicks);
    m_ksatFar = 0;
    task.m_phase = 1;
}

void CommanderAI::KsatStrikeTarget() {
    const int32_t t = m_currentTask;
    AITask& task = m_tasks[t];
    if (!OwnsDish()) {
        EndTask(t);
        return;
    }
    Citadel* citadel = task.m_citadel;
    // Neither the warning nor m_nextKsatTick is awaited here, and the phase moves on even when no
    // living wraith is found.
    if (!citadel) {
        for (int32_t s = 0; s < kThreatSides; ++s) {
            const HumanPlayer* human = HumanSideInPlay(s);
            if (!human || !human->m_wraith || human->m_wraith->m_hitPoints <= 0) continue;
            if (human == gLocalPlayer)
                LocalScreen().ShowCenterText(kShortMessageMs, "WARNING! We are targeted for KSAT strike.");
            StrikeAt(human->m_wraith->m_position[0], human->m_wraith->m_position[2]);
            m_nextKsatTick = NextStrikeTick(false);
            break;
        }
        ++task.m_phase;
        return;
    }
    if (citadel->m_index < 0 || citadel->m_index >= m_citadelCount || !m_enemyCitadels[citadel->m_index]) {
        m_nextKsatTick = NextStrikeTick(false);
        ++task.m_phase;
        return;
    }
    if (gCurrentTick < m_ksatWarningEnd || gCurrentTick < m_nextKsatTick) return;
    int32_t type = KsatAttackType();
    // Type 2 is settled anew on each pass that gets this far, so a shared draw is used even when
    // no slot proves ripe.
    if (type == 2) type = TruncToInt(static_cast<double>(NextRandomValue()) * 2.0);
    int32_t slot = -1;
    const auto firstRipeBuilding = [&] {
        for (int32_t s = 1; s < citadel->m_slotCount && s < kCitadelSlots; ++s)
            if (IsRipe(citadel, s)) return s;
        return -1;
    };
    if (type == 0)
        slot = IsRipe(citadel, 0) ? 0 : firstRipeBuilding();
    else
        slot = firstRipeBuilding() >= 0 ? firstRipeBuilding() : IsRipe(citadel, 0) ? 0 : -1;
    if (slot < 0) return;
    if (m_ksatWarningEnd == 0 && citadel->m_owner && citadel->m_owner == gLocalPlayer)
        LocalScreen().ShowCenterText(kShortMessageMs, kTaunts[(LocalRandom() * 5) >> 15]);
    StrikeAt(citadel->m_slotPositions[slot][0], citadel->m_slotPositions[slot][2]);
    // The phase is left alone, so the same citadel can be hit again when this tick comes, until
    // its entry empties or the dish is lost.
    m_nextKsatTick = NextStrikeTick(true);
}
