#pragma once
// A terrain view drawn the way a mission frame draws it: a generated height field with cell light,
// four tiles in the card's texture memory, a camera, cube models submitted beside the ground, the
// frame list through the card. Used by the frame tests and the benchmark.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../CardHash.h"
#include "frame/Display.h"
#include "frame/SineTable.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/GlideRenderList.h"
#include "render/GlideStart.h"
#include "render/GroundPools.h"
#include "render/ModelSubmit.h"
#include "render/RenderPools.h"
#include "render/SkyTexture.h"
#include "render/Terrain.h"
#include "render/TexturePalette.h"
#include "render/ViewMatrix.h"

namespace terrain_scene {

// The tick the scenes' ground is drawn at: liquid cells wave with it.
constexpr int32_t kSceneTick = 0;

// The card state and the 640 x 480 view that the test scenes draw with.
inline void SetSceneState(plat::Voodoo3D& card) {
    card.SetTextureFilter(plat::TexFilter::Bilinear);
    card.SetTextureClamp(plat::TexClamp::Clamp, plat::TexClamp::Clamp);
    card.SetChromaValue(0xFF00FF);
    card.SetChromaKey(true);
    card.SetAlphaTest(plat::Cmp::Always);
    card.SetAlphaReference(255);
    gScreenWidth = 640;
    gScreenHeight = 480;
    gHalfFieldOfView = 30.0f;
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
}

struct Pose {
    float x, y, z;
    int16_t pitch, yaw;
};

// One cube model: 8 corners, 12 textured triangles facing out.
struct Cube {
    float points[8][3];
    ScreenVertex work[8];
    PolygonRecord faces[12];
    ScreenVertex* corners[12][3];
    float pairs[12][6];
};

class Scene {
public:
    static constexpr int32_t kTiles = 4;

    Scene() {
        InitAngleTables();
        InitRenderPools();
        InitGroundPools();
        NewTerrainGrid();
        MakeGround();
        MakeTiles();
        plat::Voodoo3D& card = GameCard();
        if (!card.IsOpen()) card.Open();
        card.Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));
        // The tiles go to the bottom of a fresh texture memory, one after the other.
        InitTextureManager();
        for (TextureRecord& r : m_records) {
            r.resident = 0;
            DownloadTexture(&r);
        }
        SetSceneState(card);
    }
    ~Scene() {
        FreeTextureManager();
        gTerrainTiles = nullptr;
        gTerrainTileCount = 0;
        FreeTerrainGrid();
        FreeGroundPools();
        FreeRenderPools();
    }

    // The view state of a camera at the pose, looking as far as the view distance.
    static void Look(const Pose& pose) {
        const float eye[3] = {pose.x, pose.y, pose.z};
        BuildViewPyramid(&gViewPyramid, eye, 0, pose.pitch, pose.yaw, static_cast<float>(gViewDistance));
        BuildViewMatrix(&gViewMatrix, eye, 0, pose.pitch, pose.yaw);
        SetViewAxisFlag(pose.yaw);
    }

    // Cubes on the ground in a ring ahead of the camera.
    void SubmitCubes(const Pose& pose, int32_t count) {
        if (m_cubes.size() < static_cast<size_t>(count)) m_cubes.resize(count);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t angle = pose.yaw + (i * 37) % 300 - 150;
            const float distance = 1500.0f + static_cast<float>((i * 613) % 9000);
            const float x = pose.x + SinOf(angle) * distance, z = pose.z + CosOf(angle) * distance;
            const float y = GetTerrainHeight(x, z);
            Cube& cube = m_cubes[i];
            MakeCube(cube, 120.0f + static_cast<float>((i * 29) % 200));
            const int32_t turn = i * 91;
            const Matrix34 model{
                {{CosOf(turn), 0, SinOf(turn), x}, {0, 1, 0, y}, {-SinOf(turn), 0, CosOf(turn), z}}};
            Matrix34 composite;
            MultiplyMatrix34(&composite, &gViewMatrix, &model);
            SubmitModelPolygons(&composite, 0x1d, static_cast<float>(gViewDistance - 1024), nullptr, 0.0f,
                                cube.points[0], cube.work, 8, cube.faces, 12, nullptr, nullptr);
        }
    }

    // One whole frame: pools reset, models, ground, the card cleared and the frame list drawn.
    void Frame(const Pose& pose, int32_t cubes) {
        ResetRenderPools();
        Look(pose);
        SubmitCubes(pose, cubes);
        BuildGroundPolygons(&gViewPyramid, &gViewMatrix, kSceneTick);
        Draw();
    }
    static void Draw() {
        plat::Voodoo3D& card = GameCard();
        card.SetDepthMask(true);
        card.Clear(0xAF9471, 0, 0xFFFF);
        GlideDrawSpriteList(gFramePolygonList);
    }

    static int32_t PolygonsInFrame() {
        int32_t n = 0;
        for (const PolygonRecord* p = gFramePolygonList; p; p = p->next) ++n;
        return n;
    }

    static uint64_t BackBufferHash() { return CardBufferHash(plat::FrameBuffer::Back); }

    // With HALVOREN_RENDER_DUMP naming a folder, the back buffer goes there as <name>.ppm.
    static void DumpBackBuffer(const std::string& name) { DumpCardBuffer(plat::FrameBuffer::Back, name); }

