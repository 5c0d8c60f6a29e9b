// The building collision reader over arbitrary bytes: it ends, keeps to its tables and gives polygons
// within the limits of its tables.
#include <cstdint>
#include <cstdlib>

#include "render/CollisionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CollisionFileShape shape;
    const CollisionStatus status = ParseCollisionText(reinterpret_cast<const char*>(data), size, &shape);
    if (status == CollisionStatus::kOpenOutline && shape.polygons) std::abort();
    if (shape.count < 0 || shape.count > kCollisionPolygonLimit) std::abort();
    for (int32_t i = 0; i < shape.count; ++i) {
        const CollisionPolygon& p = shape.polygons[i];
        if (p.vertexCount < 3 || p.vertexCount > kCollisionOutlineLimit) std::abort();
    }
    FreeCollisionPolygons(shape.polygons, shape.count);
    return 0;
}
