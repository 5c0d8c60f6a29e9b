#pragma once
#include "sides/UnitOrderPort.h"

// The orders the sides give their units, answered by the units themselves.
class UnitOrderService : public UnitOrderPort {
public:
    void OrderAttack(BasicObject* unit, BasicObject* target, int32_t priority) override;
    void OrderGuardObject(BasicObject* unit, BasicObject* object, int32_t priority) override;
    void OrderGuardPoint(BasicObject* unit, const float* point, int32_t priority) override;
};

// Makes the units the sides' port for their orders (start-up).
void InstallUnitOrders();
