#pragma once
#include <cstdint>

class BasicObject;
class CitadelPlayer;
class HumanPlayer;
class SaveStream;
class WeaponSpec;
struct Citadel;
struct Upgrade;

// What the sides ask of other subsystems: the object bank's prototypes and the speech queue, and,
// still as least bodies where marked, the weapon mounts, the citadels' hard points, the call-ins and
// the power-ups. The tests put in a recording set to see what a side asked for and in what order.
class SideServices {
public:
    virtual ~SideServices() = default;
    // The object bank's prototype of a kind and model, and spare instances of it.
    virtual void MakePrototype(int32_t kind, int32_t modelIndex);
    virtual void MakeInstances(int32_t kind, int32_t modelIndex, int32_t count);
    // The 14 parameters of a weapon, in the order the weapon mounts take them.
    // Stand-in: built with the weapon mounts.
    virtual void SetWeaponSpec(WeaponSpec* spec, const int32_t* parameters);
    // Stand-in: built with the power-ups.
    virtual void LoadPowerUpModel(int32_t type);
    // Stand-in: built with call-in production.
    virtual void InitCallIns(HumanPlayer& side);
    // Stand-in: built with the automatic call-in.
    virtual void UpdateAutoCallIn(HumanPlayer& side);
    // Places a power-up near the Wraith; 0 when nothing was placed.
    // Stand-in: built with unit delivery and drops.
    virtual int32_t DropObject(HumanPlayer& side, int32_t type, int32_t amount);
    // Whether one of the Wraith's 13 special-weapon places holds a weapon.
    // Stand-in: built with the Wraith.
    virtual int32_t WraithHasSpecialWeapon(HumanPlayer& side, int32_t place);
    // The object under the local player's sight and the id recorded for it (0 when none).
    // Stand-in: built with the HUD.
    virtual BasicObject* SightedObject(int32_t* recordedId);
    virtual void UpdateSpeech();
    // Stand-in: built with the citadels.
    virtual int32_t SumUpgrades(Citadel* citadel);
    // Stand-in: built with the citadels.
    virtual void UpdateCitadel(Citadel* citadel);
    // Stand-in: built with the upgrade records.
    virtual void ThinkUpgrade(Upgrade* item);
    // The item's object with that id, or null.
    // Stand-in: built with the upgrade records.
    virtual BasicObject* FindUpgradeObject(Upgrade* item, int32_t id);
    // The subtype a scenery building or prop carries.
    // Stand-in: built with the object model.
    virtual int32_t SubtypeOf(const BasicObject* object);
    // The mode of a teleport effect (0 arriving), -1 for any other object.
    // Stand-in: built with the teleporters.
    virtual int32_t TeleportModeOf(const BasicObject* object);
    // An instance of a kind and model from the object bank, or null when the bank has none.
    virtual BasicObject* TakeObject(int32_t kind, int32_t modelIndex);
    // The number of citadels of the mission, and the citadel of a number (null for none).
    // Stand-in: built with the citadels.
    virtual int32_t CitadelCount();
    // Stand-in: built with the citadels.
    virtual Citadel* CitadelByNumber(int32_t number);
    // A citadel's own record. Loading gives the citadel to the side and reinstalls its items;
    // 0 when the record cannot be used.
    // Stand-in: built with the citadels. No record of its own yet.
    virtual void SaveCitadel(Citadel* citadel, SaveStream& stream);
    // Stand-in: built with the citadels. Only gives the citadel to the side.
    virtual int32_t LoadCitadel(Citadel* citadel, SaveStream& stream, CitadelPlayer& side);
};

// The set in use; null puts the least bodies back.
SideServices& Services();
void SetSideServices(SideServices* services);
