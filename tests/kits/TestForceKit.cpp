// A force-feedback kit for the tests: a stick that answers on the port it is told, fails its calls
// as often as it is told, and writes every call into a log the test reads. Built once whole and
// once without its last export.
#include <cstdint>
#include <cstdio>
#include <string>

// Plays the part of a force-feedback library, with one set of exports for the test and one for the
// code that drives the stick. TestKitReset lays down a script of failure counts, the driving calls
// use those counts up, and TestKitLog hands back what was called. Script, port and log are globals
// shared by both sets, so a test resets before it starts. C linkage keeps the names unmangled, so
// they can be looked up as plain strings.
#define KIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Each failure count is the number of coming calls that return 0; at zero or below the calls
// succeed.
struct Script {
    int32_t answeringPort = 0; // 0: no port answers
    int32_t enableFailures = 0;
    int32_t positionFailures = 0;
    int32_t startFailures = 0;
    int32_t clearFailures = 0;
    int32_t x = 0, y = 0, buttons = 0;
};
Script gScript;
int32_t gPort = 0;
std::string gLog;

// Entries are joined by semicolons with none at the front: Jolt(1,2,3) then XSpringClear reads
// "Jolt(1,2,3);XSpringClear".
void Note(const char* call) {
    if (!gLog.empty()) gLog += ';';
    gLog += call;
}
void Note(const char* call, int32_t a) {
    char text[64];
    std::snprintf(text, sizeof text, "%s(%d)", call, a);
    Note(text);
}
void Note(const char* call, int32_t a, int32_t b) {
    char text[64];
    std::snprintf(text, sizeof text, "%s(%d,%d)", call, a, b);
    Note(text);
}
void Note(const char* call, int32_t a, int32_t b, int32_t c) {
    char text[64];
    std::snprintf(text, sizeof text, "%s(%d,%d,%d)", call, a, b, c);
    Note(text);
}
// One count serves all effect starts: with startFailures 2, a failing jolt and a failing vibration
// use it up and the next spring starts. The comma expression lowers the count and still returns 0.
int32_t Started() {
    if (gScript.startFailures > 0) return --gScript.startFailures, 0;
    return 1;
}
int32_t Cleared() {
    if (gScript.clearFailures > 0) return --gScript.clearFailures, 0;
    return 1;
}

} // namespace

// The test's side.
KIT_EXPORT void TestKitReset(int32_t answeringPort, int32_t enableFailures, int32_t positionFailures,
                             int32_t startFailures, int32_t clearFailures) {
    // The five values fill the leading fields in order, so x, y and buttons fall back to 0 and a
    // position must be set after the reset.
    gScript = Script{answeringPort, enableFailures, positionFailures, startFailures, clearFailures};
    gPort = 0;
    gLog.clear();
}
KIT_EXPORT void TestKitSetPosition(int32_t x, int32_t y, int32_t buttons) {
    gScript.x = x;
    gScript.y = y;
    gScript.buttons = buttons;
}
KIT_EXPORT void TestKitNote(const char* text) {
    Note(text);
}
KIT_EXPORT const char* TestKitLog() {
    // The pointer goes into the live string: copy the text before another noted call, a clear or a
    // reset changes it.
    return gLog.c_str();
}
KIT_EXPORT void TestKitClearLog() {
    gLog.clear();
}