private:
    // Rolling hills from integer sums of table sines, a ridge and a valley; the light of each corner
    // from the rise towards the sun in +x.
    static void MakeGround() {
        for (int32_t z = 0; z < kTerrainSize; ++z)
            for (int32_t x = 0; x < kTerrainSize; ++x) {
                const float h = 600.0f * SinOf(x * 24) + 450.0f * CosOf(z * 40) +
                                300.0f * SinOf((x + z) * 56) + 900.0f * SinOf(x * 8) * CosOf(z * 8);
                TerrainCell& cell = TerrainCellAt(x, z);
                cell.height = static_cast<int16_t>(h);
                cell.tile = static_cast<uint16_t>(((x / 4 + z / 3) % kTiles) | (((x * 7 + z * 3) & 3) << 14));
                cell.objectLight = 64;
            }
        for (int32_t z = 0; z < kTerrainSize; ++z)
            for (int32_t x = 0; x < kTerrainSize; ++x) {
                const int32_t rise = TerrainCellAt(x + 1, z).height - TerrainCellAt(x - 1, z).height;
                const int32_t light = 60 + rise / 8;
                TerrainCellAt(x, z).light = static_cast<uint8_t>(light < 0 ? 0 : (light > 175 ? 175 : light));
            }
        ComputeTerrainBlockMax();
    }

    // Four 32 x 32 tiles of the 8-bit palette: grass, rock, sand and a marked tile (so that turns show).
    void MakeTiles() {
        for (int32_t i = 0; i < 256; ++i) {
            const uint32_t r = static_cast<uint32_t>((i * 5) & 255),
                           g = static_cast<uint32_t>((i * 3 + 40) & 255),
                           b = static_cast<uint32_t>((255 - i) & 255);
            gTexturePalette[i] = (r << 16) | (g << 8) | b;
        }
        m_texels.assign(kTiles * 32 * 32, 0);
        for (int32_t t = 0; t < kTiles; ++t)
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t x = 0; x < 32; ++x) {
                    uint8_t c = static_cast<uint8_t>(t * 60 + ((x * 3 + y * 5 + (x ^ y)) & 15));
                    if (t == 3 && x < 8 && y < 16) c = 250; // an arrow-like mark in one corner
                    m_texels[(t * 32 + y) * 32 + x] = c;
                }
        for (int32_t t = 0; t < kTiles; ++t) {
            TextureRecord& r = m_records[t];
            r.info = plat::TexInfo{3, 3, 3, plat::TexFormat::P8, &m_texels[t * 32 * 32]};
            r.startAddress = static_cast<uint32_t>(t * 32 * 32);
            r.resident = 0;
            r.frameStamp = 0;
            m_images[t] = TextureImage{32, 32, &m_records[t]};
        }
        gTerrainTiles = m_images;
        gTerrainTileCount = kTiles;
        m_cubeImage = m_images[2];
    }

    void MakeCube(Cube& cube, float half) {
        for (int32_t i = 0; i < 8; ++i) {
            cube.points[i][0] = (i & 1) ? half : -half;
            cube.points[i][1] = (i & 2) ? 2 * half : 0.0f;
            cube.points[i][2] = (i & 4) ? half : -half;
        }
        // Each face as two triangles, corners turning the kept way when seen from outside.
        static const int32_t kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (int32_t f = 0; f < 6; ++f) {
            const int32_t* q = kQuads[f];
            const int32_t tri[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
            const float uv[2][6] = {{0, 0, 31, 0, 31, 31}, {0, 0, 31, 31, 0, 31}};
            for (int32_t t = 0; t < 2; ++t) {
                const int32_t k = f * 2 + t;
                PolygonRecord& p = cube.faces[k];
                p = PolygonRecord{};
                p.vertexCount = 3;
                for (int32_t i = 0; i < 3; ++i) cube.corners[k][i] = &cube.work[tri[t][i]];
                p.vertices = cube.corners[k];
                for (int32_t i = 0; i < 6; ++i) cube.pairs[k][i] = uv[t][i];
                p.coords = cube.pairs[k];
                p.texture = &m_cubeImage;
            }
        }
    }

    std::vector<uint8_t> m_texels;
    TextureRecord m_records[kTiles];
    TextureImage m_images[kTiles];
    TextureImage m_cubeImage{};
    std::vector<Cube> m_cubes;
};

} // namespace terrain_scene
