#include "units/UnitOrderService.h"

#include "units/AI.h"

namespace {
UnitOrderService gService;
} // namespace

void InstallUnitOrders() {
    SetUnitOrderPort(&gService);
}

// A side's group is kept by id; what answers an order is a unit or nothing.
void UnitOrderService::OrderAttack(BasicObject* unit, BasicObject* target, int32_t priority) {
    if (auto* ai = dynamic_cast<AI*>(unit)) ai->AttackIfHostile(static_cast<uint8_t>(priority), target);
}

void UnitOrderService::OrderGuardObject(BasicObject* unit, BasicObject* object, int32_t priority) {
    if (auto* ai = dynamic_cast<AI*>(unit)) ai->ResetOrdersOn(static_cast<uint8_t>(priority), object);
}

void UnitOrderService::OrderGuardPoint(BasicObject* unit, const float* point, int32_t priority) {
    if (auto* ai = dynamic_cast<AI*>(unit)) ai->ResetOrdersAt(static_cast<uint8_t>(priority), point);
}
