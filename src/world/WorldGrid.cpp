/*
 * Keeps objects in doubly linked lists by world square and answers which squares lie near a point
 * or in a view. Register links an object behind its square's list head and Unregister takes it
 * out; the neighbour table built by the constructor lets a search walk nine lists without edge
 * tests. BuildViewConeTable must run before GetSquaresInViewCone, which shifts a precomputed cone
 * to the viewer's square and leaves the result in the shared gVisibleSquares until the next call.
 */
#include "world/WorldGrid.h"

#include <cmath>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "render/AngleTables.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"

WorldGrid gWorldGrid;
SquareIndex gVisibleSquares[81];
int32_t gVisibleSquareCount = 0;

namespace {

struct ViewCone {
    int16_t count;
    SquareIndex entries[81];
};
// One cone for each 64 units of heading, of 2048 to the full turn. Entries are offsets from the
// viewer's square, at most 9 x 9 = 81.
ViewCone gViewCones[32];

int32_t IndexOf(int32_t ix, int32_t iz) {
    return ix * kSquaresPerSide + iz;
}

} // namespace

WorldGrid::WorldGrid() {
    for (int32_t ix = 0; ix < kSquaresPerSide; ++ix) {
        for (int32_t iz = 0; iz < kSquaresPerSide; ++iz) {
            // An inner square has nine real neighbours, itself included, an edge square six and a
            // corner four. The square itself is at entry 4 inside the world but first in a corner,
            // so its place in the list cannot be relied on.
            ListNode** list = m_neighbours[IndexOf(ix, iz)];
            int32_t n = 0;
            auto add = [&](int32_t x, int32_t z) { list[n++] = &m_ground[IndexOf(x, z)]; };
            const bool xEdge = ix == 0 || ix == kSquaresPerSide - 1,
                       zEdge = iz == 0 || iz == kSquaresPerSide - 1;
            if (!xEdge && !zEdge) {
                for (int32_t dx = -1; dx <= 1; ++dx)
                    for (int32_t dz = -1; dz <= 1; ++dz) add(ix + dx, iz + dz);
            } else if (xEdge && zEdge) {
                const int32_t ox = ix == 0 ? 1 : -1, oz = iz == 0 ? 1 : -1;
                add(ix, iz);
                add(ix + ox, iz);
                add(ix, iz + oz);
                add(ix + ox, iz + oz);
            } else if (xEdge) {
                const int32_t ox = ix == 0 ? 1 : -1;
                for (int32_t x : {ix, ix + ox})
                    for (int32_t dz = -1; dz <= 1; ++dz) add(x, iz + dz);
            } else {
                const int32_t oz = iz == 0 ? 1 : -1;
                for (int32_t z : {iz, iz + oz})
                    for (int32_t dx = -1; dx <= 1; ++dx) add(ix + dx, z);
            }
            while (n < 9) list[n++] = &m_emptySquare;
        }
    }
}

WorldGrid::~WorldGrid() {
    DeleteAllObjects();
}

void WorldGrid::DeleteAllObjects() {
    for (int32_t i = 0; i < kSquareCount; ++i) {
        while (m_ground[i].m_next) delete static_cast<BasicObject*>(m_ground[i].m_next);
        while (m_second[i].m_next) delete static_cast<BasicObject*>(m_second[i].m_next);
    }
}

int32_t WorldGrid::IsEmpty() const {
    for (int32_t i = 0; i < kSquareCount; ++i)
        if (m_ground[i].m_next || m_second[i].m_next) return 0;
    return 1;
}

void Register(BasicObject* object) {
    const float x = object->m_position[0], z = object->m_position[2];
    if (!IsWorldPoint(x, z)) {
        FatalError(
            kExitOutsideWorld,
            "FatalError in Register: Object %d of type %d stepped out of the world with x-z coords %f, %f\n",
            object->m_id, object->m_kind, double(x), double(z));
    }
    // The index is x-major, unlike the visibility grid's: with squares of 4096 units, x 5000 and z
    // 9000 give square (1, 2), index 1 x 32 + 2 = 34.
    const int32_t square =
        IndexOf(static_cast<int32_t>(x) >> kSquareShift, static_cast<int32_t>(z) >> kSquareShift);
    const uint8_t kind = object->m_kind;
    // These three kinds stay in the ground layer even when flagged, so the neighbour lists, which
    // hold ground squares only, still lead to them.
    const bool second = (object->m_flags & kFlagSecondLayer) && kind != kKindGroundMine &&
                        kind != kKindMoleTorpedo && kind != kKindTeleporter;
    ListNode* head = second ? &gWorldGrid.m_second[square] : &gWorldGrid.m_ground[square];
    // The newest object goes first. An object must not be in a list already, or its old neighbours
    // would keep pointing at it.
    object->m_prev = head;
    object->m_next = head->m_next;
    if (head->m_next) head->m_next->m_prev = object;
    head->m_next = object;
}

