#pragma once
#include <cstdint>

#include "world/PrototypeModels.h"

class BasicObject;

// Makes every world object: one prototype per kind and model index, built from the kind's model files
// while a mission is set up, and instances copied from it and kept on the prototype's free list
// between uses. During play objects are only taken and given back; making a prototype then ends the
// game.
class ObjectBank {
public:
    using CopyConstructor = BasicObject* (*)(const BasicObject* prototype);

    static BasicObject* Take(uint8_t kind, int16_t modelIndex);
    // Puts an instance back at the front of its prototype's free list, id cleared, so the next Take
    // hands out the last one given back. An object without a prototype was not made by the bank and
    // is left to its owner.
    static void Return(BasicObject* instance);
    static BasicObject* FindPrototype(uint8_t kind, int16_t modelIndex);
    // The model index an object was made under: that of its prototype's slot; 0 for an object the
    // bank did not make.
    static int16_t ModelIndexOf(const BasicObject* object);
    static BasicObject* MakePrototype(uint8_t kind, int16_t modelIndex);
    // As MakePrototype, but a kind whose model files are missing gives null (with a debug text) and
    // does not end the game: for the kinds a file names, which may be damaged.
    static BasicObject* TryMakePrototype(uint8_t kind, int16_t modelIndex);
    static void MakeInstances(uint8_t kind, int16_t modelIndex, int32_t count);
    static void FreeAll();
    // Files a ready-made prototype and the copy constructor of its class.
    static void AddPrototype(uint8_t kind, int16_t modelIndex, BasicObject* prototype, CopyConstructor copy);
    // Files a plain moving or standing prototype without a model: a 50-unit box of radius 60 with the
    // given flags. For tools and tests that place objects without the kind's model files.
    static void AddPlainPrototype(uint8_t kind, int16_t modelIndex, uint32_t flags, bool moves);

    // The per-index tables of the kinds that keep them; null outside the kind's indices.
    static const PointList* GunPorts(uint8_t kind, int16_t modelIndex);
    static const WreckList* WreckPieces(uint8_t kind, int16_t modelIndex);
};

// The copy constructors of the plain moving and standing objects that kinds without a class of their
// own are made of.
BasicObject* CopyMover(const BasicObject* prototype);
BasicObject* CopyStatic(const BasicObject* prototype);
