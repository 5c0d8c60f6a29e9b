#pragma once
#include <cstdint>
#include <string>

#include "platform/forcekit/ForceKit.h"

// The force-feedback stick bound through its kit library: found on a joystick port at start-up
// (only with "-iforce"), fed the force effects the game asks for once a pass, closed at exit.
using IForcePosition = plat::StickPosition;

extern plat::ForceKit gIForceKit;
extern int32_t gIForceBound;  // 1 while the kit drives a stick
extern int32_t gStickRest[2]; // the stick's resting x and y, read at start-up

constexpr int32_t kStickPorts = 4;
constexpr uint32_t kEnableForcesWaitMs = 50;
// A stick that never turns its forces on is given up after this many tries and the game runs
// without it, as with any other kit failure.
constexpr int32_t kEnableForcesTries = 40;
constexpr uint32_t kAfterEnableWaitMs = 200;
constexpr uint32_t kNextPortWaitMs = 100;
constexpr int32_t kPositionReportRate = 10;

// 1 when the library beside the program and every export are there, else 0.
int32_t LoadIForceKit();
int32_t LoadIForceKitFrom(const std::string& path);
int32_t DetectIForceStick(); // 1 when a stick answered on port 1 to 4 and turned its forces on
void FreeIForceKit();

// The force effects, in the order each pass starts and clears them.
enum StickEffectKind : int32_t {
    kEffectJolt,
    kEffectButtonReflex,
    kEffectXVibration,
    kEffectYVibration,
    kEffectBuffeting,
    kEffectVectorForce,
    kEffectXSpring,
    kEffectYSpring,
    kStickEffectKinds,
};

// Requests: each keeps its values and is acted on by the next pass (kept and never acted on while
// no stick is bound). A request for a running effect starts it again with the new values.
void StartStickJolt(int32_t a, int32_t b, int32_t c);
void StartStickButtonReflex(int32_t button, int32_t a, int32_t b, int32_t c, int32_t d);
void StopStickButtonReflex();
void StartStickXVibration(int32_t a, int32_t b, int32_t c);
void StopStickXVibration();
void StartStickYVibration(int32_t a, int32_t b, int32_t c);
void StopStickYVibration();
void StartStickBuffeting(int32_t level);
void StopStickBuffeting();
void StartStickVectorForce(int32_t a, int32_t b);
void StartStickXYVectorForce(int32_t a, int32_t c);
void StopStickVectorForce();
void StartStickXSpring(int32_t a, int32_t b, int32_t c);
void StopStickXSpring();
void StartStickYSpring(int32_t a, int32_t b, int32_t c);
void StopStickYSpring();

// One pass over the effects: requested ones not running are started, running ones no longer
// requested are cleared; a zero result is tried again on the next pass.
void UpdateStickEffects();
// Forgets every request (a new run of the tests, or the kit given up).
void ResetStickEffects();
bool StickEffectRequested(StickEffectKind kind);
bool StickEffectRunning(StickEffectKind kind);
