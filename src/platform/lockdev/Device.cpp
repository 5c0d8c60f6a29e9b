/*
 * Opens the driver by its one known path, either through an installed opener or by loading the
 * library, and wraps its entry points in a Device. The Device owns the driver's handle and, if one
 * was loaded, the library; both are released when it is destroyed.
 */
#include "platform/lockdev/Device.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "platform/lockdev/DriverAbi.h"

namespace plat {

// Both settings are read at each open, so a change affects later opens and leaves existing devices
// alone.
static std::string gDeviceFolder;
static DeviceOpener gOpener = nullptr;

void SetDeviceOpener(DeviceOpener opener) {
    gOpener = opener;
}

// With no library recorded, destruction calls close on the device but unloads nothing.
std::unique_ptr<Device> Device::FromEntryPoints(void* device, void* close, void* control) {
    if (!close || !control) return nullptr;
    std::unique_ptr<Device> d(new Device);
    d->m_device = device;
    d->m_close = close;
    d->m_control = control;
    return d;
}

void SetDeviceFolder(const std::string& folder) {
    gDeviceFolder = folder;
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string s(path);
    size_t slash = s.rfind('/');
    // A program directly under the root has its slash at index 0 and gives "/"; "/opt/game/run"
    // gives "/opt/game".
    return slash == std::string::npos ? "." : s.substr(0, slash ? slash : 1);
}

std::unique_ptr<Device> OpenDevice(const std::string& path) {
    if (path != "\\\\.\\WendrikC.vxd") return nullptr;
    if (gOpener) return gOpener();
    std::string folder = gDeviceFolder.empty() ? ProgramFolder() : gDeviceFolder;
    std::string file = folder + "/WendrikC.so";
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    auto open = reinterpret_cast<WendrikCOpenFn>(dlsym(library, kDriverOpenSymbol));
    void* close = dlsym(library, kDriverCloseSymbol);
    void* control = dlsym(library, kDriverControlSymbol);
    void* device = nullptr;
    // The entry points are tested before open is called, so a library lacking one is unloaded
    // without a device having been opened.
    if (!open || !close || !control || open(&device) != 0) {
        dlclose(library);
        return nullptr;
    }
    std::unique_ptr<Device> d(new Device);
    d->m_library = library;
    d->m_device = device;
    d->m_close = close;
    d->m_control = control;
    return d;
}

Device::~Device() {
    // Close must come before dlclose, since its code lies in the library being unloaded.
    if (m_close) reinterpret_cast<WendrikCCloseFn>(m_close)(m_device);
    if (m_library) dlclose(m_library);
}

bool Device::Control(uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                     uint32_t* bytesReturned, int32_t* error) {
    uint32_t bytes = 0;
    int32_t r =
        reinterpret_cast<WendrikCControlFn>(m_control)(m_device, code, in, inSize, out, outSize, &bytes);
    // The count is passed on even when the request fails, and is 0 if the driver did not set it.
    // On success error receives 0.
    if (bytesReturned) *bytesReturned = bytes;
    if (error) *error = r;
    return r == 0;
}

} // namespace plat
