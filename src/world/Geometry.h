#pragma once
#include <cstdint>

#include "frame/Matrix34.h"

class BasicObject;

// The amount a side is paid for destroying an object of the kind.
int32_t GetKillBounty(uint8_t kind);
// The overhead map's cells: ten letters across x, counted down from the last letter's speech row, and
// ten numbers down z, counted up from the first number's row; a cell is named by these two rows.
constexpr int32_t kOverheadCellsAcross = 10;
constexpr int32_t kOverheadLastLetter = 48;
constexpr int32_t kOverheadFirstNumber = 29;
// Overhead-map cell of a world point; a point off the map gives a cell off the ten by ten.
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
// The height word of the terrain cell under the point; the grid wraps, and 0 with no terrain.
float GetTerrainCellValue(float x, float z);
