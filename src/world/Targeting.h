#pragma once
#include <cstdint>

#include "world/BasicObject.h"

// Flag bits the targeting reads.
enum : uint32_t {
    kFlagCanHitFlying = 0x1000,
    kFlagCanHitGround = 0x2000,
    kFlagFlying = 0x4000,
    kFlagTargetable = 0x8000,
    kFlagsMayBeTargeted = kFlagTargetable | kFlagUnit, // either bit
};

// The nearest object within the search range (world units) that the unit may attack, or null. Squares are
// visited column by column, row by row, each in list order, and the first of equally near
// objects wins, so every machine picks the same one.
BasicObject* FindNearestEnemy(const BasicObject* unit, int32_t range);
// 1 when the attacker may attack the target: not allied, targetable, and within its reach
// (flying or ground).
int32_t IsHostileTarget(const BasicObject* target, const BasicObject* attacker);
// 1 when the object is targetable and is not the local side's Wraith.
int32_t IsEnemyOfLocalWraith(const BasicObject* object);
