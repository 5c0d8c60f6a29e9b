#pragma once
#include <cstdint>

class BasicObject;
class CitadelPlayer;
class HumanPlayer;
class Player;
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
    // Stand-in: built with the upgrade records. The kind the item's building is made for.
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
    // An instance of a kind and model from the object bank, or null when the bank has none; an
    // instance not used goes back to its prototype's free list.
    virtual BasicObject* TakeObject(int32_t kind, int32_t modelIndex);
    virtual void ReturnObject(BasicObject* object);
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
    // The number of citadels of the mission, and the citadel of a number (null for none), from
    // the table the level's grid file hands over (SetMissionCitadels).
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

    // Installs an upgrade of a type in a slot (-1 the first free one): 0 installed, 1 no free
    // slot, 2 not affordable, 3 no tower in slot 0, 4 prerequisite missing, -1 no such type.
    // Stand-in: built with the citadels. Reports no tower.
    virtual int32_t InstallUpgrade(Citadel* citadel, int32_t type, int32_t slot);
    // Stand-in: built with the citadels.
    virtual void SellUpgrade(Citadel* citadel, int32_t slot);
    // The building's name or the reason it was not installed, for the local player.
    // Stand-in: built with the HUD.
    virtual void ReportUpgradeResult(int32_t status, int32_t type);
    // A text in the centred message box for a while.
    virtual void ShowCenterText(int32_t milliseconds, const char* text);
    // A row of the sound list at full volume, as heard at the camera.
    virtual void PlaySound(int32_t row);
    // The orders a side gives its units, at a priority.
    // Stand-in: built with the AI units.
    virtual void OrderAttack(BasicObject* unit, BasicObject* target, int32_t priority);
    // Stand-in: built with the AI units.
    virtual void OrderGuardObject(BasicObject* unit, BasicObject* object, int32_t priority);
    // Stand-in: built with the AI units.
    virtual void OrderGuardPoint(BasicObject* unit, const float* point, int32_t priority);
    // The Wraith leaves the field at the end of its side's mission.
    // Stand-in: built with the Wraith.
    virtual void BeginDeparture(BasicObject* wraith);
    // Stand-in: built with the Wraith.
    virtual int32_t IsDeparting(BasicObject* wraith);
    // The Wraith's own target, kept with the side's lock while the side drives it.
    // Stand-in: built with the Wraith.
    virtual void SetWraithTarget(BasicObject* wraith, BasicObject* target, int32_t id);
    // The heading of a vehicle's turret against its body (the Wraith's or a citadel turret's).
    // Stand-in: built with the Wraith.
    virtual int32_t TurretHeading(BasicObject* vehicle);
    // A driven vehicle's controls for a frame: 1 when they issued a vehicle command.
    // Stand-in: built with the Wraith.
    virtual int32_t EmitVehicleState(BasicObject* vehicle, int32_t now);
    // The part of a bomber's bombs it still carries, 0 to 1.
    // Stand-in: built with the bombers. Always full.
    virtual float BombLoadFraction(BasicObject* bomber);
    // A bomber with its id, flying from a start point to (x, z).
    // Stand-in: built with the bombers. It is placed at its start.
    virtual void LaunchBomber(BasicObject* bomber, int32_t id, const float* start, float x, float z);
    // A power-up of a type and amount with its id at a point (mode 3 dropped, 2 placed).
    // Stand-in: built with the power-ups. It is placed at the point.
    virtual void LaunchPowerUp(BasicObject* powerUp, int32_t id, const float* point, int32_t type,
                               int32_t amount, int32_t mode);
    // A citadel's hard points: how many, and where one stands (x and z).
    // Stand-in: built with the citadels. The four slots, each where its building or its citadel stands.
    virtual int32_t HardPointCount(Citadel* citadel);
    // Stand-in: built with the citadels.
    virtual void HardPointPosition(Citadel* citadel, int32_t index, float* xz);
    // The square in which a Wraith can call on the citadel (low x, low z, high x, high z); 0 for none.
    // Stand-in: built with the citadels. No citadel has one yet.
    virtual int32_t CallInSquare(Citadel* citadel, float* bounds);
    // How long an item's building still needs before it is ready.
    // Stand-in: built with the upgrade records. Always ready.
    virtual int32_t ProductionWait(Upgrade* item);
    // The building serves a call-in for the side: 0 done, else the side's refusal code.
    // Stand-in: built with the upgrade records. It delivers at once.
    virtual int32_t Produce(Upgrade* item, HumanPlayer& side, int32_t a, int32_t b);
    // A citadel turret's turrets still to place, and the placing of one near (a, b): 0 done, 6 no room.
    // Stand-in: built with the citadel turret. It has none.
    virtual int32_t TurretsAvailable(Upgrade* item);
    // Stand-in: built with the citadel turret.
    virtual int32_t PlaceTurret(Upgrade* item, HumanPlayer& side, int32_t kind, int32_t a, int32_t b);
    // An item's price for a side, its building's hit points, and the repair bought and not yet applied.
    // Stand-in: built with the upgrade records. Free, and a repair is applied at once.
    virtual int32_t UpgradePrice(Upgrade* item, Player& side);
    // Stand-in: built with the upgrade records.
    virtual int32_t UpgradeHitPoints(Upgrade* item);
    // Stand-in: built with the upgrade records.
    virtual int32_t UpgradeMaxHitPoints(Upgrade* item);
    // Stand-in: built with the upgrade records.
    virtual int32_t PendingRepair(Upgrade* item);
    // Stand-in: built with the upgrade records.
    virtual void AddRepair(Upgrade* item, int32_t amount);
    // The Wraith takes the citadel it stands in, or is repaired at its own.
    // Stand-in: built with the Wraith.
    virtual void GrabCitadel(BasicObject* wraith);
    // Stand-in: built with the Wraith.
    virtual void RepairAtCitadel(BasicObject* wraith);
    // A teleport effect with its own id at a point, carrying an object in (mode 0) or out (mode 1).
    // Stand-in: built with the teleporters. The object arrives or leaves at once.
    virtual void BeginTeleport(BasicObject* effect, int32_t id, const float* point, int32_t heading,
                               BasicObject* object, int32_t mode);
};

// The set in use; null puts the least bodies back.
SideServices& Services();
void SetSideServices(SideServices* services);
// The level's citadels by number while a mission is built and runs; null and 0 when it ends. A
// saved side names its citadels by number, so restoring needs them.
// Stand-in: built with the citadels. Their own table takes its place.
void SetMissionCitadels(Citadel** table, int32_t count);
