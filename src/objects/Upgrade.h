#pragma once
#include <cstdint>

class BasicObject;
class Player;
struct Upgrade;

// One citadel platform: its hard-point slots (slot 0 holds the citadel turret's item).
// Stand-in: built with the citadels. Only the members the world core touches so far.
struct Citadel {
    int32_t m_index = 0;
    Upgrade* m_slots[4] = {};
    Player* m_owner = nullptr;
    float* m_position = nullptr;
};

// A hard-point item: the structure standing in one citadel slot.
// Stand-in: built with the upgrade records. Only the members the world core touches so far.
struct Upgrade {
    Citadel* m_citadel = nullptr;
    BasicObject* m_structure = nullptr;
};

// Non-zero while a hard-point structure is still dropping into its slot.
int32_t IsFallingUpgrade(const BasicObject* object);
// What a dropping structure does to whatever it lands on.
int32_t UpgradeCrushDamage(const BasicObject* hitter, const BasicObject* victim);
// The hard-point item a structure stands for, or null.
Upgrade* HardPointItemOf(const BasicObject* structure);
