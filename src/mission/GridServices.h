#pragma once
#include <cstdint>

#include "render/DepthGrid.h" // LoadDepthGrid, which the grid file calls after the terrain

class BasicObject;
class HumanPlayer;
class Player;
struct Citadel;
struct CitadelLayout;
struct GateLine;

// What the grid file asks of the subsystems that own the things it places. Where the owner is not
// built yet the least body stands here, marked.

// A citadel record of the grid file's lines (its number is its place in the table).
Citadel* MakeCitadel(int32_t number, CitadelLayout& layout);
// Gives the citadel and its tower to the side at level set-up.
void CaptureCitadel(Citadel* citadel, Player* side);
// A building the level places on a hard point; it stands at once.
void InstallCitadelUpgrade(Citadel* citadel, int32_t type, int32_t slot);
void FreeCitadel(Citadel* citadel);

// A gate line of the grid file: its blockers stand raised, objects of side 0. The points are the
// gate's to free.
GateLine* MakeGate(const char* name, float* points, int32_t pointCount);
void FreeGate(GateLine* gate);

// A mine of the level, armed with its side's mines' weapon. 0 when it was not laid (a point outside
// the world); the caller gives it back.
int32_t LayGroundMine(BasicObject* mine, int32_t id, const float* position, int32_t yaw, int32_t ownerValue);
// The teleporter floats above the terrain at its source, active, linked to its pad, serving every side.
void SetUpTeleporter(BasicObject* teleporter, int32_t id, const float* source, const float* destination,
                     BasicObject* pad);
// The side looks through the object (the local side's target camera follows it).
void SetViewObject(HumanPlayer* side, BasicObject* object);
// The weapons a Wraith starts with selected on its two triggers (a one-slot level sets them).
void SetWraithStartFields(BasicObject* wraith, int32_t first, int32_t second);
// Links a follower and its leader as a group, both ways, when both are units (of one side).
void LinkLeader(BasicObject* follower, BasicObject* leader);

// The path finders' maps of the terrain just loaded, once the citadels are read: both finders
// cleared, the passability grid, the grid finder's coarse grid and the base-area maps built. 1.
int32_t BuildGridPathMaps();

// Enters a named object of the level in the script's name list (null object: a name only).
void RegisterGridName(const char* name, BasicObject* object);

// The citadels whose buildings a production pad's units may attack (the grid file's mask).
void SetUnitBuildingCitadels(BasicObject* building, int32_t mask);
// The production pads read their rates and squads from the level settings from now on.
void InstallLevelPadSettings();
