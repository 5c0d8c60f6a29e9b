#include "platform/input/InputDevices.h"

#include "platform/clock/Clock.h"
#include "platform/clock/Event.h"
#include "platform/window/Window.h"

namespace plat {

InputDevices& InputDevices::Get() {
    static InputDevices devices;
    static bool first = true;
    if (first) {
        first = false;
        devices.Reset();
    }
    return devices;
}

void InputDevices::Reset() {
    for (Buffer& b : m_buffers) b = Buffer{};
    Of(InputDevice::Mouse).size = 64;
    Of(InputDevice::Keyboard).size = 32;
    m_sequence = 0;
}

void InputDevices::SetBufferSize(InputDevice device, uint32_t records) {
    Of(device).size = records;
}
void InputDevices::SetNotify(InputDevice device, Event* event) {
    Of(device).notify = event;
}

bool InputDevices::Acquire(InputDevice device) {
    Buffer& b = Of(device);
    b.acquired = true;
    b.lost = false;
    return true;
}

void InputDevices::Unacquire(InputDevice device) {
    Buffer& b = Of(device);
    b.acquired = false;
    b.records.clear();
}

bool InputDevices::IsAcquired(InputDevice device) const {
    return Of(device).acquired;
}
bool InputDevices::Overflowed(InputDevice device) const {
    return Of(device).overflow;
}

ReadResult InputDevices::Read(InputDevice device, DeviceRecord* out, uint32_t* count) {
    Buffer& b = Of(device);
    const uint32_t wanted = count ? *count : 0;
    if (count) *count = 0;
    if (b.lost) {
        b.lost = false;
        return ReadResult::InputLost;
    }
    if (!b.acquired) return ReadResult::NotAcquired;
    uint32_t n = 0;
    while (n < wanted && !b.records.empty()) {
        out[n++] = b.records.front();
        b.records.pop_front();
    }
    if (b.records.empty()) b.overflow = false;
    if (count) *count = n;
    return ReadResult::Ok;
}

void InputDevices::Add(InputDevice device, uint32_t ofs, uint32_t data) {
    Buffer& b = Of(device);
    if (!b.acquired) return;
    if (b.records.size() >= b.size) {
        b.overflow = true;
        return;
    }
    b.records.push_back(DeviceRecord{ofs, data, NowMs(), ++m_sequence});
    if (b.notify) b.notify->Set();
}

void InputDevices::KeyChanged(uint8_t scanCode, bool down) {
    if (scanCode) Add(InputDevice::Keyboard, scanCode, down ? 0x80 : 0);
}

void InputDevices::MouseMoved(int32_t dx, int32_t dy) {
    if (!IsAcquired(InputDevice::Mouse)) return;
    MouseMotion(dx, dy);
    int32_t x, y;
    GameWindow().GetCursorPos(x, y);
    GameWindow().MoveCursor(x + dx, y + dy);
}

void InputDevices::MouseMotion(int32_t dx, int32_t dy) {
    if (dx) Add(InputDevice::Mouse, kMouseX, static_cast<uint32_t>(dx));
    if (dy) Add(InputDevice::Mouse, kMouseY, static_cast<uint32_t>(dy));
}

void InputDevices::MouseWheel(int32_t dz) {
    if (dz) Add(InputDevice::Mouse, kMouseZ, static_cast<uint32_t>(dz));
}

void InputDevices::MouseButton(int32_t button, bool down) {
    if (button == 0 || button == 1) Add(InputDevice::Mouse, kMouseButton0 + button, down ? 0x80 : 0);
}

void InputDevices::FocusLost() {
    // Foreground devices lose their acquisition when the game leaves the foreground.
    for (Buffer& b : m_buffers) {
        if (!b.acquired) continue;
        b.acquired = false;
        b.lost = true;
        b.records.clear();
    }
}

} // namespace plat
