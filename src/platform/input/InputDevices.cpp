/*
 * Keeps the input state the game reads: bounded record queues for mouse and keyboard, and a
 * joystick polled through a replaceable source. Backends report changes, which become records only
 * while the device is acquired, and the game takes them out with Read. Losing input ends the
 * acquisition and leaves a mark that the next read reports once, after which reads give
 * NotAcquired until Acquire succeeds. The joystick follows the same pattern but must also be
 * opened first.
 */
#include "platform/input/InputDevices.h"

#include "platform/clock/Clock.h"
#include "platform/clock/Event.h"
#include "platform/window/Window.h"

namespace plat {

InputDevices& InputDevices::Get() {
    static InputDevices devices;
    static bool first = true;
    // A new buffer has size 0 and would drop every record, so the first use sets the default
    // sizes.
    if (first) {
        first = false;
        devices.Reset();
    }
    return devices;
}

// Notify events are forgotten along with the records, but the joystick source stays set, so the
// joystick can be opened again.
void InputDevices::Reset() {
    CloseJoystick();
    for (Buffer& b : m_buffers) b = Buffer{};
    Of(InputDevice::Mouse).size = 64;
    Of(InputDevice::Keyboard).size = 32;
    m_sequence = 0;
}

// The joystick has no buffer: it is polled.
void InputDevices::SetBufferSize(InputDevice device, uint32_t records) {
    if (device != InputDevice::Joystick) Of(device).size = records;
}
void InputDevices::SetNotify(InputDevice device, Event* event) {
    if (device != InputDevice::Joystick) Of(device).notify = event;
}

bool InputDevices::Acquire(InputDevice device) {
    if (device == InputDevice::Joystick) {
        // An open joystick implies a source, so testing m_joystickOpen first guards the pointer.
        if (!m_joystickOpen || !m_joystickSource->Reopen()) return false;
        m_joystickAcquired = true;
        m_joystickLost = false;
        return true;
    }
    Buffer& b = Of(device);
    b.acquired = true;
    // Acquiring again before any read discards the pending report of the loss.
    b.lost = false;
    return true;
}

void InputDevices::Unacquire(InputDevice device) {
    if (device == InputDevice::Joystick) {
        m_joystickAcquired = false;
        return;
    }
    Buffer& b = Of(device);
    b.acquired = false;
    b.records.clear();
}

bool InputDevices::IsAcquired(InputDevice device) const {
    return device == InputDevice::Joystick ? m_joystickAcquired : Of(device).acquired;
}
bool InputDevices::Overflowed(InputDevice device) const {
    return device != InputDevice::Joystick && Of(device).overflow;
}

// The count is zeroed first, so every result but Ok reports no records. A null count takes none,
// yet still reports and clears a loss.
ReadResult InputDevices::Read(InputDevice device, DeviceRecord* out, uint32_t* count) {
    const uint32_t wanted = count ? *count : 0;
    if (count) *count = 0;
    if (device == InputDevice::Joystick) return ReadResult::NotAcquired; // polled, not buffered
    Buffer& b = Of(device);
    // A lost device is also unacquired, so this test has to come first or the loss would never be
    // reported.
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
    // The overflow mark stays until a read has emptied the buffer; a partial read leaves it set.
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
    // Dropped records return before this point and use no sequence number, so the numbers show no
    // gap for them.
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

// Each axis that moved gets its own record, so a diagonal move takes two places in the buffer.
// Negative deltas are stored in two's complement: -3 becomes 0xFFFFFFFD.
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
    InputLost(InputDevice::Mouse);
    InputLost(InputDevice::Keyboard);
    InputLost(InputDevice::Joystick);
}

// Only an acquired device is marked lost, so a second loss before the next read changes nothing.
// Unread records are thrown away.
void InputDevices::InputLost(InputDevice device) {
    if (device == InputDevice::Joystick) {
        if (m_joystickAcquired) m_joystickLost = true;
        m_joystickAcquired = false;
        return;
    }
    Buffer& b = Of(device);
    if (!b.acquired) return;
    b.acquired = false;
    b.lost = true;
    b.records.clear();
}

// Closing comes first so that an open joystick is closed through the source that opened it.
void InputDevices::SetJoystickSource(JoystickSource* source) {
    CloseJoystick();
    m_joystickSource = source;
}

bool InputDevices::OpenJoystick(JoystickInfo* info) {
    CloseJoystick();
    JoystickInfo ignored;
    // The source gets a place to write the details even when the caller passes none.
    m_joystickOpen = m_joystickSource && m_joystickSource->Open(info ? info : &ignored);
    return m_joystickOpen;
}

void InputDevices::CloseJoystick() {
    if (m_joystickOpen) m_joystickSource->Close();
    m_joystickOpen = m_joystickAcquired = m_joystickLost = false;
}

ReadResult InputDevices::ReadJoystick(JoystickState* state) {
    if (m_joystickLost) {
        m_joystickLost = false;
        return ReadResult::InputLost;
    }
    if (!m_joystickAcquired) return ReadResult::NotAcquired;
    // Reading into a local keeps the caller's state unchanged on failure, and lets a null state
    // still poll the device.
    JoystickState read;
    if (!m_joystickSource->Read(&read)) {
        m_joystickAcquired = false; // unplugged: lost until acquiring finds it again
        return ReadResult::InputLost;
    }
    if (state) *state = read;
    return ReadResult::Ok;
}

} // namespace plat
