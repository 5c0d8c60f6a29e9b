#pragma once
#include <cstdint>

#include "frame/Matrix34.h"

// The eye and the four far corners of the view, in world coordinates.
struct ViewPyramid {
    float eye[3];
    float corners[4][3]; // view (+t, +t, d), (-t, +t, d), (-t, -t, d), (+t, -t, d)
};

// Written by the current camera at the start of every frame, read by the rest of it.
extern Matrix34 gViewMatrix;
extern ViewPyramid gViewPyramid;
extern int32_t gViewAxisFlag; // 0: the heading is nearer the x axis; 1 otherwise
extern float gSpriteRollCos, gSpriteRollSin;

// World to view: roll, then pitch (positive looks down), then yaw (a looks along (sin a, 0, cos a)),
// about the eye. Note the order of the angles: roll first.
void BuildViewMatrix(Matrix34* out, const float* eye, int16_t roll, int16_t pitch, int16_t yaw);
void BuildViewPyramid(ViewPyramid* out, const float* eye, int16_t roll, int16_t pitch, int16_t yaw,
                      float distance);
void SetViewAxisFlag(int16_t yaw);
void SetSpriteRoll(int16_t angle);