void Unregister(BasicObject* object) {
    // The list head is itself a node, so no square needs to be worked out, even if the object has
    // moved since. Clearing both links makes a second call do nothing.
    if (object->m_prev) object->m_prev->m_next = object->m_next;
    if (object->m_next) object->m_next->m_prev = object->m_prev;
    object->m_next = object->m_prev = nullptr;
}

ListNode** GetSurroundingSquares(float x, float z) {
    if (!IsWorldPoint(x, z)) {
        FatalError(
            kExitOutsideWorld,
            "FatalError in GetSurroundingSquares: someone stepped out of the world with x-z coords %f, %f\n",
            double(x), double(z));
    }
    return gWorldGrid.m_neighbours[IndexOf(static_cast<int32_t>(x) >> kSquareShift,
                                           static_cast<int32_t>(z) >> kSquareShift)];
}

namespace {

// The arctangent table's index for the smaller component over the larger: the quotient times 1024,
// plus 1024, truncated as a whole, so a quotient below zero that is not whole goes one index down.
// Dividing first gives the same quotient as multiplying first (1024 only moves the exponent) and
// cannot overflow near 3e38.
int32_t ArcTanIndex(float smaller, float larger) {
    const float q = smaller / larger * 1024.0f;
    // Infinite or unnumbered components give no quotient; reading the table with it would go outside
    // it, so such a vector takes the middle entry.
    if (!(q >= -1024.0f && q <= 1024.0f)) return 1024;
    return static_cast<int32_t>(std::floor(q)) + 1024;
}

} // namespace

int32_t AngleFromVector(float a, float b) {
    // The smaller component is divided by the larger, which keeps the quotient within -1 to 1. The
    // table's angle is then counted from the nearest axis: 0 for +b, 512 for +a, 1024 for -b, 1536
    // for -a. The mask turns a small negative angle into one just under 2048, such as -5 into
    // 2043.
    if (std::fabs(a) < std::fabs(b)) {
        const int32_t i = ArcTanIndex(a, b);
        return b > 0.0f ? (gArcTanTable[i] & 0x7ff) : gArcTanTable[i] + 1024;
    }
    if (a == 0.0f) return 0; // (0, 0) has no direction
    const int32_t i = ArcTanIndex(b, a);
    return a > 0.0f ? 512 - gArcTanTable[i] : 1536 - gArcTanTable[i];
}

namespace {

bool InCone(int32_t px, int32_t pz, int32_t lo, int32_t hi) {
    // The reach is 4.5 squares: (4, 2) at about 4.47 is in, (4, 3) at 5 is out.
    if (std::sqrt(double(px * px + pz * pz)) > 4.5) return false;
    if (px == 0 && pz == 0) return true;
    const int32_t g = AngleFromVector(static_cast<float>(px), static_cast<float>(pz)) & 0x7ff;
    // When lo is above hi the range runs through 0, as with 1792 to 256, and an angle need pass
    // only one bound.
    return lo <= hi ? (lo <= g && g <= hi) : (g >= lo || g <= hi);
}

} // namespace

void BuildViewConeTable() {
    for (int32_t c = 0; c < 32; ++c) {
        // Each cone reaches 256 units, an eighth of a turn, to either side of 64 x c. For c = 0
        // the mask turns -256 into 1792.
        const int32_t lo = (64 * c - 256) & 0x7ff, hi = (64 * c + 256) & 0x7ff;
        ViewCone& cone = gViewCones[c];
        cone.count = 0;
        for (int32_t dx = -4; dx <= 4; ++dx) {
            for (int32_t dz = -4; dz <= 4; ++dz) {
                bool listed = false;
                // A square is listed if it or one of its eight neighbours is in the cone. This
                // widens the cone by a square, so the ones right behind the viewer are listed too.
                for (int32_t i = -1; i <= 1 && !listed; ++i)
                    for (int32_t j = -1; j <= 1 && !listed; ++j) listed = InCone(dx + i, dz + j, lo, hi);
                if (listed) cone.entries[cone.count++] = SquareIndex{int16_t(dx), int16_t(dz)};
            }
        }
    }
}

void GetSquaresInViewCone(float x, float z, int32_t heading) {
    // The mask brings a negative or over-full heading into 0 to 2047 first: -1 becomes 2047 and
    // picks cone 31.
    const ViewCone& cone = gViewCones[(heading & 0x7ff) >> 6];
    const int32_t ix = static_cast<int32_t>(x) >> kSquareShift, iz = static_cast<int32_t>(z) >> kSquareShift;
    gVisibleSquareCount = 0;
    for (int16_t e = 0; e < cone.count; ++e) {
        const int32_t sx = ix + cone.entries[e].ix, sz = iz + cone.entries[e].iz;
        // Offsets that fall off the world are left out, so a viewer near an edge gets a shorter
        // list.
        if (sx >= 0 && sx < kSquaresPerSide && sz >= 0 && sz < kSquaresPerSide)
            gVisibleSquares[gVisibleSquareCount++] = SquareIndex{int16_t(sx), int16_t(sz)};
    }
}
