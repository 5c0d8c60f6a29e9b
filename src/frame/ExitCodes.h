#pragma once
#include <cstdint>

// The codes the process ends with. Testers and scripts read them, so they keep their values. Only
// the quit ends with 0: every failure has a code of its own, and its low byte (all the shell keeps)
// is that of no other, so a script can tell the failures apart.

// The program and its start-up.
constexpr int32_t kExitNormal = 0;
constexpr int32_t kExitNoPlatform = 1;         // the platform layer could not be started as it was asked
constexpr int32_t kExitBadHeadlessSetting = 2; // HALVOREN_SCRIPT or HALVOREN_DRAW_EVERY does not read
constexpr int32_t kExitInitFailed = 20;        // a table or pool could not be made
constexpr int32_t kExitNoReciprocalTable = -50;
constexpr int32_t kExitNoRenderPools = -55;
constexpr int32_t kExitAltF4 = 244;        // Alt+F4 during a mission
constexpr int32_t kExitNoDisplay = 0xffff; // the display could not be taken
constexpr int32_t kExitNoSavesFolder = static_cast<int32_t>(0xdeadbeef);
constexpr int32_t kExitNoMouse = static_cast<int32_t>(0xf000000d);
constexpr int32_t kExitNoScreenshotFolder = 32; // the screenshot folder's path cannot be found
constexpr int32_t kExitStickSilent = 33;        // the force-feedback stick answered but gave no position
constexpr int32_t kExitNoGameData = 34;         // the window was started outside a folder of game data
constexpr int32_t kExitPortNotInstalled = 40;   // the game used a floor's port before its provider was put in
constexpr int32_t kExitNoShellPalette = 50;     // the menus' palette is missing (from the pack, or loose
                                                // without one) or damaged

// The world and its objects.
constexpr int32_t kExitOutsideWorld = 666;     // an object left the world grid
constexpr int32_t kExitPrototypeInPlay = 21;   // a prototype asked for while the mission loop runs
constexpr int32_t kExitMissingModelFile = 22;  // a required model file gave no model
constexpr int32_t kExitNoRoomForObject = 23;   // the heap could not hold a prototype or an instance
constexpr int32_t kExitNoMoleHumpModel = 38;   // the mole mine's hump model "wmm1" does not load
constexpr int32_t kExitUnitOnBlockedCell = 36; // a level's file puts a tank or soldier on a blocked cell
constexpr int32_t kExitNoObjectMaker = 39;     // the object bank has no maker for a kind: none were filed

// Model, collision and sprite files.
constexpr int32_t kExitNoTextureName = 24;            // a text model's texture without a file name
constexpr int32_t kExitOpenOutline = 25;              // a collision outline cannot be walked round
constexpr int32_t kExitSequenceFrameMissing = 131313; // a sequence with neither its file nor all frames
constexpr int32_t kExitNoModelBitmap = 35;            // a binary model's bitmap is in none of its folders
constexpr int32_t kExitNoRleSpriteBitmap = 181818;    // a run-length sprite's bitmap does not load
constexpr int32_t kExitNoRleSpriteMemory = 27772;     // no room to pack a run-length sprite

// The campaign.
constexpr int32_t kExitNoCampaignConfig = 49; // the campaign's configuration is missing or lists no level

// Mission files and the mission start.
constexpr int32_t kExitBadMissionFile = 26; // a level, grid or script file that cannot be used
constexpr int32_t kExitBadEnvironment = 12; // a level file's environment name is not in the list
constexpr int32_t kExitBadScript = 27;      // the level's script is missing or refused
constexpr int32_t kExitNoMissionPalette = 28;
constexpr int32_t kExitNoShadowTexture = 29;
// The software renderer's colour tables, at start-up and at every mission start.
constexpr int32_t kExitNoSoftwarePalette = 42; // "data\\bg.bmp" with the level's palette does not load
constexpr int32_t kExitNoFogTable = 43;        // no room for the fog table
constexpr int32_t kExitNoFlashTables = 44;     // no room for the flash palettes
constexpr int32_t kExitNoTranslucencyTable = 46;
constexpr int32_t kExitNoTerrainStorage = 47;     // no room for the software ground's tile cache
constexpr int32_t kExitNoTerrainMeshBuffers = 48; // no room for the software ground's mesh buffers
constexpr int32_t kExitTooManyPlayers = 30;
constexpr int32_t kExitNoGridFile = 31;
constexpr int32_t kExitNoCraterTexture = 13579; // "data\\pockmark.bmp" does not load
constexpr int32_t kExitNoBeamTexture = 141414;  // the picture of the flame or spline beam does not load
constexpr int32_t kExitNoMapTexture = 37;       // no room for the overhead map's textures
constexpr int32_t kExitUnknownUpgradeTeleport =
    1111; // an upgrade building of an unexpected kind teleported out
