#pragma once
#include <cstdint>

// The frame hooks of a mission, called in this order by the frame routine: BeginGlideFrame (or
// DrawGlideView, which draws the frame's list too), the scene, EndScene, SwapBuffers.
void BeginGlideFrame(); // new texture frame, the view cleared, the cloud layer when it is on
// A new texture frame, the view cleared and the frame's list drawn with the cloud layer under it (when
// it is on). The layer goes on the pixels the opaque ground and models leave clear, after them, when
// every one of its polygons can be drawn at the farthest depth; else first, under everything.
void DrawGlideView();
void BeginScene();
void EndScene();
void SwapBuffers();
// With 0 clears the whole card; with 1 only the 3D view (and the overhead map's two rectangles
// in game mode 7), leaving what an overlay drew in front.
void ClearGlideView(int32_t viewOnly);
// The mouse position as a small cross in palette colour 169.
void DrawCursorCross();
// Snaps a screen coordinate to 1/16 pixel, as the card's set-up expects.
float SnapSixteenth(float v);
