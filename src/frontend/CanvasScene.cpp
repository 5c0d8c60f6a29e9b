/*
 * Runs the shared renderer for one small canvas: beginning sets the projection and empties the
 * pools, models then add to gObjectPolygonList, and that list is rasterized or outlined. The list
 * is global, so one canvas must be drawn before the next begins.
 */
#include "frontend/CanvasScene.h"

#include "frontend/FrontEndRoutines.h"
#include "render/FrameRender.h"
#include "render/GlideServices.h"
#include "render/Rasterizer.h"
#include "render/RenderPools.h"
#include "render/Transform.h"

void BeginCanvasScene(int32_t width, int32_t height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    SetViewProjection(&gViewWindow, w / 2, h / 2, w, h, 0, h, 0, w);
    ResetRenderPools();
}

void RasterizeCanvasScene(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, uint16_t* mask) {
    if (!pixels || !mask || width <= 0 || height <= 0) return;
    // The size is in bytes: a 100 x 50 canvas has 5,000 entries and fills 10,000 bytes.
    FillMaskBuffer(reinterpret_cast<uint8_t*>(mask),
                   static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint16_t));
    RasterTarget target;
    target.frame = pixels;
    target.pitch = pitch;
    target.width = width;
    target.height = height;
    target.depth = mask;
    // The mask's rows are packed, so its stride is the width in entries, whatever the pitch of the
    // picture.
    target.depthEntries = width;
    RasterizePolygonList(target, gObjectPolygonList);
}

void OutlineCanvasScene(int32_t colour) {
    DrawPolygonOutlines(gObjectPolygonList, colour);
}

bool ProjectCanvasPoint(const float point[3], float out[3]) {
    // Behind the eye the projection gives a depth of -1000; in the eye's own plane it divides by 0.
    ProjectToScreen(point, out);
    return out[2] > 0.0f;
}
