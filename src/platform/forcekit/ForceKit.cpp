/*
 * Finds a shared library, resolves a fixed table of names in it and copies the addresses into a
 * struct of function pointers. Loading is all or nothing: the struct stays cleared unless each
 * name resolves. The library has to stay open for as long as calls go through the struct, so
 * FreeForceKit comes after the last of them.
 */
#include "platform/forcekit/ForceKit.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/lockdev/Device.h"

namespace plat {

// The order must match ForceKit's members, since binding goes by position: index 9, _Jolt, fills
// the tenth pointer. The size check in LoadForceKit does not notice two swapped names.
const char* const kKitExportNames[kKitExportCount] = {
    "_InitStick",
    "_GetStickStatus",
    "_Echo",
    "_GetStickError",
    "_EnableForces",
    "_DisableForces",
    "_ClearForces",
    "_CloseStick",
    "_SetJoystickPort",
    "_Jolt",
    "_ButtonReflexJolt",
    "_ButtonReflexClear",
    "_XVibration",
    "_XVibrationClear",
    "_YVibration",
    "_YVibrationClear",
    "_Buffeting",
    "_BuffetingClear",
    "_VectorForce",
    "_VectorForceClear",
    "_XYVectorForce",
    "_EnablePositionReporting",
    "_DisablePositionReporting",
    "_GetStickPosition",
    "_XSpring",
    "_XSpringClear",
    "_YSpring",
    "_YSpringClear",
};

namespace {
std::string gKitFolder;
}

void SetForceKitFolder(const std::string& folder) {
    gKitFolder = folder;
}

std::string ForceKitPath() {
    return (gKitFolder.empty() ? ProgramFolder() : gKitFolder) + "/iforce.so";
}

void* LoadForceKit(const std::string& path, ForceKit* kit) {
    *kit = ForceKit{};
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // The struct holds one pointer per export, in the table's order.
    void* slots[kKitExportCount];
    for (int32_t i = 0; i < kKitExportCount; ++i) {
        slots[i] = dlsym(library, kKitExportNames[i]);
        if (!slots[i]) {
            dlclose(library);
            return nullptr;
        }
    }
    static_assert(sizeof(ForceKit) == sizeof slots, "one pointer per export");
    std::memcpy(kit, slots, sizeof slots);
    return library;
}

void FreeForceKit(void* library) {
    if (library) dlclose(library);
}

} // namespace plat
