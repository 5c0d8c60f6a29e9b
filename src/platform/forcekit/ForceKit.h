#pragma once
#include <cstdint>
#include <string>

// The force-feedback stick's kit: a shared library beside the program whose entry points are bound
// by name. Every value is a 32-bit integer and every result "non-zero = done"; what the values mean
// is the kit's own business.
namespace plat {

// What _GetStickPosition fills: x at offset 0, y at 4, the button bits at 12.
struct StickPosition {
    int32_t x, y, z;
    int32_t buttons;
    int32_t reserved[4];
};
constexpr int32_t kStickInfoSize = 60; // the zeroed buffer _InitStick takes

using KitCall0 = int32_t (*)();
using KitCall1 = int32_t (*)(int32_t);
using KitCall2 = int32_t (*)(int32_t, int32_t);
using KitCall3 = int32_t (*)(int32_t, int32_t, int32_t);
using KitCall5 = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t);
using KitInit = int32_t (*)(void* info);
using KitPosition = int32_t (*)(StickPosition* position);

// The entry points, in the order they are bound.
struct ForceKit {
    KitInit InitStick;
    KitCall0 GetStickStatus, Echo, GetStickError;
    KitCall0 EnableForces, DisableForces, ClearForces, CloseStick;
    KitCall1 SetJoystickPort;
    KitCall3 Jolt;
    KitCall5 ButtonReflexJolt;
    KitCall1 ButtonReflexClear;
    KitCall3 XVibration;
    KitCall0 XVibrationClear;
    KitCall3 YVibration;
    KitCall0 YVibrationClear;
    KitCall1 Buffeting;
    KitCall0 BuffetingClear;
    KitCall2 VectorForce;
    KitCall0 VectorForceClear;
    KitCall2 XYVectorForce;
    KitCall1 EnablePositionReporting;
    KitCall0 DisablePositionReporting;
    KitPosition GetStickPosition;
    KitCall3 XSpring;
    KitCall0 XSpringClear;
    KitCall3 YSpring;
    KitCall0 YSpringClear;
};
constexpr int32_t kKitExportCount = 28;
extern const char* const kKitExportNames[kKitExportCount];

// The kit's file: "iforce.dll" of the original's name is looked for as "iforce.so" beside the
// program, never along a search path.
std::string ForceKitPath();
// Looks in that folder instead of the program's (tests); empty puts the program's back.
void SetForceKitFolder(const std::string& folder);

// Opens the library at that path and binds every export in table order. Null (and the kit
// cleared) when the library or any export is missing; else the library's handle.
void* LoadForceKit(const std::string& path, ForceKit* kit);
void FreeForceKit(void* library);

} // namespace plat
