#include "render/SkyLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/Display.h"
#include "frame/Matrix34.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/AngleTables.h"
#include "render/CameraSet.h"
#include "render/FrameRender.h"
#include "render/GlideFrame.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/ModelSubmit.h"
#include "render/SkyTexture.h"

int32_t gSkyLayerEnabled = 0;
float gCloudOffset = 0.0f;

namespace {

constexpr int32_t kCloudGrid = 6, kCloudQuads = 25;
float gCloudVertices[kCloudGrid * kCloudGrid][3];
ScreenVertex gCloudWork[kCloudGrid * kCloudGrid];
ScreenVertex* gCloudCorners[kCloudQuads][4];
float gCloudCoords[kCloudQuads][8];
PolygonRecord gCloudPolygons[kCloudQuads];

} // namespace

void SetSkyLayerEnabled(int32_t flag) {
    gSkyLayerEnabled = flag;
}

void DrawSkyLayer() {
    plat::Voodoo3D& card = GameCard();
    card.SetTextureCombine(plat::TexCombine::Decal);
    card.SetColorCombine(plat::CombineFn::ScaleOther, plat::CombineFactor::One, plat::CombineLocal::Constant,
                         plat::CombineOther::Texture, false);
    card.SetAlphaBlend(false);
    card.SetAlphaCombine(plat::CombineFn::Zero, plat::CombineFactor::Zero, plat::CombineLocal::Constant,
                         plat::CombineOther::Constant, false);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(plat::Cmp::Less);
    card.SetDepthMask(false);
    card.SetDither(true);

    if (gSkyTexture) {
        if (!gSkyTexture->resident) DownloadTexture(gSkyTexture);
        gSkyTexture->frameStamp = gTextureFrame;
        card.SetTextureSource(gSkyTexture->startAddress, gSkyTexture->info);
    }
    card.SetTextureClamp(plat::TexClamp::Wrap, plat::TexClamp::Wrap);

    gCloudOffset += 0.1f;
    if (gCloudOffset > 256.0f) gCloudOffset -= 256.0f;

    if (gCurrentCamera) {
        const float camX = gCurrentCamera->m_eye[0], camY = gCurrentCamera->m_eye[1],
                    camZ = gCurrentCamera->m_eye[2];
        // The texture origin repeats every 200000 units so that the coordinates stay small.
        const float u =
            static_cast<float>((camX - std::floor(camX / 200000.0f) * 200000.0f) * 0.00128f) + gCloudOffset;
        const float v =
            static_cast<float>((camZ - std::floor(camZ / 200000.0f) * 200000.0f) * 0.00128f) + gCloudOffset;
        for (int32_t row = 0; row < kCloudGrid; ++row)
            for (int32_t column = 0; column < kCloudGrid; ++column) {
                float* corner = gCloudVertices[row * kCloudGrid + column];
                corner[0] = camX - 20000.0f + 8000.0f * column;
                corner[1] = camY + 1500.0f;
                corner[2] = camZ - 20000.0f + 8000.0f * row;
            }
        for (int32_t row = 0; row < kCloudGrid - 1; ++row) {
            for (int32_t column = 0; column < kCloudGrid - 1; ++column) {
                const int32_t q = row * (kCloudGrid - 1) + column;
                const int32_t corner[4] = {row * kCloudGrid + column, row * kCloudGrid + column + 1,
                                           (row + 1) * kCloudGrid + column + 1,
                                           (row + 1) * kCloudGrid + column};
                for (int i = 0; i < 4; ++i) gCloudCorners[q][i] = &gCloudWork[corner[i]];
                const float coords[8] = {u, v, u + 256.0f, v, u + 256.0f, v + 256.0f, u, v + 256.0f};
                std::memcpy(gCloudCoords[q], coords, sizeof coords);
                PolygonRecord& polygon = gCloudPolygons[q];
                polygon = PolygonRecord{};
                polygon.vertexCount = 4;
                polygon.vertices = gCloudCorners[q];
                polygon.coords = gCloudCoords[q];
            }
        }

        // Tilt the plane by 100 angle units about the camera's own heading: R = Rz(-yaw) Rx(100) Rz(yaw).
        const int32_t yaw = gCurrentCamera->m_yaw;
        const float s = SinOf(yaw), c = CosOf(yaw), sp = SinOf(100), cp = CosOf(100);
        const Matrix34 tilt = {{{c * c + cp * s * s, cp * c * s - s * c, -sp * s, 0.0f},
                                {cp * s * c - s * c, s * s + cp * c * c, -sp * c, 0.0f},
                                {sp * s, sp * c, cp, 0.0f}}};
        Matrix34 composite;
        MultiplyMatrix34(&composite, &tilt, &gViewMatrix);

        // The cloud plane goes through the model pipeline on a list of its own; whatever the frame
        // has gathered there already is put back afterwards.
        PolygonRecord* const frameObjects = gObjectPolygonList;
        gObjectPolygonList = nullptr;
        SubmitModelPolygons(&composite, 5, static_cast<float>(gViewDistance - 512), nullptr, 0.0f,
                            gCloudVertices[0], gCloudWork, kCloudGrid * kCloudGrid, gCloudPolygons,
                            kCloudQuads, nullptr, nullptr);
        plat::VVertex corners[32];
        for (const PolygonRecord* polygon = gObjectPolygonList; polygon; polygon = polygon->next) {
            const int32_t count = std::min(polygon->vertexCount, 32);
            for (int32_t i = 0; i < count; ++i) {
                const ScreenVertex* vertex = polygon->vertices[i];
                corners[i] = plat::VVertex{};
                corners[i].x = SnapSixteenth(vertex->x);
                corners[i].y = SnapSixteenth(vertex->y);
                corners[i].oow = vertex->z;
                corners[i].sow = polygon->coords ? polygon->coords[2 * i] : 0.0f;
                corners[i].tow = polygon->coords ? polygon->coords[2 * i + 1] : 0.0f;
            }
            GlideDrawPolygon(count, corners);
        }
        gObjectPolygonList = frameObjects;
    }
    card.SetTextureClamp(plat::TexClamp::Clamp, plat::TexClamp::Clamp);
}
