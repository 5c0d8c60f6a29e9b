#pragma once
#include <cstdint>

class BasicObject;

// What a side asks of its units: the orders it gives them, its bombers' loads and flights, and the
// path finders' part of its checksum. The answers are the units' own; the tests put their own in to
// see what a side asked for.
class UnitOrderPort {
public:
    virtual ~UnitOrderPort() = default;
    // The orders a side gives its units, at a priority.
    virtual void OrderAttack(BasicObject* unit, BasicObject* target, int32_t priority);
    virtual void OrderGuardObject(BasicObject* unit, BasicObject* object, int32_t priority);
    virtual void OrderGuardPoint(BasicObject* unit, const float* point, int32_t priority);
    // The part of a bomber's bombs it still carries, 0 to 1.
    virtual float BombLoadFraction(BasicObject* bomber);
    // A bomber with its id, flying from a start point to (x, z).
    virtual void LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float x, float z);
    // The sum of the two global path finders' checksums.
    virtual int32_t PathFindersChecksum();
};

// The port in use (the units' own answers unless a test put its own in); null puts those back.
UnitOrderPort& UnitOrders();
void SetUnitOrderPort(UnitOrderPort* port);
