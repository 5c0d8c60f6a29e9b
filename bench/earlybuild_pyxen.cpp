// The earlier build's own drawing and log on one core: a whole-frame fill (640 x 480), a stretch blit
// of a 320 x 240 picture over the whole frame, one debug line into the open error log, and the sky's
// 36 quads from sky space to the screen. The targets: 8 us, 0.2 ms, 6 us and 6 us.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tools/datagen/PackWriter.h"
#include "BriefRun.h"
#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/ErrorLog.h"
#include "frame/ResourcePack.h"
#include "frame/ScreenPrimitives.h"
#include "frame/SineTable.h"
#include "platform/fs/GameFs.h"
#include "render/FrameRender.h"
#include "render/PolySky.h"
#include "render/RenderPools.h"
#include "render/ViewPose.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFrameWidth = 640, kFrameHeight = 480;

// A locked 640 x 480 frame of its own with the full clip, for as long as it lives.
class BenchFrame {
public:
    BenchFrame() : m_pixels(kFrameWidth * kFrameHeight) {
        gSurfaceDesc.m_surface = m_pixels.data();
        gSurfaceDesc.m_pitch = kFrameWidth;
        gSurfaceDesc.m_width = kFrameWidth;
        gSurfaceDesc.m_height = kFrameHeight;
        gClipLeft = gClipTop = 0;
        gClipRight = kFrameWidth;
        gClipBottom = kFrameHeight;
    }
    ~BenchFrame() { gSurfaceDesc = SurfaceDesc{}; }

private:
    std::vector<uint8_t> m_pixels;
};

// A folder under the temporary one, removed with what it holds.
class BenchFolder {
public:
    BenchFolder() : m_path(fs::temp_directory_path() / ("earlybuild-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(m_path);
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

void FillScreenRectFull(benchmark::State& state) {
    const BenchFrame frame;
    uint8_t colour = 0;
    for (auto _ : state) {
        FillScreenRect(0, 0, kFrameWidth - 1, kFrameHeight - 1, ++colour);
        benchmark::ClobberMemory();
    }
}

void StretchBlitFull(benchmark::State& state) {
    const BenchFrame frame;
    constexpr int32_t kWidth = 320, kHeight = 240;
    std::vector<uint8_t> pixels(kWidth * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / kWidth);
    const BitmapInfo picture{kWidth, kHeight, kWidth, pixels.data()};
    for (auto _ : state) {
        StretchBlitClipped(0, 0, kFrameWidth - 1, kFrameHeight - 1, picture);
        benchmark::ClobberMemory();
    }
}

void DebugPrintLine(benchmark::State& state) {
    const BenchFolder folder;
    const std::string log = (folder.Path() / "ERRORFILE.TXT").string();
    if (!OpenErrorLog(log.c_str())) {
        state.SkipWithError("the error log does not open");
        return;
    }
    int32_t line = 0;
    for (auto _ : state) {
        ++line;
        DebugPrint("Player %d set time to die to %d\n", line & 3, line);
    }
    CloseErrorLog();
}

struct BenchView : ViewPose {};

// The sky of all three pictures, the view looking level and a little turned.
void SkyGeometry(benchmark::State& state) {
    const BenchFolder folder;
    PackWriter pack;
    std::vector<uint8_t> clouds(64 * 64, 220), band(256 * 32, 215);
    pack.Add("grids\\skies\\tempsky.bmp", EncodeBmp8(64, 64, clouds.data(), nullptr));
    pack.Add("grids\\skies\\tempsky2.bmp", EncodeBmp8(64, 64, clouds.data(), nullptr));
    pack.Add("grids\\skies\\tempskyt.bmp", EncodeBmp8(256, 32, band.data(), nullptr));
    const std::string packPath = (folder.Path() / "sky.cln").string();
    if (!pack.Write(packPath)) {
        state.SkipWithError("the sky's pack is not written");
        return;
    }
    OpenResourcePackAt(packPath.c_str());
    // This build reads every file loose from the game's folder.
    if (!pack.WriteLoose(folder.Path())) {
        state.SkipWithError("the sky's pictures are not written");
        return;
    }
    const std::string savedRoot = plat::Fs().Root();
    plat::Fs().SetRoot(folder.Path().string());
    InitSineTable();
    BenchView view;
    view.m_yaw = 300;
    view.m_eye[0] = 70000.0f, view.m_eye[2] = 90000.0f;
    gCurrentView = &view;
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    if (InitRenderPools() != 1 || !SkyInit("tempsky", 1.0f) || SkyPolygonCount() != kSkyQuadCount) {
        state.SkipWithError("the sky is not made");
    } else {
        for (auto _ : state) {
            ResetRenderPools();
            gFramePolygonList = nullptr;
            SkyDraw();
            benchmark::DoNotOptimize(gFramePolygonList);
        }
    }
    SkyFree();
    FreeRenderPools();
    gFramePolygonList = nullptr;
    gCurrentView = nullptr;
    OpenResourcePackAt(nullptr);
    plat::Fs().SetRoot(savedRoot);
}

} // namespace

BENCHMARK(FillScreenRectFull)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds(0.5));
BENCHMARK(StretchBlitFull)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds(0.5));
BENCHMARK(DebugPrintLine)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds(0.5));
BENCHMARK(SkyGeometry)->Unit(benchmark::kMicrosecond)->MinTime(MinSeconds(0.5));

BENCHMARK_MAIN();
