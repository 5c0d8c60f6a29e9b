#pragma once
#include <cstdint>
#include <vector>

// The mission's no-fire zones: rectangles on the ground where gunships hold their heavy weapon. A
// zone may be cut into sub-rectangles; a point is then inside only when it is inside the zone and
// inside one of them. Edges count as inside. The mission fills the list; it is empty otherwise.
struct NoFireRect {
    float x0, z0, x1, z1;
    bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

struct NoFireZone {
    NoFireRect area;
    std::vector<NoFireRect> parts;
};

void AddNoFireZone(const NoFireZone& zone);
void ClearNoFireZones();
bool InNoFireZone(float x, float z);
