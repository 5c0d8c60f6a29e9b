#pragma once
#include <cstdint>

#include "frame/Matrix34.h"

class BasicObject;

// The amount a side is paid for destroying an object of the kind.
int32_t GetKillBounty(uint8_t kind);
// Overhead-map cell of a world point.
void PointToOverheadCell(const float* point, int32_t* column, int32_t* row);
// Yaw, pitch and roll (2048ths of a turn) of a rotation matrix, from the arcsine tables.
void MatrixToYawPitch(const Matrix34* m, int32_t* yaw, int32_t* pitch);
void MatrixToAngles(const Matrix34* m, int32_t* yaw, int32_t* pitch, int32_t* roll);
// Overhead-map cell of an object's position.
void WorldToOverheadCell(const BasicObject* object, int32_t* column, int32_t* row);
// The arcsine of v (-1..1) in 2048ths of a turn, from the arcsine tables (the fine one near +-1).
int32_t ArcSinAngle(float v);
// Direction of (a, b), as AngleFromVector gives it.
int32_t HeadingFromVector(float a, float b);
// Yaw (0..2047) and pitch (negative looks up) from the object to the point; a unit flagged
// kFlagAimFromOffset aims from its height offset above its position.
void AimAnglesAt(int32_t* yaw, int32_t* pitch, const float* point, const BasicObject* object);
// The height word of the terrain cell under the point; the grid wraps, and 0 with no terrain.
float GetTerrainCellValue(float x, float z);
