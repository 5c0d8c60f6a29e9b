#include "render/PolySky.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/GameFile.h"
#include "frame/GameHeap.h"
#include "frame/Matrix34.h"
#include "frame/ScreenPrimitives.h"
#include "render/FrameRender.h"
#include "render/RenderPools.h"
#include "render/SkyLayer.h"
#include "render/Transform.h"
#include "render/ViewMatrix.h"
#include "render/ViewPose.h"

namespace {

constexpr const char* kDefaultSky = "tempsky";
constexpr const char* kSkyFolder = "grids\\skies\\";
// The pictures' names: the sky's name and these endings.
constexpr const char* kCloudPicture = ".bmp";
constexpr const char* kRingPicture = "2.bmp";
constexpr const char* kBandPicture = "t.bmp";

// The band: eight strips of kBandStrip make one turn of 2048 heading units, 256 a strip.
constexpr float kBandStrip = 10593.441f;
constexpr float kBandStart = 42373.766f; // four strips: the band starts half a turn to the left
constexpr int32_t kHeadingsPerStrip = 256;
constexpr float kStripPerHeading = 1.0f / kHeadingsPerStrip;
constexpr float kBandHalfHeight = 1000.0f;
constexpr float kBandDistance = 13488.0f;
constexpr uint32_t kBandFlags = kPolyTextured | kPolyTransparent;

// The clouds: a plane 2000 units up, tilted 45 angle units further than the view.
constexpr float kCloudHeight = 2000.0f;
constexpr int32_t kCloudTilt = 45;
constexpr float kOuterStep = 10000.0f, kOuterLeft = 20000.0f, kOuterNear = 15000.0f;
constexpr float kInnerStep = 5000.0f, kInnerLeft = 10000.0f, kInnerNear = 5000.0f;
constexpr float kCameraToCloud = 0.025f;
constexpr float kDriftPerTick = 0.05f * 0.25f;
constexpr uint32_t kCloudFlags = kPolyTextured | kPolyPerspective;

constexpr int32_t kFrameTimes = 20; // the drift follows the average of the last 20 frame times
constexpr float kNearSky = 10.0f, kFarSky = 14000.0f;
constexpr float kTexelInset = 0.1f;
constexpr int32_t kGridSide = 5;

// The outer grid's ring of cells (row, column), and which outer corners the inner grid's border takes.
constexpr int32_t kRingCells[kSkyRingQuads][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 3},
                                                  {2, 0}, {2, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
constexpr int32_t kSharedInner[8] = {0, 2, 4, 10, 14, 20, 22, 24};
constexpr int32_t kSharedOuter[8] = {6, 7, 8, 11, 13, 16, 17, 18};
constexpr int32_t kFreshInner[kSkyInnerVertices] = {1, 3, 5, 6, 7, 8, 9, 11, 13, 15, 16, 17, 18, 19, 21, 23};

struct Sky {
    TextureImage band{}, ring{}, inner{};
    bool bandLoaded = false, cloudLoaded = false;
    PolygonRecord* polygons = nullptr;
    float* vertices = nullptr;      // kSkyVertexCount x 3
    ScreenVertex* slots = nullptr;  // kSkyVertexCount
    ScreenVertex** quads = nullptr; // 4 a polygon
    float* coords = nullptr;        // 8 a polygon
    int32_t polygonCount = 0;
    float speed = 1.0f;
    float scroll = 0.0f;
    float frameTimes[kFrameTimes] = {};
    int32_t frameIndex = 0;
    bool hasLastTick = false;
    int32_t lastTick = 0;
};
Sky gSky;

// One picture as a layer: its rows packed width apart, as the rasterizer reads them. False when it
// does not load.
bool LoadLayer(const char* ending, const char* name, TextureImage* layer) {
    const std::string path = SubFolderNamePath(kSkyFolder, name, ending);
    BitmapInfo info{};
    if (path.empty() || !LoadBitmapInfo(&info, path.c_str())) return false;
    if (info.m_width > INT16_MAX || info.m_height > INT16_MAX) {
        GameFree(info.m_pixels);
        return false;
    }
    if (info.m_pitch != info.m_width)
        for (int32_t y = 1; y < info.m_height; ++y)
            std::memmove(info.m_pixels + static_cast<int64_t>(y) * info.m_width,
                         info.m_pixels + static_cast<int64_t>(y) * info.m_pitch,
                         static_cast<size_t>(info.m_width));
    *layer =
        TextureImage{static_cast<int16_t>(info.m_width), static_cast<int16_t>(info.m_height), info.m_pixels};
    return true;
}

void FreeLayer(TextureImage* layer) {
    GameFree(const_cast<void*>(layer->pixels));
    *layer = TextureImage{};
}

// The records and the corner lists hold pointers, which want the 8-aligned storage plain heap blocks
// do not promise: the buffers are taken as objects. SkyFree gives them back with GameFreeObject.
template <class T> T* Buffer(int32_t count) {
    return static_cast<T*>(GameAllocObject(static_cast<std::size_t>(count) * sizeof(T)));
}

// The next polygon: four slots, its coordinates and texture.
void AddQuad(ScreenVertex* a, ScreenVertex* b, ScreenVertex* c, ScreenVertex* d, uint32_t flags,
             const TextureImage* texture) {
    const int32_t n = gSky.polygonCount++;
    ScreenVertex** corners = gSky.quads + 4 * n;
    corners[0] = a, corners[1] = b, corners[2] = c, corners[3] = d;
    PolygonRecord& p = gSky.polygons[n];
    p = PolygonRecord{};
    p.vertexCount = 4;
    p.vertices = corners;
    p.flags = flags;
    p.coords = gSky.coords + 8 * n;
    p.texture = texture;
}

void AddGridCell(ScreenVertex* const* g, int32_t r, int32_t c, const TextureImage* texture) {
    const int32_t k = kGridSide * r + c;
    AddQuad(g[k], g[k + 1], g[k + kGridSide + 1], g[k + kGridSide], kCloudFlags, texture);
}

void BuildQuads() {
    gSky.polygonCount = 0;
    ScreenVertex* slot = gSky.slots;
    if (gSky.bandLoaded)
        for (int32_t k = 0; k < kSkyBandQuads; ++k, slot += 4)
            AddQuad(slot, slot + 1, slot + 2, slot + 3, kBandFlags, &gSky.band);
    if (!gSky.cloudLoaded) return;
    ScreenVertex* g[kGridSide * kGridSide];
    for (ScreenVertex*& corner : g) corner = slot++;
    for (const auto& cell : kRingCells) AddGridCell(g, cell[0], cell[1], &gSky.ring);
    // The inner grid runs its border through the outer grid's inner ring and keeps its centre.
    for (int32_t i = 0; i < 8; ++i) g[kSharedInner[i]] = g[kSharedOuter[i]];
    for (int32_t index : kFreshInner) g[index] = slot++;
    for (int32_t r = 0; r < kGridSide - 1; ++r)
        for (int32_t c = 0; c < kGridSide - 1; ++c) AddGridCell(g, r, c, &gSky.inner);
}

void SetPoint(float* v, float x, float y, float z) {
    v[0] = x, v[1] = y, v[2] = z;
}

// The view's turn without its place: roll, then pitch, then heading.
Matrix34 SkyMatrix(int32_t roll, int32_t pitch, int32_t heading) {
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    Matrix34 m;
    BuildViewMatrix(&m, origin, static_cast<int16_t>(roll), static_cast<int16_t>(pitch),
                    static_cast<int16_t>(heading));
    return m;
}

// Screen x, y and 1/z; the rasterizer takes a perspective corner's 1/z from w, so it goes there too.
void ProjectSky(ScreenVertex* first, ScreenVertex* end) {
    const ViewWindow& view = gViewWindow;
    ProjectVertices(first, end, view.centreX, view.centreY, view.focal, view.aspect);
    for (ScreenVertex* v = first; v < end; ++v) v->w = v->z;
}

void SetCoords(const PolygonRecord& p, const float (&uv)[8]) {
    std::memcpy(p.coords, uv, sizeof uv);
}

} // namespace

bool SkyInit(const char* name, float driftSpeed) {
    SkyFree();
    if (!name || !name[0]) name = kDefaultSky;
    if (LoadLayer(kCloudPicture, name, &gSky.inner)) {
        if (LoadLayer(kRingPicture, name, &gSky.ring))
            gSky.cloudLoaded = true;
        else
            FreeLayer(&gSky.inner);
    }
    gSky.bandLoaded = LoadLayer(kBandPicture, name, &gSky.band);

    gSky.polygons = Buffer<PolygonRecord>(kSkyQuadCount);
    gSky.vertices = Buffer<float>(3 * kSkyVertexCount);
    gSky.slots = Buffer<ScreenVertex>(kSkyVertexCount);
    gSky.quads = Buffer<ScreenVertex*>(4 * kSkyQuadCount);
    gSky.coords = Buffer<float>(8 * kSkyQuadCount);
    if (!gSky.polygons || !gSky.vertices || !gSky.slots || !gSky.quads || !gSky.coords) {
        SkyFree();
        return false;
    }
    std::memset(gSky.vertices, 0, 3 * kSkyVertexCount * sizeof(float));
    BuildQuads();
    gSky.speed = driftSpeed;
    gSky.scroll = 0.0f;
    for (float& t : gSky.frameTimes) t = 1.0f;
    gSky.frameIndex = 0;
    gSky.hasLastTick = false;
    return true;
}

void SkyFree() {
    FreeLayer(&gSky.band);
    FreeLayer(&gSky.ring);
    FreeLayer(&gSky.inner);
    GameFreeObject(gSky.polygons);
    GameFreeObject(gSky.vertices);
    GameFreeObject(gSky.slots);
    GameFreeObject(gSky.quads);
    GameFreeObject(gSky.coords);
    gSky = Sky{};
}

void SkyUpdateVertices() {
    if (!gSky.vertices) return;
    const int32_t heading = gCurrentView ? gCurrentView->m_yaw : 0;
    float* v = gSky.vertices;
    if (gSky.bandLoaded) {
        // The heading's part of a strip (its sign kept) scrolls the band; whole strips look alike.
        const float s = static_cast<float>(heading % kHeadingsPerStrip);
        float x = -(s * kStripPerHeading * kBandStrip + kBandStart);
        for (int32_t k = 0; k < kSkyBandQuads; ++k, x += kBandStrip) {
            SetPoint(v, x + kBandStrip, -kBandHalfHeight, kBandDistance), v += 3;
            SetPoint(v, x, -kBandHalfHeight, kBandDistance), v += 3;
            SetPoint(v, x, kBandHalfHeight, kBandDistance), v += 3;
            SetPoint(v, x + kBandStrip, kBandHalfHeight, kBandDistance), v += 3;
        }
    }
    if (!gSky.cloudLoaded) return;
    float ticks = 0.0f;
    for (float t : gSky.frameTimes) ticks += t;
    gSky.scroll += ticks * kDriftPerTick * gSky.speed;
    while (gSky.scroll > kSkyCloudRepeat) gSky.scroll -= kSkyCloudRepeat;
    // The plane follows the camera one unit in 40, wrapping with the drift.
    auto offset = [](float camera) {
        const float u = camera * kCameraToCloud;
        float o = gSky.scroll - std::floor(u / kSkyCloudRepeat) * kSkyCloudRepeat + u;
        while (o > kSkyCloudRepeat) o -= kSkyCloudRepeat;
        return o;
    };
    const float ox = offset(gCurrentView ? gCurrentView->m_eye[0] : 0.0f);
    const float oz = offset(gCurrentView ? gCurrentView->m_eye[2] : 0.0f);
    for (int32_t r = 0; r < kGridSide; ++r)
        for (int32_t c = 0; c < kGridSide; ++c, v += 3)
            SetPoint(v, -(ox + kOuterLeft) + kOuterStep * c, kCloudHeight,
                     -(kOuterNear + oz) + kOuterStep * r);
    for (int32_t r = 0; r < kGridSide; ++r) {
        const float z = -(kInnerNear + oz) + kInnerStep * r;
        const float left = -(ox + kInnerLeft);
        if (r % 2 == 0) {
            SetPoint(v, left + kInnerStep, kCloudHeight, z), v += 3;
            SetPoint(v, left + 3 * kInnerStep, kCloudHeight, z), v += 3;
        } else {
            for (int32_t c = 0; c < kGridSide; ++c, v += 3)
                SetPoint(v, left + kInnerStep * c, kCloudHeight, z);
        }
    }
}

void SkyDraw() {
    if (gSky.polygonCount == 0) return;
    // The last frame's clipping left the quads cut, their corners in that frame's pools: whole again.
    BuildQuads();
    const int32_t roll = gCurrentView ? gCurrentView->m_roll : 0;
    const int32_t pitch = gCurrentView ? gCurrentView->m_pitch : 0;
    const int32_t heading = gCurrentView ? gCurrentView->m_yaw : 0;
    int32_t p = 0;
    if (gSky.bandLoaded) {
        const float w = gSky.band.width - kTexelInset, h = gSky.band.height - kTexelInset;
        const float uv[8] = {kTexelInset, kTexelInset, w, kTexelInset, w, h, kTexelInset, h};
        for (int32_t k = 0; k < kSkyBandQuads; ++k) SetCoords(gSky.polygons[p++], uv);
    }
    if (gSky.cloudLoaded) {
        const float w = gSky.inner.width - kTexelInset, h = gSky.inner.height - kTexelInset;
        const float uv[8] = {kTexelInset, kTexelInset, kTexelInset, h, w, h, w, kTexelInset};
        for (int32_t k = 0; k < kSkyRingQuads + kSkyInnerQuads; ++k) SetCoords(gSky.polygons[p++], uv);
    }
    SkyUpdateVertices();

    // The band leaves the heading out: it scrolls instead.
    const int32_t cloudFirst = gSky.bandLoaded ? kSkyBandVertices : 0;
    if (gSky.bandLoaded) {
        const Matrix34 m = SkyMatrix(roll, pitch, 0);
        TransformVertices(&m, gSky.vertices, gSky.vertices + 3 * kSkyBandVertices, gSky.slots);
    }
    if (gSky.cloudLoaded) {
        const Matrix34 m = SkyMatrix(roll, pitch - kCloudTilt, heading);
        const int32_t cloudVertices = kSkyOuterVertices + kSkyInnerVertices;
        TransformVertices(&m, gSky.vertices + 3 * cloudFirst,
                          gSky.vertices + 3 * (cloudFirst + cloudVertices), gSky.slots + cloudFirst);
    }
    const int32_t used = cloudFirst + (gSky.cloudLoaded ? kSkyOuterVertices + kSkyInnerVertices : 0);

    PipelinePools& pools = gRenderPools;
    ScreenVertex* const made = pools.vertices.cursor;
    PolygonRecord* list = NearClipPolygonArray(gSky.polygons, gSky.polygonCount, kNearSky, kFarSky, pools);
    const ViewWindow& view = gViewWindow;
    ProjectSky(gSky.slots, gSky.slots + used);
    if (made) ProjectSky(made, pools.vertices.cursor);
    DivideTexCoordsByDepth(list);
    list = CullBackFaces(list);
    PolygonRecord* tail = nullptr;
    ClipPolygonsToWindow(&list, &tail, view.left - 0.5f, view.top - 0.5f, view.right - 1.0f,
                         view.bottom - 1.0f, pools);
    if (!list || !tail) return;
    tail->next = gFramePolygonList;
    gFramePolygonList = list;
}

void ClearFrameAndDrawSky(int32_t tick) {
    if (gPrimarySurface && gPrimarySurface->IsLost()) gPrimarySurface->Restore();
    // The first frame of a sky counts as one tick. The sky is set up when the mission's display
    // opens, before the mission's clock is set (a restored game resumes at its saved tick), so the
    // tick at set-up says nothing about the first frame's.
    const int32_t frameTime = gSky.hasLastTick ? tick - gSky.lastTick : 1;
    gSky.lastTick = tick;
    gSky.hasLastTick = true;
    gSky.frameTimes[gSky.frameIndex] = static_cast<float>(frameTime < 0 ? 0 : frameTime);
    gSky.frameIndex = (gSky.frameIndex + 1) % kFrameTimes;
    FillScreenRect(0, 0, gSurfaceDesc.m_width - 1, gSurfaceDesc.m_height - 1, gBackgroundColour);
    if (gSkyLayerEnabled) SkyDraw();
}

int32_t SkyPolygonCount() {
    return gSky.polygonCount;
}

const PolygonRecord* SkyPolygons() {
    return gSky.polygons;
}

const float* SkyVertices() {
    return gSky.vertices;
}

float SkyScrollOffset() {
    return gSky.scroll;
}
