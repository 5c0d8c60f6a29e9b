/*
 * Defines five pools without a maker and an empty DeleteAll.
 */
#include "frame/ObjectPool.h"

ObjectPool gContactPool, gWeaponSpecPool, gCommandPoolSmall, gCommandPoolMedium, gCommandPoolLarge;

void ObjectPool::DeleteAll() {}
