#pragma once
// The object bank as a side sees it in tests without model files: plain prototypes filed for every
// kind at every model index, so that what a side prepares is made of them, and what it left on their
// free lists. ObjectBank::FreeAll takes them down again.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "objects/PowerUp.h"
#include "objects/WeaponSpec.h"
#include "sides/Player.h"
#include "world/BasicObject.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"

namespace bank_fixture {

// Calls each(kind, model) for every model index of every kind the bank makes.
template <typename Each> void ForEachModel(Each each) {
    int32_t count = 0;
    const ObjectKindEntry* kinds = ObjectKindTable(&count);
    for (int32_t k = 0; k < count; ++k) {
        const int16_t models = kinds[k].single ? int16_t{1} : kinds[k].capacity;
        for (int16_t model = 0; model < models; ++model) each(kinds[k].kind, model);
    }
}

// A plain standing prototype wherever none is filed yet.
inline void FilePlainPrototypes() {
    ForEachModel([](uint8_t kind, int16_t model) {
        if (!ObjectBank::FindPrototype(kind, model)) ObjectBank::AddPlainPrototype(kind, model, 0, false);
    });
}

// The instances waiting on the free list of a kind and model.
inline int32_t SparesOf(uint8_t kind, int16_t model) {
    const BasicObject* prototype = ObjectBank::FindPrototype(kind, model);
    int32_t count = 0;
    for (const ListNode* o = prototype ? prototype->m_next : nullptr; o; o = o->m_next) ++count;
    return count;
}

// The spare instances of every kind and model that has any.
using SpareCounts = std::map<std::pair<int32_t, int32_t>, int32_t>;

inline SpareCounts Spares() {
    SpareCounts spares;
    ForEachModel([&](uint8_t kind, int16_t model) {
        if (const int32_t count = SparesOf(kind, model)) spares[{kind, model}] = count;
    });
    return spares;
}

// The spares `after` holds beyond those of `before`.
inline SpareCounts Added(const SpareCounts& before, const SpareCounts& after) {
    SpareCounts added;
    for (const auto& [key, count] : after) {
        const auto was = before.find(key);
        const int32_t more = count - (was == before.end() ? 0 : was->second);
        if (more != 0) added[key] = more;
    }
    return added;
}

// Power-ups of their own class; with `give` false the bank has none to hand out.
inline void FilePowerUps(bool give = true) {
    BasicObject* prototype = ObjectBank::FindPrototype(kKindPowerUp, 0);
    if (!prototype) prototype = new PowerUp();
    ObjectBank::AddPrototype(kKindPowerUp, 0, prototype, give ? CopyPowerUp : nullptr);
}

// The power-ups a side placed, newest first, each as its type * 1000 + amount.
inline std::vector<int32_t> Drops(const Player& side) {
    std::vector<int32_t> drops;
    for (const BasicObject* o = side.m_otherMovers.m_sideNext; o; o = o->m_sideNext)
        if (const auto* p = dynamic_cast<const PowerUp*>(o)) drops.push_back(p->m_type * 1000 + p->m_amount);
    return drops;
}

// Every field of a weapon record, to compare one a side filled with one made of the parameters it
// should have been given.
inline std::string Fields(const WeaponSpec& s) {
    return "kind " + std::to_string(s.m_shotKind) + " model " + std::to_string(s.m_shotModel) + " damage " +
           std::to_string(s.m_damage) + " speed " + std::to_string(s.m_speed) + " refire " +
           std::to_string(s.m_refireTicks) + " life " + std::to_string(s.m_lifeTicks) + " class " +
           std::to_string(s.m_damageClass) + " ammo " + std::to_string(s.m_ammo) + " blast " +
           std::to_string(s.m_blastSize) + "/" + std::to_string(s.m_blastDamage) + "/" +
           std::to_string(s.m_blastClass) + "/" + std::to_string(s.m_blastScale) + " sound " +
           std::to_string(s.m_impactSound) + " targets " + std::to_string(s.m_targetFlags);
}

inline std::string Fields(const int32_t* parameters) {
    WeaponSpec expected;
    expected.Set(parameters);
    return Fields(expected);
}

} // namespace bank_fixture
