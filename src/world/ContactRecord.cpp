/*
 * Defines the pool that movers draw their contact records from.
 */
#include "world/ContactRecord.h"

ObjectPool gContactPool{[](int32_t) -> PoolItem* { return new ContactRecord(); }};
