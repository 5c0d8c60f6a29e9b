#pragma once
#include <cstdint>

class Player;

// What differs between the places that warn the local player of an attack on one of its citadels.
struct AttackWarningForm {
    // When set, no warning while the side's vehicle is within kAttackNearVehicle of this point on the
    // ground: the player sees the attack for himself. Null: no such test.
    const float* hitPoint = nullptr;
    // The map cell is held on the overhead map's ten letters and ten numbers.
    bool clampCell = false;
    // The side's last-speech tick is set too, which holds back its other reports for a while.
    bool recordSpeechTick = false;
};

// Ground distance from the hit within which the local player's vehicle needs no warning.
constexpr float kAttackNearVehicle = 10000.0f;
// A side is warned again after 320 ticks, or after 160 for another citadel.
constexpr int32_t kAttackWarnAgainTicks = 320;
constexpr int32_t kAttackWarnOtherCitadelTicks = 160;

// Tells the local player that its citadel of the index, whose tower stands at the point (null: the
// map's corner cell 0, 0), is under attack, naming the overhead map's cell. Nothing when the owner is
// not the local human side, when that side was warned too lately, or when the speech cannot start.
// Once spoken, the side keeps the tick, the citadel and the speech. 1 when spoken.
int32_t WarnOfAttack(const Player* owner, int32_t citadelIndex, const float* towerPoint,
                     const AttackWarningForm& form);
