/*
 * Turns a mesh into screen polygons for the frame: vertices go through the composite matrix into
 * the work slots, faces are gathered into a linked list, projected, culled, clipped to the window
 * and filed under the object's position and radius. Near selection comes before projection because
 * it works on view-space depth. The general form can gain corners in the shared render pools,
 * which are projected as a second range; the direct form keeps or drops whole faces and needs only
 * the work slots.
 */
#include "render/ModelSubmit.h"

#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/RenderPools.h"
#include "render/Transform.h"

namespace {

// The software build draws its models without perspective: the view depth stays in each corner
// (1/z beside it), the pairs are not divided, and the window's right and bottom edges move in by a
// pixel, the left and top by half a pixel, as the rasterizer's coverage wants.
constexpr bool kSoftwareModels = PYXEN_BUILD;
constexpr float kWindowLeftTopShift = 0.5f;
constexpr float kWindowRightBottomShift = 1.0f;
constexpr uint32_t kDirectFlags =
    kPolyTransparent | kPolyDepthTest | kPolyDepthWrite | kPolyTextured; // 0x119

void ClipToShiftedWindow(PolygonRecord** list, PolygonRecord** tail) {
    const ViewWindow& w = gViewWindow;
    ClipPolygonsToWindow(list, tail, w.left - kWindowLeftTopShift, w.top - kWindowLeftTopShift,
                         w.right - kWindowRightBottomShift, w.bottom - kWindowRightBottomShift, gRenderPools);
}

} // namespace

void SubmitModelPolygons(const Matrix34* composite, uint32_t flags, float farDistance, const float* position,
                         float radius, const float* vertices, ScreenVertex* work, int32_t vertexCount,
                         PolygonRecord* faces, int32_t faceCount, const void* shadeTable,
                         const uint8_t* remapTable) {
    if (vertexCount < 0 || faceCount < 0) return;
    TransformVertices(composite, vertices, vertices + 3 * vertexCount, work);
    // Taken before the near clip, so that afterwards the range from here to the pool's cursor
    // holds the corners the clip made. They lie outside the work slots and would stay in view
    // space if only the work range were projected.
    ScreenVertex* const made = gRenderPools.vertices.cursor;
    const ViewWindow& w = gViewWindow;
    PolygonRecord* tail = nullptr;
    if (kSoftwareModels) {
        PolygonRecord* list =
            NearClipPolygonArray(faces, faceCount, kNearDistance, farDistance, gRenderPools, &gSplitRecords);
        SetPolygonListFlags(flags & ~kPolyPerspective, static_cast<const uint8_t*>(shadeTable), remapTable,
                            list);
        ProjectVerticesKeepDepth(work, work + vertexCount, w.centreX, w.centreY, w.focal, w.aspect);
        ProjectVerticesKeepDepth(made, gRenderPools.vertices.cursor, w.centreX, w.centreY, w.focal, w.aspect);
        list = CullBackFaces(list);
        ClipToShiftedWindow(&list, &tail);
        if (list) FileObjectPolygons(list, tail, position, radius);
        return;
    }
    PolygonRecord* list = NearClipPolygonArray(faces, faceCount, kNearDistance, farDistance, gRenderPools);
    SetPolygonListFlags(flags, static_cast<const uint8_t*>(shadeTable), remapTable, list);
    ProjectVertices(work, work + vertexCount, w.centreX, w.centreY, w.focal, w.aspect);
    ProjectVertices(made, gRenderPools.vertices.cursor, w.centreX, w.centreY, w.focal, w.aspect);
    // Has to follow the projection, which leaves 1/z in each corner. The software branch has no
    // such step, as its pairs stay undivided.
    DivideTexCoordsByDepth(list);
    list = CullBackFaces(list);
    ClipPolygonsToWindow(&list, &tail, w.left, w.top, w.right, w.bottom, gRenderPools);
    if (list) FileObjectPolygons(list, tail, position, radius);
}

void SubmitModelPolygonsDirect(const Matrix34* composite, const float* position, float radius,
                               const float* vertices, ScreenVertex* work, int32_t vertexCount,
                               PolygonRecord* faces, int32_t faceCount) {
    if (vertexCount < 0 || faceCount < 0) return;
    TransformVertices(composite, vertices, vertices + 3 * vertexCount, work);
    // Creates no corners, so the single projection of the work slots below covers every face in
    // the list.
    PolygonRecord* list = SelectPolygonsInFront(faces, faceCount, kNearDistance);
    for (PolygonRecord* p = list; p; p = p->next) {
        // Of the old flags only kPolyFar survives, so bits left by an earlier draw cannot leak in:
        // a face comes out as 0x119, with or without kPolyFar.
        p->flags = (p->flags & kPolyFar) | kDirectFlags;
        p->shadeTable = nullptr;
        p->remapTable = nullptr;
    }
    const ViewWindow& w = gViewWindow;
    ProjectVerticesKeepDepth(work, work + vertexCount, w.centreX, w.centreY, w.focal, w.aspect);
    list = CullBackFaces(list);
    PolygonRecord* tail = nullptr;
    ClipToShiftedWindow(&list, &tail);
    if (list) FileObjectPolygons(list, tail, position, radius);
}
