#include "tank/InputDevices.h"

#include <new>

#include "frame/AppState.h"
#include "frame/DebugPrint.h"
#include "frame/Settings.h"
#include "platform/window/Window.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/MissionPort.h"
#include "tank/PointerInput.h"
#include "world/TickLoop.h"

plat::Event* gInputEvents[2] = {nullptr, nullptr};
int32_t gJoystickPresent = 0;
int32_t gStickMode = 1;
plat::JoystickInfo gJoystickInfo;
plat::JoystickState gStickState, gStickPrevious;
int32_t gStickRestingSliders[2] = {0, 0};

namespace {

bool gDevicesUp = false;
InputErrorHook gErrorHook = nullptr;

int32_t Fail(const char* step) {
    if (gErrorHook) gErrorHook(step, -1);
    ShutdownDirectInput();
    return 0;
}

plat::InputDevice DeviceOf(int32_t device) {
    return device == kDeviceMouse
               ? plat::InputDevice::Mouse
               : (device == kDeviceKeyboard ? plat::InputDevice::Keyboard : plat::InputDevice::Joystick);
}

// The stick the settings ask for, when there is one: its state now is its state before as well, and
// with both sliders their positions now are where they rest.
void FindJoystick(plat::InputDevices& in) {
    gJoystickPresent = 0;
    if (in.OpenJoystick(&gJoystickInfo) && in.Acquire(plat::InputDevice::Joystick) &&
        in.ReadJoystick(&gStickState) == plat::ReadResult::Ok) {
        gStickPrevious = gStickState;
        const uint32_t sliders = plat::kJoystickHasU | plat::kJoystickHasV;
        if ((gJoystickInfo.caps & sliders) == sliders)
            for (int32_t i = 0; i < 2; ++i) gStickRestingSliders[i] = gStickState.sliders[i];
        gJoystickPresent = 1;
        // A joystick that can shake gets its shake now; one that cannot is used without it.
        gJoystickInfo.forceFeedback = OpenStickFireEffect();
        DebugLog("%s was detected...\n", gJoystickInfo.name.c_str());
    } else {
        in.CloseJoystick();
        DebugLog("no joystick detected...\n");
    }
}

// Up to `count` records of a device; a lost device is asked for again through the window (message
// 1032), and the records of that read are dropped.
uint32_t ReadRecords(plat::InputDevice device, int32_t index, plat::DeviceRecord* out, uint32_t count) {
    const plat::ReadResult result = plat::InputDevices::Get().Read(device, out, &count);
    if (result == plat::ReadResult::InputLost) plat::GameWindow().Post(plat::WM_INPUTLOST, index, 0);
    return result == plat::ReadResult::Ok ? count : 0;
}

} // namespace

void SetInputErrorHook(InputErrorHook hook) {
    gErrorHook = hook;
}

int32_t InitDirectInput(uint32_t) {
    ShutdownDirectInput(); // a second set-up replaces the first
    plat::InputDevices& in = plat::InputDevices::Get();
    gInputEvents[kDeviceMouse] = new (std::nothrow) plat::Event(false, false);
    if (!gInputEvents[kDeviceMouse]) return Fail("CreateEvent Mouse");
    gInputEvents[kDeviceKeyboard] = new (std::nothrow) plat::Event(false, false);
    if (!gInputEvents[kDeviceKeyboard]) return Fail("CreateEvent Keyboard");
    in.SetNotify(plat::InputDevice::Mouse, gInputEvents[kDeviceMouse]);
    in.SetNotify(plat::InputDevice::Keyboard, gInputEvents[kDeviceKeyboard]);
    in.SetBufferSize(plat::InputDevice::Mouse, kMouseBufferSize);
    in.SetBufferSize(plat::InputDevice::Keyboard, kKeyboardBufferSize);
    in.Acquire(plat::InputDevice::Mouse);
    in.Acquire(plat::InputDevice::Keyboard);
    gDevicesUp = true;

    const int32_t option = gSettings ? gSettings->m_controlDevice : 0;
    if (option != 0) FindJoystick(in);
    gStickMode = 2 - option;
    return 1;
}

void ShutdownDirectInput() {
    plat::InputDevices& in = plat::InputDevices::Get();
    for (plat::InputDevice d : {plat::InputDevice::Mouse, plat::InputDevice::Keyboard}) {
        in.Unacquire(d);
        in.SetNotify(d, nullptr);
    }
    CloseStickFireEffect();
    in.CloseJoystick();
    for (plat::Event*& e : gInputEvents) {
        delete e;
        e = nullptr;
    }
    gJoystickPresent = 0;
    gDevicesUp = false;
}

void AcquireInputDevice(int32_t device) {
    if (!gDevicesUp || (device == kDeviceJoystick && !gJoystickPresent)) return;
    plat::InputDevices::Get().Acquire(DeviceOf(device));
}

void UnacquireInputDevices() {
    if (!gDevicesUp) return;
    for (int32_t d : {kDeviceMouse, kDeviceKeyboard, kDeviceJoystick})
        plat::InputDevices::Get().Unacquire(DeviceOf(d));
}

void PumpDirectInput(uint32_t) {
    if (!gDevicesUp) return;
    plat::DeviceRecord mouse[kMouseBufferSize], keys[kKeyboardBufferSize];
    const uint32_t mouseCount = ReadRecords(plat::InputDevice::Mouse, kDeviceMouse, mouse, kMouseBufferSize);
    const uint32_t keyCount =
        ReadRecords(plat::InputDevice::Keyboard, kDeviceKeyboard, keys, kKeyboardBufferSize);
    if (mouseCount + keyCount == 0) return;
    // Nothing counts before the mission shows its first frame, except on the remapping screen.
    if (gGameMode != kModeKeyRemap && !(gFrameDrawn && gCurrentTick > 1)) return;

    // In the order they happened, by the one counter over both devices; the key first on a tie.
    uint32_t m = 0, k = 0;
    while (m < mouseCount || k < keyCount) {
        if (k < keyCount &&
            (m == mouseCount || static_cast<int32_t>(keys[k].sequence - mouse[m].sequence) <= 0)) {
            HandleKeyboardRecord(keys[k++]);
        } else {
            const plat::DeviceRecord& r = mouse[m++];
            if (!gPaused && !MissionKeys().PauseMenuShown()) HandleMouseRecord(r);
        }
    }
}
