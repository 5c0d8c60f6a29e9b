#pragma once
#include <cstdint>

// The codes the process ends with. Testers and scripts read them, so they keep their values. Only
// the quit ends with 0: every failure has a code of its own, and its low byte (all the shell keeps)
// is that of no other, so a script can tell the failures apart. The mission's and the models' codes
// live beside their readers and keep to the same rule.
constexpr int32_t kExitNormal = 0;
constexpr int32_t kExitNoPlatform = 1;         // the platform layer could not be started as it was asked
constexpr int32_t kExitBadHeadlessSetting = 2; // HALVOREN_SCRIPT or HALVOREN_DRAW_EVERY does not read
constexpr int32_t kExitInitFailed = 20;        // a table or pool could not be made
constexpr int32_t kExitNoReciprocalTable = -50;
constexpr int32_t kExitNoRenderPools = -55;
constexpr int32_t kExitOutsideWorld = 666; // an object left the world grid
constexpr int32_t kExitAltF4 = 244;        // Alt+F4 during a mission
constexpr int32_t kExitNoDisplay = 0xffff; // the display could not be taken
constexpr int32_t kExitNoSavesFolder = static_cast<int32_t>(0xdeadbeef);
constexpr int32_t kExitNoMouse = static_cast<int32_t>(0xf000000d);
constexpr int32_t kExitBadScript = 27;          // the level's script is missing or refused
constexpr int32_t kExitNoScreenshotFolder = 32; // the screenshot folder's path cannot be found
constexpr int32_t kExitStickSilent = 33;        // the force-feedback stick answered but gave no position
constexpr int32_t kExitNoGameData = 34;         // the window was started outside a folder of game data
