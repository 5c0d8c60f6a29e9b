#include "render/SpriteShapes.h"

#include "frame/SineTable.h"

float gFlameDirections[8][3];
float gFlameGrid[8][8][2];

void InitSpriteShapeTables() {
    // Each direction is the one before turned by an eighth of a turn, with the table's own sine and
    // cosine so that every machine gets the same vectors.
    const float c = gSinTable[768], s = gSinTable[256];
    float x = 0.0f, y = 1.0f;
    for (auto& d : gFlameDirections) {
        d[0] = x;
        d[1] = y;
        d[2] = 0.0f;
        const float nx = x * c - y * s, ny = x * s + y * c;
        x = nx;
        y = ny;
    }
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t k = 0; k < 8; ++k) {
            gFlameGrid[r][k][0] = 12.5f * static_cast<float>(k) + 0.5f;
            gFlameGrid[r][k][1] = 7.875f * static_cast<float>(r) + 0.5f;
        }
}
