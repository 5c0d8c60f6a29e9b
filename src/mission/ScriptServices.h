#pragma once
#include <cstdint>

class BasicObject;
class HumanPlayer;
class Player;

// What the script's rules ask of subsystems that are not all there yet: the citadels, the grid
// file's gates and paths, teleporters, power-ups, the KSAT strike, the HUD, the navigation points,
// the Wraith's weapons and power distribution, and a side's mission end. The tests put in a
// recording set to see what a rule asked for.
class ScriptServices {
public:
    virtual ~ScriptServices() = default;

    // Citadels of the level (gCitadelTable): their count, owner, base-slot upgrade and lode.
    virtual int32_t CitadelCount();
    virtual Player* CitadelOwner(int32_t citadel);
    // 0 nothing on the base slot, 1 a citadel turret building, 2 one finished (stage 30).
    virtual int32_t CitadelTurretState(int32_t citadel);
    virtual int32_t* CitadelLode(int32_t citadel);
    // The side's own citadel list: its length, and entry i's index in the table.
    virtual int32_t OwnedCitadelCount(Player& side);
    virtual int32_t OwnedCitadel(Player& side, int32_t entry);
    // A capture with the tower, tested and paid as in play.
    virtual void CaptureCitadel(int32_t citadel, Player& side);

    // The grid file's gates: the last gate of the name, or -1; its up flag; its first blocker.
    virtual int32_t FindGate(const char* name);
    // An index outside the gates has no flag, and raising or lowering it does nothing.
    virtual int32_t* GateUpFlag(int32_t gate);
    virtual void RaiseGate(int32_t gate);
    virtual void LowerGate(int32_t gate);
    // The grid file's movement path of a name, compared without regard to case, or null.
    virtual void* FindMovementPath(const char* name);

    // A building kind's prototype, made while the mission is being set up (none can be made in play):
    // the natives' generator buildings by their model, the native buildings as models of kind 119.
    virtual void PrepareBuildingPrototype(uint8_t kind);

    // Teleporters: switched on or off, and handed to a side. An object that is no teleporter is left
    // alone, whatever the script named.
    virtual void SetTeleporterActive(BasicObject* teleporter, int32_t active);
    virtual void SetTeleporterOwner(BasicObject* teleporter, Player* side);
    // The teleport explosion (kind 69): in, the unit gets its new id of the side and stands at the
    // spot; out, the object leaves and its names are marked teleported out when it is gone.
    virtual void TeleportIn(BasicObject* unit, Player& side, const float* spot, int32_t heading);
    virtual void TeleportOut(BasicObject* object);
    // A killer-satellite strike of the side onto the point's (x, z); a point outside the world calls
    // nothing down.
    virtual void LaunchKillerSat(Player& side, const float* point);

    // Power-ups, made by the side: its weighted random choice (0 when its weights total 0), one made
    // at a point or dropped round the Wraith. Each answers the object made, or null.
    virtual int32_t PickRandomItem(HumanPlayer& side, int32_t* type, int32_t* amount);
    virtual void LoadPowerUpModel(int32_t type);
    virtual BasicObject* SpawnScripted(HumanPlayer& side, const float* point, int32_t type, int32_t amount);
    virtual BasicObject* DropObject(HumanPlayer& side, int32_t flag, int32_t arc, int32_t minRadius,
                                    int32_t maxRadius, int32_t type, int32_t amount);

    // The Wraith: its power shares (0 speed, 1 weapon, 2 shield), the weapon on a trigger, and
    // topping up its mounts' ammunition.
    virtual float PowerShare(HumanPlayer& side, int32_t share);
    virtual int32_t CurrentWeapon(HumanPlayer& side, int32_t right);
    virtual void RefillWeapons(HumanPlayer& side);
    // The local player's power screen opens as its key opens it.
    virtual void EnterPowerDistribution();

    // The HUD: a message line of a kind, and the centred box for some seconds (the text is never a
    // format).
    virtual void PostHudMessage(const char* text, int32_t kind);
    virtual void ShowBillboard(int32_t seconds, const char* text);
    virtual void PlaySound(int32_t row);
    // The five navigation points, at map points (131072 - x, z). A point outside the world does
    // nothing (SetNavPoint gives -1 and leaves the index's point as it was).
    virtual int32_t SetNavPoint(float u, float v, int32_t index);
    virtual void RemoveNearestNavPoint(float u, float v);
    virtual void ClearNavPoint(int32_t index);

    // A side's mission ends `delay` ticks later; only the first call for a side counts.
    virtual void EndMission(HumanPlayer& side, int32_t win, const char* text, int32_t delay, int32_t aborted);
};

ScriptServices& GetScriptServices();
// Marks the script's names of an object as teleported out.
void MarkTeleportedOut(int32_t id);
// Puts in another set (null puts back the game's own).
void SetScriptServices(ScriptServices* services);
