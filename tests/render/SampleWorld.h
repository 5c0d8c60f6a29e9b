#pragma once
// The sample world as a mission draws it: the terrain section and tile pack that datagen writes, read
// through LoadTerrain and the texture manager, and the binary models with their bitmaps as the card's
// textures, stood on the ground. Skipped by its users when the fixtures have not been generated.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TerrainScene.h"
#include "frame/Display.h"
#include "frame/ResourcePack.h"
#include "frame/SineTable.h"
#include "mission/GridFile.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/AngleTables.h"
#include "render/BinaryModels.h"
#include "render/FrameRender.h"
#include "render/GlideRenderList.h"
#include "render/GlideStart.h"
#include "render/GroundPools.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/RenderPools.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TextureImageLoad.h"
#include "render/TextureManager.h"
#include "render/ViewMatrix.h"

namespace sample_world {

inline std::filesystem::path Fixtures() {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

inline bool Available() {
    return !Fixtures().empty() && std::filesystem::exists(Fixtures() / "grids" / "sahara.grd") &&
           std::filesystem::exists(Fixtures() / "halvoren.cln");
}

// A model of the sample world stood on the ground at (x, z), turned by yaw.
struct Placed {
    ModelArt* model;
    float x, z;
    int32_t yaw;
};

class World {
public:
    World() : m_keep(std::filesystem::current_path()) {
        std::filesystem::current_path(Fixtures());
        OpenResourcePackAt("halvoren.cln");
        InitSineTable();
        InitAngleTables();
        InitRenderPools();
        InitGroundPools();
        plat::Voodoo3D& card = GameCard();
        // The card is left as it was found: a test after this one finds it closed again.
        m_openedCard = !card.IsOpen() && card.Open();
        InitTextureManager();
        m_loaded = LoadGlidePalette("data\\bg.bmp") == 1;
        std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "sahara.grd");
        gLightingOn = 1;
        // The terrain section of the grid file, at its header's offset.
        if (FILE* f = std::fopen("grids/sahara.grd", "rb")) {
            float version = 0;
            int32_t terrain = 0, slots = 0;
            m_loaded = m_loaded && ReadSlkHeader(f, &version, &terrain, &slots) == 1 &&
                       std::fseek(f, terrain, SEEK_SET) == 0 && LoadTerrain(f) == 1;
            std::fclose(f);
        } else {
            m_loaded = false;
        }
        // Model bitmaps become the card's textures, as in a mission on the card.
        ResetModelBitmapCache();
        gGlideTextures = 1;
        const char* const files[] = {"models\\pst1t.bdm", "models\\block.bdm"};
        // On and around the flat base square.
        const float spots[][2] = {{32768, 32768}, {34000, 32000}, {31500, 33800}, {35000, 35000},
                                  {30500, 31500}, {33000, 36000}, {36500, 33000}, {29800, 34500}};
        for (int32_t i = 0; i < 8; ++i) {
            ModelArt* model = nullptr;
            if (LoadDisplayModel(&model, files[i % 2], -1) != 1 || !model) {
                m_loaded = false;
                continue;
            }
            m_models.push_back({model, spots[i][0], spots[i][1], i * 300});
        }
        gGlideTextures = 0;
        terrain_scene::SetSceneState(card);
    }
    ~World() {
        for (Placed& p : m_models) DestroyModelTree(p.model);
        FreeModelBitmapCache();
        FreeTerrain();
        FreeTextureManager();
        FreeGroundPools();
        FreeRenderPools();
        if (m_openedCard) GameCard().Close();
        OpenResourcePackAt(nullptr);
        std::filesystem::current_path(m_keep);
    }
    bool Loaded() const { return m_loaded; }
    // The models also queue their box shadows (with the shadows option on).
    void CastShadows() {
        for (Placed& p : m_models) p.model->m_drawFlags |= kDrawBoxShadow;
    }
    const std::vector<Placed>& Models() const { return m_models; }

    // The models into the frame's lists with the view state as it stands.
    void SubmitModels() {
        for (Placed& p : m_models) {
            const float y = GetTerrainHeight(p.x, p.z);
            p.model->m_modelMatrix = Matrix34{
                {{CosOf(p.yaw), 0, SinOf(p.yaw), p.x}, {0, 1, 0, y}, {-SinOf(p.yaw), 0, CosOf(p.yaw), p.z}}};
            p.model->Draw();
        }
    }

    // One frame with the view state a camera published: pools reset first by the caller.
    void DrawFrame() {
        SubmitModels();
        BuildGroundPolygons(&gViewPyramid, &gViewMatrix, terrain_scene::kSceneTick);
        plat::Voodoo3D& card = GameCard();
        card.SetDepthMask(true);
        card.Clear(0xAF9471, 0, 0xFFFF);
        GlideDrawSpriteList(gFramePolygonList);
    }

private:
    std::filesystem::path m_keep;
    bool m_loaded = false;
    bool m_openedCard = false;
    std::vector<Placed> m_models;
};

} // namespace sample_world
