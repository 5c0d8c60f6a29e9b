#pragma once
#include <cstdint>

#include "render/WorldSize.h"
#include "world/ListNode.h"

class BasicObject;

// The spatial index: the world cut into kSquaresPerSide x kSquaresPerSide squares (render/WorldSize.h).
// Square (ix, iz) is at index ix x 32 + iz. Objects flagged 0x400 live in a second layer that drawing
// visits and neighbourhood searches do not.
constexpr int32_t kSquareCount = kSquaresPerSide * kSquaresPerSide;

class WorldGrid {
public:
    WorldGrid();
    ~WorldGrid();

    void DeleteAllObjects();
    int32_t IsEmpty() const;

    ListNode m_ground[kSquareCount];
    ListNode m_second[kSquareCount];
    ListNode* m_neighbours[kSquareCount][9];
    ListNode m_emptySquare;
};

extern WorldGrid gWorldGrid;

// Both fatal (exit 666) for a point outside the world. Data from files or peers must be checked
// with IsWorldPoint (render/WorldSize.h) before it gets this far.
void Register(BasicObject* object);
void Unregister(BasicObject* object);
ListNode** GetSurroundingSquares(float x, float z);

struct SquareIndex {
    int16_t ix;
    int16_t iz;
};

// The squares drawing walks, filled by GetSquaresInViewCone.
extern SquareIndex gVisibleSquares[81];
extern int32_t gVisibleSquareCount;

void BuildViewConeTable();
void GetSquaresInViewCone(float x, float z, int32_t heading);

// Direction of (a, b) from the +b axis towards +a, 0 to 2047.
int32_t AngleFromVector(float a, float b);
