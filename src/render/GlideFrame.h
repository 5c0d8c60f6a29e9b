#pragma once
#include <cstdint>

// The frame hooks of a mission, called in this order by the frame routine: BeginGlideFrame (or
// DrawGlideView, which draws the frame's list too), the scene, EndScene, SwapBuffers.
void BeginGlideFrame(); // new texture frame, the view cleared, the cloud layer when it is on
// A new texture frame, the view cleared and the frame's list drawn with the cloud layer under it (when
// it is on). The layer goes on the pixels the opaque ground and models leave clear, after them, when
// every one of its polygons can be drawn at the farthest depth; else first, under everything.
void DrawGlideView();
// As BeginGlideFrame with the whole screen cleared, not only the view, again keeping what an overlay
// drew in front: for a frame of its own drawn outside the mission's frames, before the first of them
// has set the view (a wait screen's), which must leave nothing of the frame drawn in that buffer before.
void BeginGlideScreenFrame();
void SwapBuffers();
// With 0 clears the whole card; with 1 only the 3D view and the areas the HUD leaves to the card,
// leaving what an overlay drew in front.
void ClearGlideView(int32_t viewOnly);

// A screen rectangle in pixels.
struct CardArea {
    int32_t left, top, right, bottom;
};
// The screen areas besides the 3D view that the HUD leaves to the card, cleared with the view each
// frame (the overhead map's map and small view while it is up). The HUD installs the routine that
// names them: it writes at most kMaxCardAreas and returns how many. Without one only the view is
// cleared.
constexpr int32_t kMaxCardAreas = 2;
using CardAreasHook = int32_t (*)(CardArea* areas);
void SetCardAreasHook(CardAreasHook hook);
// The mouse position as a small cross in palette colour 169.
void DrawCursorCross();
// Snaps a screen coordinate to 1/16 pixel, as the card's set-up expects.
float SnapSixteenth(float v);
