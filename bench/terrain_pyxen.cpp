// The software ground. LandscapeFrame: the view of render.cpp's TerrainFrame (the sample ground from
// (65536, 1400, 65536), pitch 60, heading 200, view distance 20000) walked, meshed, composed and
// rasterized into a 640 x 480 frame; warm with the tile cache holding the view, cold with every
// cached texture to compose again. ComposeTileHighDithered: one level-0 tile (256 x 256) composed
// whole, dithered, in texels a second. TerrainInitFromPacks: the sample terrain section read with
// its three tile packs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "BuildDir.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "mission/GridFile.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/LandscapeMesh.h"
#include "render/LandscapeWalk.h"
#include "render/Rasterizer.h"
#include "render/Terrain.h"
#include "render/TerrainLoad.h"
#include "render/TerrainRenderBuffers.h"
#include "render/TerrainSettings.h"
#include "render/TerrainTiles.h"
#include "render/TileCache.h"
#include "render/TileComposer.h"
#include "render/ViewMatrix.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample terrain's grid and loose tiles in a folder of its own, where the first load
// writes the packs.
class SampleCopy {
public:
    SampleCopy() {
        const fs::path fixtures = BuildDir() / "fixtures";
        m_dir = fs::temp_directory_path() / "halvoren-bench-terrain-pyxen";
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
        fs::create_directories(m_dir / "grids");
        fs::create_directories(m_dir / "media" / "packs");
        if (!fs::exists(fixtures / "grids" / "sahara.grd") || !fs::exists(fixtures / "tiles1")) return;
        fs::copy_file(fixtures / "grids" / "sahara.grd", m_dir / "grids" / "sahara.grd");
        for (const char* folder : {"tiles1", "tiles2", "tiles3"})
            fs::copy(fixtures / folder, m_dir / folder, fs::copy_options::recursive);
        m_ok = true;
    }
    ~SampleCopy() {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    // Loads the section (writing the packs the first time); false when it does not.
    bool Load() const {
        std::FILE* f = std::fopen((m_dir / "grids" / "sahara.grd").c_str(), "rb");
        float version = 0;
        int32_t terrain = 0, slots = 0;
        if (!f || !ReadSlkHeader(f, &version, &terrain, &slots) || std::fseek(f, terrain, SEEK_SET) != 0) {
            if (f) std::fclose(f);
            return false;
        }
        const fs::path keep = fs::current_path();
        fs::current_path(m_dir);
        std::snprintf(gGridFileName, sizeof gGridFileName, "%s", "sahara.grd");
        const bool loaded = TerrainInit(f) == 1;
        std::fclose(f);
        fs::current_path(keep);
        return loaded;
    }
    bool Ok() const { return m_ok; }

private:
    fs::path m_dir;
    bool m_ok = false;
};

bool Prepare(benchmark::State& state, const SampleCopy& sample) {
    if (!sample.Ok()) {
        state.SkipWithError("no generated fixtures with loose tiles (datagen --profile fixtures)");
        return false;
    }
    gUseTilePacks = 1;
    gWriteTilePacks = 0;
    if (!sample.Load()) {
        state.SkipWithError("the sample terrain does not load");
        return false;
    }
    return true;
}

void TerrainInitFromPacks(benchmark::State& state) {
    SampleCopy sample;
    if (!Prepare(state, sample)) return; // the first load writes the packs
    // A run that wrote the packs goes on without them; the next run reads them, as here.
    gUseTilePacks = 1;
    gWriteTilePacks = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sample.Load());
    FreeTerrainInit();
}
BENCHMARK(TerrainInitFromPacks)->Unit(benchmark::kMillisecond);

void ComposeTileHighDitheredLevel0(benchmark::State& state) {
    SampleCopy sample;
    if (!Prepare(state, sample)) return;
    gTerrainDetail = 1;
    InitTerrainRenderBuffers();
    TileCacheNode* node = GetCachedTile(128, 128, 0);
    for (auto _ : state) {
        node->dirtyCells = kAllCellsDirty;
        benchmark::DoNotOptimize(ComposeTileHighDithered(node, kAllTileCells));
    }
    state.counters["texels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 256 * 256, benchmark::Counter::kIsRate);
    FreeTerrainRenderBuffers();
    FreeTerrainInit();
}
BENCHMARK(ComposeTileHighDitheredLevel0)->Unit(benchmark::kMicrosecond);

void LandscapeFrame(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    SampleCopy sample;
    if (!Prepare(state, sample)) return;
    InitAngleTables();
    gViewDistance = 20000;
    gHalfFieldOfView = 30.0f;
    gTerrainDetail = 1;
    InitTerrainRenderBuffers();
    TerrainTriGeneratorInit();
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    const float eye[3] = {65536, 1400, 65536};
    BuildViewPyramid(&gViewPyramid, eye, 0, 60, 200, static_cast<float>(gViewDistance));
    BuildViewMatrix(&gViewMatrix, eye, 0, 60, 200);
    SetViewAxisFlag(200);
    std::vector<uint8_t> frame(640 * 480);
    std::vector<uint16_t> depth(640 * 480);
    RasterTarget target;
    target.frame = frame.data();
    target.pitch = target.width = 640;
    target.height = 480;
    target.depth = depth.data();
    target.depthEntries = 640;
    int64_t polygons = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (TileCacheLevel& level : gTileCache)
                for (int32_t i = 0; i < level.capacity; ++i) level.nodes[i].dirtyCells = kAllCellsDirty;
            state.ResumeTiming();
        }
        std::fill(depth.begin(), depth.end(), 0xffff);
        PolygonRecord* list = BuildLandscape(gViewPyramid, gViewMatrix, 0);
        RasterizePolygonList(target, list);
        for (PolygonRecord* p = list; p; p = p->next) ++polygons;
    }
    state.counters["polygons"] =
        benchmark::Counter(static_cast<double>(polygons), benchmark::Counter::kAvgIterations);
    FreeTerrainTriGenerator();
    FreeTerrainRenderBuffers();
    FreeTerrainInit();
}
BENCHMARK(LandscapeFrame)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
