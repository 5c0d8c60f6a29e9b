#pragma once
// Ports that write down what a side asked of the world's objects, the Wraith and the local player,
// in order.
#include <string>
#include <utility>
#include <vector>

#include "sides/InstalledPort.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"

class RecordingServices : public TestWorldObjects, public TestWraith, public TestLocalScreen {
public:
    void MakePrototype(int32_t kind, int32_t model) override {
        m_prototypes.push_back(kind);
        m_models.push_back(model);
    }
    void MakeInstances(int32_t kind, int32_t, int32_t count) override { m_spares.push_back({kind, count}); }
    void SetWeaponSpec(WeaponSpec* spec, const int32_t* p) override {
        m_specs.push_back(std::vector<int32_t>(p, p + 14));
        WorldObjectPort::SetWeaponSpec(spec, p);
    }
    void LoadPowerUpModel(int32_t type) override { m_powerUpModels.push_back(type); }
    // Power-ups: the bank hands one out while m_dropPlaces is set; launching writes it down.
    BasicObject* TakeObject(int32_t kind, int32_t model) override {
        if (kind != kKindPowerUp) return WorldObjectPort::TakeObject(kind, model);
        ++m_powerUpTakes;
        return m_dropPlaces ? new BasicObject() : nullptr;
    }
    void LaunchPowerUp(BasicObject* p, int32_t id, const float* point, int32_t type, int32_t amount,
                       int32_t mode) override {
        m_drops.push_back(type * 1000 + amount);
        WorldObjectPort::LaunchPowerUp(p, id, point, type, amount, mode);
    }
    int32_t WraithHasSpecialWeapon(HumanPlayer&, int32_t) override { return m_hasSpecialWeapon; }
    BasicObject* SightedObject(int32_t* recordedId) override {
        *recordedId = m_sightedId;
        return m_sighted;
    }

    std::vector<int32_t> m_prototypes, m_models, m_powerUpModels, m_drops;
    std::vector<std::pair<int32_t, int32_t>> m_spares; // kind and count of spare instances
    std::vector<std::vector<int32_t>> m_specs;
    int32_t m_dropPlaces = 1;
    int32_t m_powerUpTakes = 0;
    int32_t m_hasSpecialWeapon = 0;
    BasicObject* m_sighted = nullptr;
    int32_t m_sightedId = 0;
};
