#pragma once
#include <cstdint>

class BasicObject;
class WeaponSpec;

// What a side asks of the world's objects: the object bank's prototypes and instances, and what is
// made of them (weapons, power-ups, teleport effects). The tests put in a recording port to see what
// a side asked for and in what order.
class WorldObjectPort {
public:
    virtual ~WorldObjectPort() = default;
    // The object bank's prototype of a kind and model, and spare instances of it.
    virtual void MakePrototype(int32_t kind, int32_t modelIndex);
    virtual void MakeInstances(int32_t kind, int32_t modelIndex, int32_t count);
    // An instance of a kind and model from the object bank, or null when the bank has none; an
    // instance not used goes back to its prototype's free list.
    virtual BasicObject* TakeObject(int32_t kind, int32_t modelIndex);
    // Makes the prototype of a kind and model a saved game names, unless the bank holds it: false
    // when the bank cannot make it (no such kind or model, or its model files are missing), which
    // refuses the save rather than ending the game.
    virtual bool PrepareSavedKind(int32_t kind, int32_t modelIndex);
    virtual void ReturnObject(BasicObject* object);
    // The 14 parameters of a weapon, in the order the weapon mounts take them.
    virtual void SetWeaponSpec(WeaponSpec* spec, const int32_t* parameters);
    virtual void LoadPowerUpModel(int32_t type);
    // A power-up of a type and amount with its id at a point (mode 3 dropped, 2 placed).
    virtual void LaunchPowerUp(BasicObject* powerUp, int32_t id, const float* point, int32_t type,
                               int32_t amount, int32_t mode);
    // The subtype a scenery building or prop carries.
    virtual int32_t SubtypeOf(const BasicObject* object);
    // The mode of a teleport effect (0 arriving), -1 for any other object.
    virtual int32_t TeleportModeOf(const BasicObject* object);
    // A teleport effect with its own id at a point, carrying an object in (mode 0) or out (mode 1).
    virtual void BeginTeleport(BasicObject* effect, int32_t id, const float* point, int32_t heading,
                               BasicObject* object, int32_t mode);
};

// The port in use; null puts the defaults back.
WorldObjectPort& WorldObjects();
void SetWorldObjectPort(WorldObjectPort* port);
