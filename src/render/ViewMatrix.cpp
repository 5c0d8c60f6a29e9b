/*
 * Turns an eye position and three angles into the world-to-view matrix and the view's far corners,
 * and keeps the globals that describe the current view. Angles count 2048 steps to a turn, so 512
 * is a quarter. The two builders write only to the caller's output, while the two setters write
 * the globals directly.
 */
#include "render/ViewMatrix.h"

#include <cmath>

#include "frame/Display.h"
#include "frame/SineTable.h"

Matrix34 gViewMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
ViewPyramid gViewPyramid = {};
int32_t gViewAxisFlag = 1;
float gSpriteRollCos = 1.0f, gSpriteRollSin = 0.0f;

void BuildViewMatrix(Matrix34* out, const float* eye, int16_t roll, int16_t pitch, int16_t yaw) {
    const float x = eye[0], y = eye[1], z = eye[2];
    // The negative angles are read as the table entries of -a and of a quarter turn minus a.
    float c = gSinTable[(512 - yaw) & 0x7ff], s = gSinTable[(-yaw) & 0x7ff];
    *out = Matrix34{{{c, 0, s, -x * c - z * s}, {0, 1, 0, -y}, {-s, 0, c, s * x - z * c}}};
    c = gSinTable[(512 - pitch) & 0x7ff], s = gSinTable[(-pitch) & 0x7ff];
    Matrix34 local{{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}}};
    // The output is also an input here and in the last product, so MultiplyMatrix34 must allow
    // that.
    MultiplyMatrix34(&local, &local, out);
    c = gSinTable[(512 - roll) & 0x7ff], s = gSinTable[(-roll) & 0x7ff];
    *out = Matrix34{{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}}};
    MultiplyMatrix34(out, out, &local);
}

void BuildViewPyramid(ViewPyramid* out, const float* eye, int16_t roll, int16_t pitch, int16_t yaw,
                      float distance) {
    for (int32_t i = 0; i < 3; ++i) out->eye[i] = eye[i];
    // The factor turns degrees into radians. At a half angle of 45 degrees and distance 1000, t is
    // about 1000; it serves both axes, so the far rectangle is square.
    const long double radians = static_cast<long double>(gHalfFieldOfView) * 0.01745330555555556;
    const float t = static_cast<float>(std::tan(radians) * distance);
    const float d = distance;
    const float view[4][3] = {{t, t, d}, {-t, t, d}, {-t, -t, d}, {t, -t, d}};
    const float sa = SinOf(roll), ca = CosOf(roll);
    const float sb = SinOf(pitch), cb = CosOf(pitch);
    const float sc = SinOf(yaw), cc = CosOf(yaw);
    const Matrix34 a{{{ca, -sa, 0, 0}, {sa * cb, ca * cb, -sb, 0}, {sa * sb, ca * sb, cb, 0}}};
    const Matrix34 turn{{{cc, 0, sc, 0}, {0, 1, 0, 0}, {-sc, 0, cc, 0}}};
    Matrix34 b;
    MultiplyMatrix34(&b, &turn, &a);
    // The eye goes in after the product, so the turns act about the eye and not the world origin.
    for (int32_t r = 0; r < 3; ++r) b.m[r][3] = eye[r];
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t r = 0; r < 3; ++r)
            out->corners[k][r] =
                b.m[r][0] * view[k][0] + b.m[r][1] * view[k][1] + b.m[r][2] * view[k][2] + b.m[r][3];
}

void SetViewAxisFlag(int16_t yaw) {
    // Yaw 512 gives 0, while 256 exactly gives 1. Nothing is masked here, so yaw should already
    // lie in 0..2047.
    gViewAxisFlag = ((yaw > 256 && yaw < 768) || (yaw > 1280 && yaw < 1792)) ? 0 : 1;
}

void SetSpriteRoll(int16_t angle) {
    gSpriteRollCos = CosOf(angle);
    gSpriteRollSin = SinOf(angle);
}
