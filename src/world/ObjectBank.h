#pragma once
#include <cstdint>

class BasicObject;

// Makes every world object: one prototype per kind and model index, instances copied from it and
// kept on the prototype's free list between uses. The kinds' loaders fill it as they arrive; a
// kind without a prototype yields none.
// Stand-in: built with the object bank. Until the kinds' prototype makers come, each is filed with
// AddPrototype.
class ObjectBank {
public:
    using CopyConstructor = BasicObject* (*)(const BasicObject* prototype);

    static BasicObject* Take(uint8_t kind, int16_t modelIndex);
    static BasicObject* FindPrototype(uint8_t kind, int16_t modelIndex);
    static void MakeInstances(uint8_t kind, int16_t modelIndex, int32_t count);
    static void FreeAll();
    // Files a ready-made prototype and the copy constructor of its class.
    static void AddPrototype(uint8_t kind, int16_t modelIndex, BasicObject* prototype, CopyConstructor copy);
};
