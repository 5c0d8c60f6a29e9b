#pragma once
#include <cstdint>

// The codes the process ends with. Testers and scripts read them, so they keep their values; many
// faults end the game with 0, each under a name of its own.

// The program and its start-up.
constexpr int32_t kExitNormal = 0;
constexpr int32_t kExitNoPlatform = 1;  // the platform layer could not be started
constexpr int32_t kExitBadTimeline = 2; // the headless harness was given a timeline it cannot read
constexpr int32_t kExitInitFailed = 0;  // a table or pool could not be made
constexpr int32_t kExitNoReciprocalTable = -50;
constexpr int32_t kExitNoRenderPools = -55;
constexpr int32_t kExitAltF4 = 244;        // Alt+F4 during a mission
constexpr int32_t kExitNoDisplay = 0xffff; // the display could not be taken
constexpr int32_t kExitNoSavesFolder = static_cast<int32_t>(0xdeadbeef);
constexpr int32_t kExitNoMouse = static_cast<int32_t>(0xf000000d);

// The world and its objects.
constexpr int32_t kExitOutsideWorld = 666;   // an object left the world grid
constexpr int32_t kExitPrototypeInPlay = 0;  // a prototype asked for while the mission loop runs
constexpr int32_t kExitMissingModelFile = 0; // a required model file gave no model
constexpr int32_t kExitNoRoomForObject = 0;  // the heap could not hold a prototype or an instance

// Model, collision and sprite files.
constexpr int32_t kExitNoTextureName = 0;             // a text model's texture without a file name
constexpr int32_t kExitOpenOutline = 0;               // a collision outline cannot be walked round
constexpr int32_t kExitSequenceFrameMissing = 131313; // a sequence with neither its file nor all frames

// Mission files and the mission start.
constexpr int32_t kExitBadMissionFile = 0;  // a level, grid or script file that cannot be used
constexpr int32_t kExitBadEnvironment = 12; // a level file's environment name is not in the list
constexpr int32_t kExitBadScript = 0;       // a bad script ends the program as the level's other files do
constexpr int32_t kExitNoMissionPalette = 0;
constexpr int32_t kExitNoShadowTexture = 0;
constexpr int32_t kExitTooManyPlayers = 0;
constexpr int32_t kExitNoGridFile = 0;
