#pragma once
// Ports that answer for the Wraith and the local player as the test sets them, and write down what a
// side asked of them, in order.
#include "sides/InstalledPort.h"
#include "world/BasicObject.h"

class RecordingServices : public TestWraith, public TestLocalScreen {
public:
    int32_t WraithHasSpecialWeapon(HumanPlayer&, int32_t) override { return m_hasSpecialWeapon; }
    BasicObject* SightedObject(int32_t* recordedId) override {
        *recordedId = m_sightedId;
        return m_sighted;
    }

    int32_t m_hasSpecialWeapon = 0;
    BasicObject* m_sighted = nullptr;
    int32_t m_sightedId = 0;
};
