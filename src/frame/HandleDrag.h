#pragma once
#include <cstdint>

#include "frame/EventDispatcher.h"

// A handle held down with the mouse (a list's scroll handle, a slider's knob). Until the button is
// let go anywhere in the window a capture dispatcher stands in for the screen's, so that the dragged
// control alone hears the pointer's moves and the release, while the screen's own per-frame entries
// keep running beneath it. One drag at a time for the whole program.

// Starts the drag of the owner's handle, grabbed at (grabX, grabY) from the handle's top-left corner.
// The per-frame method may be null: the capture then only runs the screen's entries. False when a
// drag runs already or there is no screen dispatcher.
bool BeginHandleDrag(ScreenObject* owner, MouseMethod move, MouseMethod release, TickMethod tick,
                     int32_t grabX, int32_t grabY);
// Ends the drag from within its release: the screen's dispatcher is current again. The capture that
// routes the release is deleted; it returns straight after calling the release.
void EndHandleDrag(ScreenObject* owner);
// An owner deleted while its handle is held gives the screen its dispatcher back; any other owner
// leaves the drag alone.
void AbandonHandleDrag(const ScreenObject* owner);
// Runs the screen's per-frame entries beneath the capture.
void TickBeneathHandleDrag();
// The control whose handle is held, or null.
const ScreenObject* HandleDragOwner();
int32_t HandleDragGrabX();
int32_t HandleDragGrabY();
