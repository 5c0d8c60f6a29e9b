#include "world/ObjectBank.h"

#include "world/BasicObject.h"

namespace {

constexpr int32_t kIndices = 16;

struct Slot {
    BasicObject* prototype = nullptr;
    ObjectBank::CopyConstructor copy = nullptr;
};

Slot gSlots[256][kIndices];

Slot* SlotOf(uint8_t kind, int16_t modelIndex) {
    if (modelIndex < 0 || modelIndex >= kIndices) return nullptr;
    return &gSlots[kind][modelIndex];
}

} // namespace

BasicObject* ObjectBank::FindPrototype(uint8_t kind, int16_t modelIndex) {
    Slot* slot = SlotOf(kind, modelIndex);
    return slot ? slot->prototype : nullptr;
}

void ObjectBank::AddPrototype(uint8_t kind, int16_t modelIndex, BasicObject* prototype,
                              CopyConstructor copy) {
    if (Slot* slot = SlotOf(kind, modelIndex)) *slot = Slot{prototype, copy};
}

void ObjectBank::MakeInstances(uint8_t kind, int16_t modelIndex, int32_t count) {
    Slot* slot = SlotOf(kind, modelIndex);
    if (!slot || !slot->prototype || !slot->copy) return;
    BasicObject* prototype = slot->prototype;
    for (int32_t i = 0; i < count; ++i) {
        BasicObject* instance = slot->copy(prototype);
        if (!instance) return;
        instance->m_prev = prototype;
        instance->m_next = prototype->m_next;
        if (prototype->m_next) prototype->m_next->m_prev = instance;
        prototype->m_next = instance;
    }
}

BasicObject* ObjectBank::Take(uint8_t kind, int16_t modelIndex) {
    BasicObject* prototype = FindPrototype(kind, modelIndex);
    if (!prototype) return nullptr;
    if (!prototype->m_next) MakeInstances(kind, modelIndex, 1);
    auto* instance = static_cast<BasicObject*>(prototype->m_next);
    if (!instance) return nullptr;
    prototype->m_next = instance->m_next;
    if (instance->m_next) instance->m_next->m_prev = prototype;
    instance->m_next = instance->m_prev = nullptr;
    return instance;
}

void ObjectBank::FreeAll() {
    for (auto& kind : gSlots) {
        for (Slot& slot : kind) {
            if (!slot.prototype) continue;
            while (slot.prototype->m_next) delete static_cast<BasicObject*>(slot.prototype->m_next);
            delete slot.prototype;
            slot = Slot{};
        }
    }
}
