/*
 * Swaps gDispatcher for a temporary one while a handle is held and parks the screen's dispatcher
 * in gDrag.saved. That pointer being non-null is what marks a drag as running, so starting sets it
 * and both ways of finishing clear it.
 */
#include "frame/HandleDrag.h"

#include "frame/Control.h"

namespace {

// The capture covers every pointer position the window can report.
constexpr ScreenBox kWholeWindow{-32768, -32768, 32767, 32767};

struct DragState {
    EventDispatcher* saved = nullptr;
    const ScreenObject* owner = nullptr;
    // Passed by address to both mouse regions; inside the static gDrag it stays valid throughout
    // the drag.
    ScreenBox capture = kWholeWindow;
    int32_t grabX = 0, grabY = 0;
};
DragState gDrag;

int32_t TickScreen(ScreenObject*, int32_t, int32_t) {
    TickBeneathHandleDrag();
    return 1;
}

} // namespace

bool BeginHandleDrag(ScreenObject* owner, MouseMethod move, MouseMethod release, TickMethod tick,
                     int32_t grabX, int32_t grabY) {
    if (gDrag.saved || !gDispatcher) return false;
    auto* capture = new EventDispatcher;
    // Tested before gDrag changes, so a failed allocation leaves the screen's dispatcher current.
    if (!capture) return false;
    gDrag.saved = gDispatcher;
    gDrag.owner = owner;
    gDrag.grabX = grabX;
    gDrag.grabY = grabY;
    gDispatcher = capture;
    capture->AddMouseRegion(owner, &gDrag.capture, kEventMouseMove, move, 0);
    capture->AddMouseRegion(owner, &gDrag.capture, kEventButtonUp, release, 0);
    // An owner's own tick replaces TickScreen, so it must call TickBeneathHandleDrag itself to
    // keep the screen's entries running.
    if (tick)
        capture->AddTickMethod(owner, tick, 0);
    else
        capture->AddTickFunction(&TickScreen, 0);
    return true;
}

void EndHandleDrag(ScreenObject* owner) {
    if (!gDrag.saved || gDrag.owner != owner) return;
    EventDispatcher* capture = gDispatcher;
    gDispatcher = gDrag.saved;
    gDrag.saved = nullptr;
    gDrag.owner = nullptr;
    capture->RemoveOwner(owner, 0);
    delete capture;
}

void AbandonHandleDrag(const ScreenObject* owner) {
    if (!gDrag.saved || gDrag.owner != owner) return;
    delete gDispatcher;
    gDispatcher = gDrag.saved;
    gDrag.saved = nullptr;
    gDrag.owner = nullptr;
}

void TickBeneathHandleDrag() {
    if (gDrag.saved) gDrag.saved->Tick();
}

const ScreenObject* HandleDragOwner() {
    return gDrag.saved ? gDrag.owner : nullptr;
}

int32_t HandleDragGrabX() {
    // Not reset when a drag ends: the last grab's value remains, 0 before the first.
    return gDrag.grabX;
}

int32_t HandleDragGrabY() {
    return gDrag.grabY;
}
