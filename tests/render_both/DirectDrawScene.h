// A scene of the generated fixtures' models drawn the direct way and rasterized in software, as the
// picture tests of both programs draw them: the fixtures folder made current with its pack, the render
// pools and the 8-bit colour tables set up, and a camera at `eye` looking down by `pitch` toward the
// origin. Everything goes back as it was when the scene ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/SineTable.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/ModelBitmapCache.h"
#include "render/Rasterizer.h"
#include "render/RenderPools.h"
#include "render/SoftFrameBuffer.h"
#include "render/ViewMatrix.h"

class DirectDrawScene {
public:
    static constexpr int32_t kWidth = 640, kHeight = 480;
    static constexpr uint8_t kBackground = 0x10;

    // The generated fixtures' folder, empty when the tests run without it.
    static std::filesystem::path Fixtures() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        return folder ? std::filesystem::path(folder) : std::filesystem::path();
    }

    DirectDrawScene(const float* eye, int32_t pitch) : m_keep(std::filesystem::current_path()) {
        std::filesystem::current_path(Fixtures());
        OpenResourcePackAt("halvoren.cln");
        InitSineTable();
        InitAngleTables();
        m_pools = InitRenderPools() == 1;
        ResetRenderPools();
        ResetModelBitmapCache();
        gGlideTextures = 0; // the models' bitmaps stay 8-bit texels in both programs
        CreateTranslucencyTable();
        CreateTransparentColorTable();
        m_saved = CurrentRasterTables();
        RasterTables tables = m_saved;
        tables.translucency = &gTranslucencyBlock[0][0];
        SetRasterTables(tables);
        gHalfFieldOfView = 30.0f;
        SetViewProjection(&gViewWindow, 320, 240, kWidth, kHeight, 0, kHeight, 0, kWidth);
        BuildViewMatrix(&gViewMatrix, eye, 0, pitch, 0);
    }
    ~DirectDrawScene() {
        gObjectPolygonList = nullptr;
        FreeModelBitmapCache();
        SetRasterTables(m_saved);
        FreeRenderPools();
        OpenResourcePackAt(nullptr);
        std::filesystem::current_path(m_keep);
    }
    DirectDrawScene(const DirectDrawScene&) = delete;
    DirectDrawScene& operator=(const DirectDrawScene&) = delete;

    bool PoolsReady() const { return m_pools; }

    // The object polygons submitted so far, rasterized into a frame of their own.
    static std::vector<uint8_t> Rasterize() {
        std::vector<uint8_t> frame(kWidth * kHeight, kBackground);
        std::vector<uint16_t> depth(kWidth * kHeight, kFarthestDepth);
        const RasterTarget target{frame.data(), kWidth, kWidth, kHeight, depth.data(), kWidth};
        RasterizePolygonList(target, gObjectPolygonList);
        return frame;
    }

private:
    std::filesystem::path m_keep;
    RasterTables m_saved{};
    bool m_pools = false;
};
