// The force-feedback kit the game ships: the entry points the game binds by name, over a joystick
// of the machine with a haptic device or rumble motors. Values reach the stick on a scale of 0 to
// 10000; with no such joystick no port answers and the game runs without the stick.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/forcekit/ForceKit.h"
#include "platform/forcekit/ForceStick.h"

// Turns the game's force calls into effects on one stick object, each effect in a fixed slot where
// it can be cleared. The port is set before _InitStick, which opens it and leaves forces off;
// _EnableForces must follow before a force call has effect. Every force call goes through Start,
// every clear through Clear, and both return 0 without a stick object.
#define KIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using plat::StickForce;

constexpr int32_t kJoltScale = 10;    // a jolt's first value is a tenth of its strength
constexpr int32_t kBuffetScale = 100; // buffeting levels run from 0 to about 100
// Passed as a length in milliseconds, it makes an effect run on until its slot is cleared.
constexpr int32_t kUntilCleared = 0;

// _ClearForces walks these values from first to last, so they must stay consecutive, with kYSpring
// at the end.
enum Slot : int32_t { kJolt, kReflex, kXVibration, kYVibration, kBuffet, kVector, kXSpring, kYSpring };

std::unique_ptr<plat::ForceStick> gStick;
int32_t gPort = 1;
int32_t gForcesOn = 0;

// Strength is clamped after scaling: a jolt of 50 arrives as 500, one of 1200 as 12000 and is cut
// to 10000, and a negative value becomes 0.
int32_t Start(Slot slot, StickForce force, int32_t strength, int32_t lengthMs) {
    if (!gStick || !gForcesOn) return 0;
    return gStick->Start(slot, force, std::clamp(strength, 0, 10000), lengthMs) ? 1 : 0;
}
int32_t Clear(Slot slot) {
    if (!gStick) return 0;
    return gStick->Clear(slot) ? 1 : 0;
}

} // namespace

KIT_EXPORT int32_t _SetJoystickPort(int32_t port) {
    gPort = port;
    return 1;
}
// The stick object is made once and kept over later closes and opens, so a new port takes effect
// only at the next _InitStick.
KIT_EXPORT int32_t _InitStick(void*) {
    if (!gStick) gStick.reset(plat::NewSdlForceStick());
    gForcesOn = 0;
    return gStick->Open(gPort) ? 1 : 0;
}
KIT_EXPORT int32_t _CloseStick() {
    if (gStick) gStick->Close();
    gForcesOn = 0;
    return 1;
}
KIT_EXPORT int32_t _GetStickStatus() {
    return gStick ? 1 : 0;
}
KIT_EXPORT int32_t _Echo() {
    return 1;
}
KIT_EXPORT int32_t _GetStickError() {
    return 0;
}
KIT_EXPORT int32_t _EnableForces() {
    gForcesOn = gStick ? 1 : 0;
    return gForcesOn;
}
// Only bars new effects in Start; Clear does not look at the flag, so running ones can still be
// cleared.
KIT_EXPORT int32_t _DisableForces() {
    gForcesOn = 0;
    return 1;
}
KIT_EXPORT int32_t _ClearForces() {
    for (int32_t slot = kJolt; slot <= kYSpring; ++slot) Clear(static_cast<Slot>(slot));
    return 1;
}
// The length is at least 1 ms, because 0 would leave the jolt running until cleared.
KIT_EXPORT int32_t _Jolt(int32_t a, int32_t, int32_t c) {
    return Start(kJolt, StickForce::Jolt, a * kJoltScale, std::max(c, 1));
}
KIT_EXPORT int32_t _ButtonReflexJolt(int32_t, int32_t a, int32_t, int32_t, int32_t) {
    return Start(kReflex, StickForce::Jolt, a * kJoltScale, kUntilCleared);
}
KIT_EXPORT int32_t _ButtonReflexClear(int32_t) {
    return Clear(kReflex);
}
KIT_EXPORT int32_t _XVibration(int32_t a, int32_t, int32_t) {
    return Start(kXVibration, StickForce::Vibration, a, kUntilCleared);
}
KIT_EXPORT int32_t _XVibrationClear() {
    return Clear(kXVibration);
}
KIT_EXPORT int32_t _YVibration(int32_t a, int32_t, int32_t) {
    return Start(kYVibration, StickForce::Vibration, a, kUntilCleared);
}
KIT_EXPORT int32_t _YVibrationClear() {
    return Clear(kYVibration);
}
// Level 60 gives 6000; from level 100 up the strength stays at 10000.
KIT_EXPORT int32_t _Buffeting(int32_t level) {
    return Start(kBuffet, StickForce::Buffeting, level * kBuffetScale, kUntilCleared);
}
KIT_EXPORT int32_t _BuffetingClear() {
    return Clear(kBuffet);
}
KIT_EXPORT int32_t _VectorForce(int32_t a, int32_t) {
    return Start(kVector, StickForce::VectorForce, a, kUntilCleared);
}
KIT_EXPORT int32_t _VectorForceClear() {
    return Clear(kVector);
}
// Shares its slot with _VectorForce, so _VectorForceClear ends this one too.
KIT_EXPORT int32_t _XYVectorForce(int32_t a, int32_t) {
    return Start(kVector, StickForce::VectorForce, a, kUntilCleared);
}
KIT_EXPORT int32_t _EnablePositionReporting(int32_t) {
    return 1;
}
KIT_EXPORT int32_t _DisablePositionReporting() {
    return 1;
}
KIT_EXPORT int32_t _GetStickPosition(plat::StickPosition* position) {
    if (!gStick || !position) return 0;
    return gStick->Read(&position->x, &position->y, &position->buttons) ? 1 : 0;
}
KIT_EXPORT int32_t _XSpring(int32_t a, int32_t, int32_t) {
    return Start(kXSpring, StickForce::Spring, a, kUntilCleared);
}
KIT_EXPORT int32_t _XSpringClear() {
    return Clear(kXSpring);
}
KIT_EXPORT int32_t _YSpring(int32_t a, int32_t, int32_t) {
    return Start(kYSpring, StickForce::Spring, a, kUntilCleared);
}
KIT_EXPORT int32_t _YSpringClear() {
    return Clear(kYSpring);
}
