#pragma once
#include <cstdint>

// The frame hooks of a mission, called in this order by the frame routine: BeginGlideFrame, the
// scene, EndScene, SwapBuffers.
void BeginGlideFrame(); // new texture frame, the view cleared, the cloud layer when it is on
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
