#include "render/ModelSubmit.h"

#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/RenderPools.h"
#include "render/Transform.h"

void SubmitModelPolygons(const Matrix34* composite, uint32_t flags, float farDistance, const float* position,
                         float radius, const float* vertices, ScreenVertex* work, int32_t vertexCount,
                         PolygonRecord* faces, int32_t faceCount, const void* shadeTable,
                         const uint8_t* remapTable) {
    if (vertexCount < 0 || faceCount < 0) return;
    TransformVertices(composite, vertices, vertices + 3 * vertexCount, work);
    ScreenVertex* const made = gRenderPools.vertices.cursor;
    PolygonRecord* list = NearClipPolygonArray(faces, faceCount, kNearDistance, farDistance, gRenderPools);
    SetPolygonListFlags(flags, static_cast<const uint8_t*>(shadeTable), remapTable, list);
    const ViewWindow& w = gViewWindow;
    ProjectVertices(work, work + vertexCount, w.centreX, w.centreY, w.focal, w.aspect);
    ProjectVertices(made, gRenderPools.vertices.cursor, w.centreX, w.centreY, w.focal, w.aspect);
    DivideTexCoordsByDepth(list);
    list = CullBackFaces(list);
    PolygonRecord* tail = nullptr;
    ClipPolygonsToWindow(&list, &tail, w.left, w.top, w.right, w.bottom, gRenderPools);
    if (list) FileObjectPolygons(list, tail, position, radius);
}

void SubmitModelPolygonsDirect(const Matrix34* composite, const float* vertices, ScreenVertex* work,
                               int32_t vertexCount, PolygonRecord* faces, int32_t faceCount) {
    if (vertexCount < 0 || faceCount < 0) return;
    TransformVertices(composite, vertices, vertices + 3 * vertexCount, work);
    PolygonRecord* list = SelectPolygonsInFront(faces, faceCount, kNearDistance);
    for (PolygonRecord* p = list; p; p = p->next) {
        p->flags =
            (p->flags & kPolyFar) | kPolyTransparent | kPolyDepthTest | kPolyDepthWrite | kPolyTextured;
        p->shadeTable = nullptr;
        p->remapTable = nullptr;
    }
    const ViewWindow& w = gViewWindow;
    ProjectVerticesKeepDepth(work, work + vertexCount, w.centreX, w.centreY, w.focal, w.aspect);
    list = CullBackFaces(list);
    PolygonRecord* tail = nullptr;
    ClipPolygonsToWindow(&list, &tail, w.left - 0.5f, w.top - 0.5f, w.right - 1.0f, w.bottom - 1.0f,
                         gRenderPools);
    if (!list) return;
    tail->next = gFramePolygonList;
    gFramePolygonList = list;
}
