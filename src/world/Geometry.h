#pragma once
#include <cstdint>

#include "frame/Matrix34.h"

// The amount a side is paid for destroying an object of the kind.
int32_t GetKillBounty(uint8_t kind);
// Overhead-map cell of a world point.
void PointToOverheadCell(const float* point, int32_t* column, int32_t* row);
// Yaw, pitch and roll (2048ths of a turn) of a rotation matrix, from the arcsine tables.
void MatrixToYawPitch(const Matrix34* m, int32_t* yaw, int32_t* pitch);
void MatrixToAngles(const Matrix34* m, int32_t* yaw, int32_t* pitch, int32_t* roll);
