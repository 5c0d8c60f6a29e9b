#pragma once
#include <cstdint>
#include <deque>

#include "platform/input/Joystick.h"

namespace plat {

class Event;

// One buffered record of a device, as the input code reads it.
struct DeviceRecord {
    uint32_t ofs;       // keyboard: scan code; mouse: one of the offsets below
    uint32_t data;      // keys and buttons: 0x80 down, 0 up; axes: the signed delta
    uint32_t timeStamp; // milliseconds of the layer's clock
    uint32_t sequence;  // one counter over both devices
};

enum class InputDevice { Mouse = 0, Keyboard = 1, Joystick = 2 };
enum class ReadResult { Ok, InputLost, NotAcquired };

constexpr uint32_t kMouseX = 0, kMouseY = 4, kMouseZ = 8, kMouseButton0 = 12, kMouseButton1 = 13;

// The buffered mouse and keyboard, and the polled joystick. Records collect only while a device is
// acquired; a full buffer keeps what it has and drops the newer records. Losing the focus loses
// acquired devices: the next read reports it once and the device must be acquired again. An
// unplugged joystick reads as lost until acquiring finds it again.
class InputDevices {
public:
    static InputDevices& Get();

    void Reset(); // unacquired, empty, default buffer sizes (mouse 64, keyboard 32), joystick closed
    void SetBufferSize(InputDevice device, uint32_t records);
    void SetNotify(InputDevice device, Event* event); // set when a record arrives
    bool Acquire(InputDevice device);
    void Unacquire(InputDevice device);
    bool IsAcquired(InputDevice device) const;
    // Takes up to *count records (oldest first); *count becomes the number taken.
    ReadResult Read(InputDevice device, DeviceRecord* out, uint32_t* count);
    bool Overflowed(InputDevice device) const;

    void KeyChanged(uint8_t scanCode, bool down);
    // A relative move: also moves the game window's one cursor while the mouse is acquired.
    void MouseMoved(int32_t dx, int32_t dy);
    // A relative move the system cursor has already made: records only.
    void MouseMotion(int32_t dx, int32_t dy);
    void MouseWheel(int32_t dz);
    void MouseButton(int32_t button, bool down);
    void FocusLost();
    // The device's input is lost, as when another program takes it: the next read says so once.
    void InputLost(InputDevice device);

    // The joystick of the backend in use (none: no joystick). Open finds the first device.
    void SetJoystickSource(JoystickSource* source);
    bool OpenJoystick(JoystickInfo* info);
    void CloseJoystick();
    bool JoystickOpen() const { return m_joystickOpen; }
    // Polls the acquired joystick: InputLost when it was lost or unplugged, NotAcquired when it is not
    // acquired (or not open); the state is left as it was unless the result is Ok.
    ReadResult ReadJoystick(JoystickState* state);

private:
    struct Buffer {
        std::deque<DeviceRecord> records;
        uint32_t size = 0;
        bool acquired = false;
        bool lost = false;
        bool overflow = false;
        Event* notify = nullptr;
    };
    void Add(InputDevice device, uint32_t ofs, uint32_t data);
    Buffer& Of(InputDevice device) { return m_buffers[static_cast<int>(device)]; }
    const Buffer& Of(InputDevice device) const { return m_buffers[static_cast<int>(device)]; }

    Buffer m_buffers[2];
    uint32_t m_sequence = 0;
    JoystickSource* m_joystickSource = nullptr;
    bool m_joystickOpen = false;
    bool m_joystickAcquired = false;
    bool m_joystickLost = false;
};

} // namespace plat