// The kit's exports.
KIT_EXPORT int32_t _InitStick(void*) {
    // Noted before the outcome is known, so refused attempts show in the log too.
    Note("InitStick", gPort);
    // The zero test matters because an unset port and "no port answers" are both 0 and would
    // otherwise match.
    return gPort != 0 && gPort == gScript.answeringPort;
}
KIT_EXPORT int32_t _GetStickStatus() {
    return 1;
}
KIT_EXPORT int32_t _Echo() {
    return 1;
}
KIT_EXPORT int32_t _GetStickError() {
    return 0;
}
KIT_EXPORT int32_t _EnableForces() {
    Note("EnableForces");
    if (gScript.enableFailures > 0) return --gScript.enableFailures, 0;
    return 1;
}
KIT_EXPORT int32_t _DisableForces() {
    return 1;
}
KIT_EXPORT int32_t _ClearForces() {
    return 1;
}
KIT_EXPORT int32_t _CloseStick() {
    // The port stays selected after closing, so a later init tries the same one.
    Note("CloseStick", gPort);
    return 1;
}
KIT_EXPORT int32_t _SetJoystickPort(int32_t port) {
    // Leaves no log entry of its own; the port shows up in the next InitStick or CloseStick entry.
    gPort = port;
    return 1;
}
KIT_EXPORT int32_t _Jolt(int32_t a, int32_t b, int32_t c) {
    Note("Jolt", a, b, c);
    return Started();
}
KIT_EXPORT int32_t _ButtonReflexJolt(int32_t button, int32_t, int32_t, int32_t, int32_t) {
    // Only the button is logged; the other four arguments are dropped.
    Note("ButtonReflexJolt", button);
    return Started();
}
KIT_EXPORT int32_t _ButtonReflexClear(int32_t button) {
    Note("ButtonReflexClear", button);
    return Cleared();
}
KIT_EXPORT int32_t _XVibration(int32_t a, int32_t b, int32_t c) {
    Note("XVibration", a, b, c);
    return Started();
}
KIT_EXPORT int32_t _XVibrationClear() {
    Note("XVibrationClear");
    return Cleared();
}
KIT_EXPORT int32_t _YVibration(int32_t a, int32_t b, int32_t c) {
    Note("YVibration", a, b, c);
    return Started();
}
KIT_EXPORT int32_t _YVibrationClear() {
    Note("YVibrationClear");
    return Cleared();
}
KIT_EXPORT int32_t _Buffeting(int32_t level) {
    Note("Buffeting", level);
    return Started();
}
KIT_EXPORT int32_t _BuffetingClear() {
    Note("BuffetingClear");
    return Cleared();
}
KIT_EXPORT int32_t _VectorForce(int32_t a, int32_t b) {
    Note("VectorForce", a, b);
    return Started();
}
KIT_EXPORT int32_t _VectorForceClear() {
    Note("VectorForceClear");
    return Cleared();
}
KIT_EXPORT int32_t _XYVectorForce(int32_t a, int32_t c) {
    Note("XYVectorForce", a, c);
    return Started();
}
KIT_EXPORT int32_t _EnablePositionReporting(int32_t rate) {
    Note("EnablePositionReporting", rate);
    return 1;
}
KIT_EXPORT int32_t _DisablePositionReporting() {
    return 1;
}
// Eight 32-bit values, 32 bytes in all, filled in the caller's memory, so the layout must match
// the caller's.
struct Position {
    int32_t x, y, z, buttons, reserved[4];
};
KIT_EXPORT int32_t _GetStickPosition(Position* position) {
    // A scripted failure returns before anything is written, leaving the caller's old values. On
    // success z and the reserved words stay untouched as well.
    if (gScript.positionFailures > 0) return --gScript.positionFailures, 0;
    position->x = gScript.x;
    position->y = gScript.y;
    position->buttons = gScript.buttons;
    return 1;
}
KIT_EXPORT int32_t _XSpring(int32_t a, int32_t b, int32_t c) {
    Note("XSpring", a, b, c);
    return Started();
}
KIT_EXPORT int32_t _XSpringClear() {
    Note("XSpringClear");
    return Cleared();
}
KIT_EXPORT int32_t _YSpring(int32_t a, int32_t b, int32_t c) {
    Note("YSpring", a, b, c);
    return Started();
}
#ifndef TEST_KIT_WITHOUT_LAST_EXPORT
// With the macro defined this symbol is absent, so a lookup by name finds all the other exports
// and fails on this one.
KIT_EXPORT int32_t _YSpringClear() {
    Note("YSpringClear");
    return Cleared();
}
#endif
