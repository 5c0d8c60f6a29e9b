#pragma once
// The generated sample level's terrain loaded into the game's grid, as the mission start loads it,
// for the benchmarks that work on real ground.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "BuildDir.h"
#include "mission/GridFile.h"
#include "render/TerrainLoad.h"
#include "render/TextureLoad.h"

// False, with the benchmark skipped and the reason given, when the fixtures are missing or the
// terrain does not load (what the load made is freed again). The caller frees the terrain and the
// texture manager after a load.
inline bool LoadSampleTerrain(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path fixtures = BuildDir() / "fixtures";
    std::FILE* f = std::fopen((fixtures / "grids" / "sahara.grd").c_str(), "rb");
    float version = 0;
    int32_t terrain = 0, slots = 0;
    if (!f || !ReadSlkHeader(f, &version, &terrain, &slots) || std::fseek(f, terrain, SEEK_SET) != 0) {
        if (f) std::fclose(f);
        state.SkipWithError("no generated fixtures (datagen --profile fixtures)");
        return false;
    }
    const fs::path keep = fs::current_path();
    fs::current_path(fixtures);
    std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "sahara.grd");
    InitTextureManager();
    const bool loaded = LoadTerrain(f) == 1;
    std::fclose(f);
    fs::current_path(keep);
    if (!loaded) {
        state.SkipWithError("the sample terrain does not load");
        FreeTerrain();
        FreeTextureManager();
    }
    return loaded;
}
