#pragma once
#include <cstdint>

class BasicObject;
class CitadelPlayer;
class HumanPlayer;
class SaveStream;
class WeaponSpec;
struct Citadel;
struct Upgrade;

// What only the machine's own side shows: layouts, modes, cameras, the overhead map and sounds.
enum LocalEffectKind : int32_t {
    kEffectDrivingLayout,   // the HUD's driving layout
    kEffectTowerLayout,     // the HUD's layout for a manned tower
    kEffectDrivingMode,     // game mode 1
    kEffectTowerMode,       // game mode 2
    kEffectTowerCamera,     // the tower camera attached to the object and made current
    kEffectRestoreCamera,   // back to the previous driving camera
    kEffectOpenMap,         // the overhead map opens
    kEffectCloseMap,        // the overhead map closes
    kEffectCloseMapIfShown, // the overhead map closes when it is the current view
    kEffectSplineSound,     // sound 14 at full volume
    kEffectOkSound,         // sound 121 at full volume
    kEffectTankLoop,        // sound 9 looped at 0.88
    kEffectStopTank,        // sound 9 stopped
    kEffectStopTurning,     // sound 129 stopped
};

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
    // The unit kind a hard-point item produces (0 for none), and bringing its next unit forward
    // by up to a fraction of a production period; answers the part of the fraction left over.
    // Stand-in: built with the upgrade records. Nothing produces.
    virtual int32_t ProducedKind(Upgrade* item);
    // Stand-in: built with the upgrade records.
    virtual float CreditProduction(Upgrade* item, float fraction);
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
    // The group controller a unit building holds, or null.
    // Stand-in: built with the unit buildings. No building holds one yet.
    virtual BasicObject* UnitBuildingGroupOf(BasicObject* building);
    // The sum of the two global path finders' checksums.
    // Stand-in: built with the path finders. They keep no state yet.
    virtual int32_t PathFindersChecksum();
    // A tower's hard-point item is active and its turret has powered up.
    // Stand-in: built with the citadels. An item with a structure is online.
    virtual int32_t IsTowerOnline(Upgrade* item);
    // The centre of a citadel's rectangle on the terrain, and the tick it was captured.
    // Stand-in: built with the citadels. The citadel's position, or the origin.
    virtual void CitadelCentre(Citadel* citadel, float* point);
    // Stand-in: built with the citadels.
    virtual int32_t CaptureTick(Citadel* citadel);
    // The Wraith's last safe position, its controls let go, and its return at a point and heading.
    // Stand-in: built with the Wraith. The Wraith's own position.
    virtual void LastSafePosition(HumanPlayer& side, float* point);
    // Stand-in: built with the Wraith.
    virtual void ClearWraithControls(HumanPlayer& side);
    // Stand-in: built with the Wraith.
    virtual void RespawnWraith(HumanPlayer& side, const float* point, int16_t heading);
    // The start point and heading of a start slot, as the grid file gave them.
    // Stand-in: built with the grid file. The origin, heading kept.
    virtual void StartPoint(int32_t slot, float* point, int16_t* heading);
    // Screen, camera and sound changes for the machine's own side, and a text on the HUD lines.
    virtual void LocalEffect(int32_t effect, BasicObject* object);
    // Stand-in: built with the message lines.
    virtual void LocalText(const char* text);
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
