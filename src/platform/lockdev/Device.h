#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// An open device. Only the memory-locking driver exists: the path "\\\\.\\WendrikC.vxd" loads the
// library "WendrikC.so" from the running program's own folder (by full path, never by a search, so no
// planted copy elsewhere is taken). No library there means no driver: the open fails.
class Device {
public:
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // True on success; on failure `error` holds the driver's code. bytesReturned may be null.
    bool Control(uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                 uint32_t* bytesReturned, int32_t* error = nullptr);

    // A device over entry points already at hand (a driver linked into the program, or a test's).
    static std::unique_ptr<Device> FromEntryPoints(void* device, void* close, void* control);

private:
    friend std::unique_ptr<Device> OpenDevice(const std::string& path);
    // When set, opening the driver's path asks this instead of loading the library; null puts it back.
    using DeviceOpener = std::unique_ptr<Device> (*)();
    void SetDeviceOpener(DeviceOpener opener);
    Device() = default;
    void* m_library = nullptr;
    void* m_device = nullptr;
    void* m_close = nullptr;
    void* m_control = nullptr;
};

std::unique_ptr<Device> OpenDevice(const std::string& path);
// When set, opening the driver's path asks this instead of loading the library; null puts it back.
using DeviceOpener = std::unique_ptr<Device> (*)();
void SetDeviceOpener(DeviceOpener opener);
// The folder the driver library is looked for in; empty = the running program's folder.
void SetDeviceFolder(const std::string& folder);
std::string ProgramFolder();

} // namespace plat
