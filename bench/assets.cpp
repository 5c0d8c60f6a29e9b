// Loading the sample world's assets on one core: one iteration is the terrain section of the grid
// file with its tile pack, then every texture of the sample world from the resource pack (the tile bitmaps),
// placed and downloaded to the card, then every binary model of the sample world with its bitmaps as the
// card's textures. Reads the fixtures that datagen writes into the build folder. The counters split the time
// between the terrain, the textures and the models.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BriefRun.h"
#include "BuildDir.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "mission/GridFile.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "render/PolygonRecord.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TextureImageLoad.h"
#include "render/TextureManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The tile names of the section's list.
std::vector<std::string> TileNames(FILE* f) {
    std::vector<std::string> names;
    int columns = 0, rows = 0, n = 0;
    if (std::fscanf(f, "%d %d %d\n", &columns, &rows, &n) != 3) return names;
    char name[257];
    for (int i = 0; i < n && std::fscanf(f, "%256s\n", name) == 1; ++i)
        names.push_back(std::string("tiles1\\") + name);
    return names;
}

// Every binary model of the sample world, freed again; the number loaded.
int32_t LoadModels() {
    ResetModelBitmapCache();
    gGlideTextures = 1;
    int32_t loaded = 0;
    const char* stems[] = {"wmm1"};
    ModelArt* model = nullptr;
    int32_t wreckCount = 0, portCount = 0;
    float* ports = nullptr;
    FragmentRecord* wreck = nullptr;
    if (LoadBinaryModel(0, stems, nullptr, nullptr, nullptr, nullptr, &model, &portCount, &ports, &wreckCount,
                        &wreck) == 1)
        ++loaded;
    DestroyModelTree(model);
    GameFree(ports);
    GameFree(wreck);
    for (const char* file : {"models\\alien.bdm", "models\\pst1t.bdm"}) {
        model = nullptr;
        if (LoadDisplayModel(&model, file, -1) == 1) ++loaded;
        DestroyModelTree(model);
    }
    gGlideTextures = 0;
    FreeModelBitmapCache();
    return loaded;
}

void TerrainAndTextureLoad(benchmark::State& state) {
    const std::filesystem::path folder = BuildDir() / "fixtures";
    if (!std::filesystem::exists(folder / "grids" / "sahara.grd")) {
        state.SkipWithError("no fixtures: run datagen --profile fixtures <build>/fixtures");
        return;
    }
    const std::filesystem::path keep = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    OpenResourcePackAt("halvoren.cln");
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "sahara.grd");
    // The terrain section of the grid file, at its header's offset.
    FILE* f = std::fopen("grids/sahara.grd", "rb");
    float version = 0;
    int32_t terrainOffset = 0, slotsOffset = 0;
    if (!f || !ReadSlkHeader(f, &version, &terrainOffset, &slotsOffset) ||
        std::fseek(f, terrainOffset, SEEK_SET) != 0) {
        if (f) std::fclose(f);
        OpenResourcePackAt(nullptr);
        std::filesystem::current_path(keep);
        state.SkipWithError("the sample grid file has no terrain section");
        return;
    }
    const std::vector<std::string> names = TileNames(f);
    std::vector<TextureImage> images(names.size());
    double terrain = 0, textures = 0, models = 0;
    int32_t modelCount = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        InitTextureManager();
        std::fseek(f, terrainOffset, SEEK_SET);
        const int32_t loaded = LoadTerrain(f);
        const Clock::time_point terrainDone = Clock::now();
        int32_t placed = 0;
        for (size_t i = 0; i < names.size(); ++i)
            if (LoadTextureImage(&images[i], names[i].c_str(), 0))
                placed += DownloadTexture(static_cast<TextureRecord*>(const_cast<void*>(images[i].pixels)));
        for (int32_t t = 0; t < gTerrainTileCount; ++t)
            if (gTerrainTiles[t].pixels)
                placed +=
                    DownloadTexture(static_cast<TextureRecord*>(const_cast<void*>(gTerrainTiles[t].pixels)));
        const Clock::time_point texturesDone = Clock::now();
        modelCount = LoadModels();
        const Clock::time_point modelsDone = Clock::now();
        benchmark::DoNotOptimize(loaded + placed + modelCount);
        FreeTerrain();
        FreeTextureManager();
        if (!loaded) {
            state.SkipWithError("the sample terrain did not load");
            break;
        }
        const Clock::time_point end = Clock::now();
        terrain += Ms(terrainDone - start);
        textures += Ms(texturesDone - terrainDone) + Ms(end - modelsDone);
        models += Ms(modelsDone - texturesDone);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["terrain_ms"] = terrain / n;
    state.counters["textures_ms"] = textures / n;
    state.counters["models_ms"] = models / n;
    state.counters["textures"] = static_cast<double>(names.size());
    state.counters["models"] = modelCount;
    std::fclose(f);
    OpenResourcePackAt(nullptr);
    std::filesystem::current_path(keep);
}

} // namespace

BENCHMARK(TerrainAndTextureLoad)->Unit(benchmark::kMillisecond)->MinTime(MinSeconds(1.0));

BENCHMARK_MAIN();
