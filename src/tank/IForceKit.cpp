/*
 * Keeps a table of the force effects wanted on the stick and brings the kit library into line with
 * it. The start and stop functions only write to gEffects; UpdateStickEffects makes the kit calls
 * for them and stores what a start returned. Set-up has a fixed order: load the library, which
 * fills gIForceKit, then detect a stick through it, and passes act only once gIForceBound is set
 * as well. Freeing the library empties the table, so the stick has to be closed before that.
 */
#include "tank/IForceKit.h"

#include "platform/clock/Clock.h"

plat::ForceKit gIForceKit{};
int32_t gIForceBound = 0;
int32_t gStickRest[2] = {0, 0};

namespace {

// Doubles as the loaded flag: detection and the effect pass both return at once while it is null,
// so neither calls through an empty gIForceKit.
void* gKitLibrary = nullptr;

constexpr int32_t kMostEffectValues = 5;
constexpr int32_t kPlainVectorForce = -1; // the vector force's mode value that picks _VectorForce

// One slot per effect kind. requested is what the game wants and running is the kit's answer to
// the last start, so they may differ until a pass has run. The values outlive a stop because the
// button reflex is cleared by its button number, values[0].
struct StickEffect {
    int32_t requested = 0;
    int32_t running = 0;
    int32_t values[kMostEffectValues] = {};
};
StickEffect gEffects[kStickEffectKinds];
// Both vector forces share one slot, so this tells StartEffect which kit call to make.
// StartStickXYVectorForce(a, 30) stores 30 here, and as 30 is not -1 the XY call receives (a, 30).
int32_t gVectorForceMode = kPlainVectorForce;

void Request(StickEffectKind kind, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0,
             int32_t e = 0) {
    StickEffect& effect = gEffects[kind];
    effect.values[0] = a;
    effect.values[1] = b;
    effect.values[2] = c;
    effect.values[3] = d;
    effect.values[4] = e;
    // Zeroed so that the next pass starts the effect even when it is already playing; otherwise
    // the new values would stay in the slot unused. No clear is sent in between.
    effect.running = 0;
    effect.requested = 1;
}

void Stop(StickEffectKind kind) {
    // running is left as it is: it tells the next pass that there is something to clear.
    gEffects[kind].requested = 0;
}

int32_t StartEffect(StickEffectKind kind) {
    const int32_t* v = gEffects[kind].values;
    const plat::ForceKit& k = gIForceKit;
    switch (kind) {
    case kEffectJolt:
        return k.Jolt(v[0], v[1], v[2]);
    case kEffectButtonReflex:
        return k.ButtonReflexJolt(v[0], v[1], v[2], v[3], v[4]);
    case kEffectXVibration:
        return k.XVibration(v[0], v[1], v[2]);
    case kEffectYVibration:
        return k.YVibration(v[0], v[1], v[2]);
    case kEffectBuffeting:
        return k.Buffeting(v[0]);
    case kEffectVectorForce:
        return gVectorForceMode == kPlainVectorForce ? k.VectorForce(v[0], v[1])
                                                     : k.XYVectorForce(v[0], v[1]);
    case kEffectXSpring:
        return k.XSpring(v[0], v[1], v[2]);
    case kEffectYSpring:
        return k.YSpring(v[0], v[1], v[2]);
    default:
        return 0;
    }
}

// The clear of an effect, or -1 for the jolt, which has none.
int32_t ClearEffect(StickEffectKind kind) {
    const plat::ForceKit& k = gIForceKit;
    switch (kind) {
    case kEffectButtonReflex:
        return k.ButtonReflexClear(gEffects[kind].values[0]);
    case kEffectXVibration:
        return k.XVibrationClear();
    case kEffectYVibration:
        return k.YVibrationClear();
    case kEffectBuffeting:
        return k.BuffetingClear();
    case kEffectVectorForce:
        return k.VectorForceClear();
    case kEffectXSpring:
        return k.XSpringClear();
    case kEffectYSpring:
        return k.YSpringClear();
    default:
        return -1;
    }
}

} // namespace

int32_t LoadIForceKitFrom(const std::string& path) {
    gKitLibrary = plat::LoadForceKit(path, &gIForceKit);
    return gKitLibrary ? 1 : 0;
}

int32_t LoadIForceKit() {
    return LoadIForceKitFrom(plat::ForceKitPath());
}

void FreeIForceKit() {
    plat::FreeForceKit(gKitLibrary);
    // With the handle null, later passes and detection return early, and the emptied table keeps
    // nothing that leads into the freed library.
    gKitLibrary = nullptr;
    gIForceKit = plat::ForceKit{};
}

