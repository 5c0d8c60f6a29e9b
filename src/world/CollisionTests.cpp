/*
 * Decides whether two objects touch and where, each given as a bounding sphere that may carry a
 * finer set of spheres. SpheresTouch picks its case by which side has fine spheres and stops at
 * the first touching pair in array order, so the contact comes from that pair and not from the
 * closest one.
 */
#include "world/CollisionTests.h"

namespace {
bool Within(const float* a, const float* b, float reach) {
    return DistanceSquared(a, b) <= reach * reach;
}
bool HasSpheres(const CollisionShape& s) {
    return s.count > 0 && s.centres && s.spheres;
}
} // namespace

int32_t SpheresTouch(const CollisionShape& a, const CollisionShape& b, float* contact) {
    const bool aSpheres = HasSpheres(a), bSpheres = HasSpheres(b);
    // With no fine spheres on either side this answers 1 without measuring: the caller must
    // already have found the bounding spheres in reach, as ShapesTouch does.
    if (!aSpheres && !bSpheres) {
        LerpPoint(contact, a.position, a.radius, b.position, b.radius);
        return 1;
    }
    if (!aSpheres) {
        for (int16_t j = 0; j < b.count; ++j) {
            const float* c = b.centres + 3 * j;
            if (Within(a.position, c, b.spheres[j].m_radius + a.radius)) {
                LerpPoint(contact, a.position, a.radius, c, b.spheres[j].m_radius);
                return 1;
            }
        }
        return 0;
    }
    if (!bSpheres) {
        for (int16_t i = 0; i < a.count; ++i) {
            const float* c = a.centres + 3 * i;
            if (Within(b.position, c, a.spheres[i].m_radius + b.radius)) {
                LerpPoint(contact, b.position, b.radius, c, a.spheres[i].m_radius);
                return 1;
            }
        }
        return 0;
    }
    for (int16_t i = 0; i < a.count; ++i) {
        const float* ca = a.centres + 3 * i;
        const float ra = a.spheres[i].m_radius;
        for (int16_t j = 0; j < b.count; ++j) {
            const float* cb = b.centres + 3 * j;
            const float rb = b.spheres[j].m_radius;
            if (Within(ca, cb, ra + rb)) {
                LerpPoint(contact, ca, ra, cb, rb);
                return 1;
            }
        }
    }
    return 0;
}
