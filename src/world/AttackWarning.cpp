/*
 * Decides whether the local player hears a spoken attack warning, and remembers the last one
 * given. The cheap refusals come first: wrong owner, warned too recently, vehicle close by. Only
 * then is the map cell worked out and the speech started. The tick and citadel stored at the end
 * feed the timing test of the next call.
 */
#include "world/AttackWarning.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "world/BasicObject.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"

namespace {

// The spoken warning: "attack at", the map's letter and number, "under way".
constexpr int32_t kSayAttack = 87;
constexpr int32_t kSayAt = 93;
constexpr int32_t kSayUnderWay = 95;

} // namespace

int32_t WarnOfAttack(const Player* owner, int32_t citadelIndex, const float* towerPoint,
                     const AttackWarningForm& form) {
    HumanSideState* local = gLocalPlayer ? gLocalPlayer->Human() : nullptr;
    if (!local || owner != gLocalPlayer) return 0;
    const int64_t since = static_cast<int64_t>(gCurrentTick) - local->m_attackWarnTick;
    // After 200 ticks a different citadel gets its warning, but the same one must wait until more
    // than 320 have passed.
    if (!(since > kAttackWarnAgainTicks ||
          (since > kAttackWarnOtherCitadelTicks && local->m_attackWarnCitadel != citadelIndex)))
        return 0;
    if (form.hitPoint && local->m_vehicle) {
        const float dx = form.hitPoint[0] - local->m_vehicle->m_position[0];
        const float dz = form.hitPoint[2] - local->m_vehicle->m_position[2];
        // Squared distances are compared, which spares a square root; height plays no part.
        if (!(dx * dx + dz * dz > kAttackNearVehicle * kAttackNearVehicle)) return 0;
    }
    int32_t letter = 0, number = 0;
    if (towerPoint) PointToOverheadCell(towerPoint, &letter, &number);
    if (form.clampCell) {
        letter = std::clamp(letter, kOverheadLastLetter - (kOverheadCellsAcross - 1), kOverheadLastLetter);
        number = std::clamp(number, kOverheadFirstNumber, kOverheadFirstNumber + (kOverheadCellsAcross - 1));
    }
    // Whatever is being spoken is cut off first, even if the new speech then fails to start.
    gSoundManager.StopSpeech();
    if (!gSoundManager.StartSpeech(kSayAttack, kSayAt, letter, number, kSayUnderWay)) return 0;
    // Reached only once the speech has started, so a failed attempt doesn't use up the waiting
    // time.
    local->m_lastSpeech = kSayAttack;
    local->m_attackWarnTick = gCurrentTick;
    if (form.recordSpeechTick) local->m_lastSpeechTick = gCurrentTick;
    local->m_attackWarnCitadel = citadelIndex;
    return 1;
}
