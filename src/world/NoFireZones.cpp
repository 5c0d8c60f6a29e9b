/*
 * Keeps a single list of zones for the whole program; a query stops at the first hit, so
 * overlapping zones act as their union.
 */
#include "world/NoFireZones.h"

namespace {

std::vector<NoFireZone> gZones;

} // namespace

void AddNoFireZone(const NoFireZone& zone) {
    gZones.push_back(zone);
}

void ClearNoFireZones() {
    gZones.clear();
}

bool InNoFireZone(float x, float z) {
    for (const NoFireZone& zone : gZones) {
        if (!zone.area.Contains(x, z)) continue;
        if (zone.parts.empty()) return true;
        for (const NoFireRect& part : zone.parts)
            if (part.Contains(x, z)) return true;
    }
    return false;
}