int32_t DetectIForceStick() {
    if (!gKitLibrary) return 0;
    // The first port whose stick answers settles the result: if its forces stay off, the later
    // ports are not tried. When no port answers, the search sleeps 4 x 100 ms in all.
    for (int32_t port = 1; port <= kStickPorts; ++port) {
        gIForceKit.SetJoystickPort(port);
        char info[plat::kStickInfoSize] = {};
        if (gIForceKit.InitStick(info)) {
            // The call above the loop counts as try 1, so a stick that keeps refusing gets 40
            // calls with 39 waits of 50 ms between them, about 1.95 seconds.
            int32_t tries = 1;
            bool on = gIForceKit.EnableForces() != 0;
            while (!on && tries < kEnableForcesTries) {
                plat::SleepMs(kEnableForcesWaitMs);
                on = gIForceKit.EnableForces() != 0;
                ++tries;
            }
            if (!on) {
                // Forces that never come on: the stick is closed and the game runs without it.
                gIForceKit.CloseStick();
                return 0;
            }
            plat::SleepMs(kAfterEnableWaitMs);
            gIForceKit.EnablePositionReporting(kPositionReportRate);
            return 1;
        }
        plat::SleepMs(kNextPortWaitMs);
        gIForceKit.CloseStick();
    }
    return 0;
}

void StartStickJolt(int32_t a, int32_t b, int32_t c) {
    Request(kEffectJolt, a, b, c);
}
void StartStickButtonReflex(int32_t button, int32_t a, int32_t b, int32_t c, int32_t d) {
    Request(kEffectButtonReflex, button, a, b, c, d);
}
void StopStickButtonReflex() {
    Stop(kEffectButtonReflex);
}
void StartStickXVibration(int32_t a, int32_t b, int32_t c) {
    Request(kEffectXVibration, a, b, c);
}
void StopStickXVibration() {
    Stop(kEffectXVibration);
}
void StartStickYVibration(int32_t a, int32_t b, int32_t c) {
    Request(kEffectYVibration, a, b, c);
}
void StopStickYVibration() {
    Stop(kEffectYVibration);
}
void StartStickBuffeting(int32_t level) {
    Request(kEffectBuffeting, level);
}
void StopStickBuffeting() {
    Stop(kEffectBuffeting);
}
void StartStickVectorForce(int32_t a, int32_t b) {
    // Set again on each plain request, since an earlier XY request may have left another mode
    // behind.
    gVectorForceMode = kPlainVectorForce;
    Request(kEffectVectorForce, a, b);
}
void StartStickXYVectorForce(int32_t a, int32_t c) {
    gVectorForceMode = c;
    Request(kEffectVectorForce, a, c);
}
void StopStickVectorForce() {
    Stop(kEffectVectorForce);
}
void StartStickXSpring(int32_t a, int32_t b, int32_t c) {
    Request(kEffectXSpring, a, b, c);
}
void StopStickXSpring() {
    Stop(kEffectXSpring);
}
void StartStickYSpring(int32_t a, int32_t b, int32_t c) {
    Request(kEffectYSpring, a, b, c);
}
void StopStickYSpring() {
    Stop(kEffectYSpring);
}

void UpdateStickEffects() {
    if (!gIForceBound || !gKitLibrary) return;
    for (int32_t i = 0; i < kStickEffectKinds; ++i) {
        const auto kind = static_cast<StickEffectKind>(i);
        StickEffect& effect = gEffects[i];
        // Each effect gets one kit call at most per pass. For a spring whose calls succeed: the
        // first pass starts it, later passes match neither branch, and the pass after its stop
        // clears it.
        if (effect.requested && !effect.running) {
            // A jolt that ran stays marked running, so it is given once per request.
            effect.running = StartEffect(kind);
        } else if (effect.running && !effect.requested) {
            const int32_t cleared = ClearEffect(kind);
            // A result of 0 keeps running set, which is what brings the clear round again; -1
            // means the kind has no clear, so nothing was undone.
            if (cleared != 0 && cleared != -1) effect.running = 0;
        }
    }
}

void ResetStickEffects() {
    // Only the records are wiped and the kit is not called, so a later pass will not clear an
    // effect that was playing.
    for (StickEffect& effect : gEffects) effect = StickEffect{};
    gVectorForceMode = kPlainVectorForce;
}

bool StickEffectRequested(StickEffectKind kind) {
    return gEffects[kind].requested != 0;
}
bool StickEffectRunning(StickEffectKind kind) {
    return gEffects[kind].running != 0;
}
