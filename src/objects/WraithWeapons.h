#pragma once
#include <cstdint>

#include "frame/Matrix34.h"

class Shot;
class WeaponMount;

// The Wraith's weapon slots, in the order of its mount table.
enum WraithSlot : int32_t {
    kSlotLaser = 0,
    kSlotMissile = 1,
    kSlotRemoteHealth = 2,
    kSlotSpline = 3,
    kSlotHelix = 4,
    kSlotCupid = 5,
    kSlotGrenade = 6,
    kSlotMine = 7,
    kSlotMoleMine = 8,
    kSlotFlame = 9,
    kSlotMineLayer = 10,
    kSlotDisc = 11,
    kSlotHive = 12,
    kSlotTomahawk = 13,
    kSlotAnvil = 14,
    kWraithSlotCount = 15,
};

// What the shots read and write of a Wraith: its weapon mounts by slot, the newest segment of each of
// its two beam streams, and its turret's pose on the hull (a beam leaves from a nozzle under the
// turret). The Wraith (tank/Wraith) is built on it.
struct WraithWeapons {
    WeaponMount* MountAt(int32_t slot) const {
        return slot >= 0 && slot < kWraithSlotCount ? m_mounts[slot] : nullptr;
    }

    WeaponMount* m_mounts[kWraithSlotCount] = {};
    Shot* m_splineShot = nullptr;
    Shot* m_flameShot = nullptr;
    Matrix34 m_turretMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
};
