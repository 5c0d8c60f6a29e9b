#pragma once

// A pool of records that are made and dropped often.
class ObjectPool {
public:
    void DeleteAll();
};

extern ObjectPool gContactPool, gWeaponSpecPool, gCommandPoolSmall, gCommandPoolMedium, gCommandPoolLarge;
