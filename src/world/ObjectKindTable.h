#pragma once
#include <cstdint>

// How the object bank makes the prototype of a kind, and the model name stems of its model indices.
enum class ModelSet : uint8_t {
    kNone,     // no model file: the kind's class builds its own art
    kSimple,   // one model and one collision model
    kTurret,   // base, turret and gun, each with its collision model, and the gun's hinge point
    kBuilding, // one model and a collision text file, with shot and fire points
    kPlunger,  // base, plunger and two arm segments, with hinge points
};

// Per-index tables the bank keeps for a kind.
enum : uint8_t {
    kKindTableNone = 0,
    kKindTablePorts = 0x01,
    kKindTableWreck = 0x02,
};

struct ObjectKindEntry {
    uint8_t kind;
    ModelSet set;
    int16_t capacity; // model indices; 1 for a single prototype
    bool single;      // one prototype, whatever the model index
    bool orderByZ;    // collision spheres ordered by their centres' z
    bool gunPorts;    // a simple set that reads gun ports too
    uint8_t tables;
    const char* const* stems; // capacity entries, or null for kinds without model files
};

// The kinds of the bank in the order they are freed at mission end.
const ObjectKindEntry* ObjectKindTable(int32_t* count);
// The entry of a kind, or null for a kind the bank does not make.
const ObjectKindEntry* FindObjectKind(uint8_t kind);
