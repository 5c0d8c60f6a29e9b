#pragma once
#include <cstdint>

// The codes the process ends with. Testers and scripts read them, so they keep their values.
constexpr int32_t kExitNormal = 0;
constexpr int32_t kExitInitFailed = 0; // a table or pool could not be made
constexpr int32_t kExitNoReciprocalTable = -50;
constexpr int32_t kExitNoRenderPools = -55;
constexpr int32_t kExitOutsideWorld = 666; // an object left the world grid
constexpr int32_t kExitAltF4 = 244;        // Alt+F4 during a mission
constexpr int32_t kExitNoDisplay = 0xffff; // the display could not be taken
constexpr int32_t kExitNoSavesFolder = static_cast<int32_t>(0xdeadbeef);
constexpr int32_t kExitNoMouse = static_cast<int32_t>(0xf000000d);
// A binary model names a bitmap that is in none of its folders: the code of a missing bitmap.
constexpr int32_t kExitNoModelBitmap = 131313;
