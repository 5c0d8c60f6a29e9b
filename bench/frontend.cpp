// The front end's frame costs on one core, over the sample data datagen writes into the build
// folder. VideoFrame: one 640 x 480 frame of the maker's logo video decoded and copied into a frame
// buffer (goal: 1.5 ms). MenuFrame: one frame of the main menu in which the pointer moves from one
// button onto another, so two buttons change their picture and the window redraws and shows them
// (goal: 1 ms). CustomizeSlideStep: one step of the customize panel's slide, the panel with its
// item list, tabs and buttons moved 18 pixels and its band and the gear drawn straight to the
// screen (goal: 1 ms). SystemViewFrame: one frame of the campaign map showing a system of four
// planets: they turn, the system view renders them into its picture and the window shows it (goal:
// 1 ms). ModelViewFrame: one frame of the technology screen's model view turning a model and drawing
// it (goal: 1 ms).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BuildDir.h"
#include "frame/AnimatedPicture.h"
#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/KeyNavList.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frame/ResourcePack.h"
#include "frontend/Campaign.h"
#include "frontend/CampaignConfig.h"
#include "frontend/CampaignFiles.h"
#include "frontend/CampaignMapScreen.h"
#include "frontend/CampaignMapWidgets.h"
#include "frontend/CustomizeItems.h"
#include "frontend/CustomizeScreen.h"
#include "frontend/MainMenus.h"
#include "frontend/ModelView.h"
#include "frontend/PanelSlide.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "frontend/SystemView.h"
#include "platform/Platform.h"
#include "platform/present/Presenter.h"
#include "platform/video/VideoFile.h"
#include "platform/window/Messages.h"
#include "render/AngleTables.h"
#include "render/MatrixStack.h"

// The renderer's pools (render/RenderPools.h, whose rectangle type is not the frame's).
int32_t InitRenderPools();
void FreeRenderPools();

namespace {

const std::string kFixtures = (BuildDir() / "fixtures").string();

void VideoFrame(benchmark::State& state) {
    const std::string path = kFixtures + "/cd/video/brastela.smk";
    plat::VideoFile video;
    if (!video.Open(path)) {
        state.SkipWithError("no sample video (run datagen --profile fixtures build/fixtures)");
        return;
    }
    std::vector<uint8_t> frame(640 * 480);
    for (auto _ : state) {
        if (!video.DecodeTo(frame.data(), 640, 640, 480, 0, 0) ||
            video.CurrentFrame() + 1 >= video.FrameCount()) {
            state.PauseTiming();
            video.Open(path);
            state.ResumeTiming();
            continue;
        }
        video.Next();
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(VideoFrame)->Unit(benchmark::kMillisecond);

void MenuFrame(benchmark::State& state) {
    if (!std::filesystem::exists(kFixtures + "/halvoren.cln")) {
        state.SkipWithError("no sample data (run datagen --profile fixtures build/fixtures)");
        return;
    }
    plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, false, kFixtures});
    plat::Presenter::Install(plat::Presenter::MakeHeadless());
    OpenResourcePackAt((kFixtures + "/halvoren.cln").c_str());
    gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
    gDispatcher = new EventDispatcher;
    CreateKeyNavList();
    LoadPalette("media\\palettes\\shellpal.bmp");
    BuildSharedControls();
    EnterMenu(kShellMainMenu, kShellMainMenu);
    gAppWindow->Redraw();
    const MenuButtonPlace first = MenuButtonAt(kShellMainMenu, 0), second = MenuButtonAt(kShellMainMenu, 1);
    bool onFirst = false;
    for (auto _ : state) {
        const MenuButtonPlace at = onFirst ? second : first;
        onFirst = !onFirst;
        gDispatcher->RouteMouse(plat::WM_MOUSEMOVE, at.x + 20, at.y + 20, 0);
        gDispatcher->Tick();
        gAppWindow->Redraw();
    }
    LeaveMenu(kShellMainMenu, kShellQuit);
    DestroySharedControls();
    DestroyKeyNavList();
    delete gDispatcher;
    gDispatcher = nullptr;
    delete gAppWindow;
    gAppWindow = nullptr;
    OpenResourcePackAt(nullptr);
    plat::Presenter::Install(nullptr);
    plat::StopPlatform();
}
BENCHMARK(MenuFrame)->Unit(benchmark::kMillisecond);

void CustomizeSlideStep(benchmark::State& state) {
    if (!std::filesystem::exists(kFixtures + "/halvoren.cln")) {
        state.SkipWithError("no sample data (run datagen --profile fixtures build/fixtures)");
        return;
    }
    plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, false, kFixtures});
    plat::Presenter::Install(plat::Presenter::MakeHeadless());
    OpenResourcePackAt((kFixtures + "/halvoren.cln").c_str());
    gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
    gDispatcher = new EventDispatcher;
    LoadPalette("media\\palettes\\shellpal.bmp");
    BuildSharedControls();
    EnterCustomize(kShellQuickStart);
    gAppWindow->RedrawAll();
    gPanelSliding = 1;
    AnimatedPicture* gear = SharedGear();
    for (auto _ : state) {
        Picture* panel = Shared().panel;
        int32_t x = panel->m_rect.left - kPanelStepPixels;
        if (x < 0) x = kPanelStartX; // round again from the right edge
        if (gear && gear->NextFrame() == -1) gear->SetFrame(0);
        MoveCustomizePanel(x, kPanelY, kPanelDepth);
        RedrawCustomizePanel();
    }
    gPanelSliding = 0;
    LeaveCustomize();
    DestroySharedControls();
    delete gDispatcher;
    gDispatcher = nullptr;
    delete gAppWindow;
    gAppWindow = nullptr;
    OpenResourcePackAt(nullptr);
    plat::Presenter::Install(nullptr);
    plat::StopPlatform();
}
BENCHMARK(CustomizeSlideStep)->Unit(benchmark::kMillisecond);

// The sample data copied into a folder of the benchmark's own, whose saves touch nothing shared.
struct CampaignFolder {
    std::filesystem::path root;
    bool ok = false;
    CampaignFolder() {
        root = std::filesystem::temp_directory_path() / ("bench-campaign-" + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::remove_all(root, error);
        std::filesystem::copy(kFixtures, root, std::filesystem::copy_options::recursive, error);
        std::filesystem::create_directories(root / "saves", error);
        ok = !error && std::filesystem::exists(root / "fonts" / "campaign.cfg");
        if (!ok) return;
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, false, root.string()});
        plat::Presenter::Install(plat::Presenter::MakeHeadless());
        OpenResourcePackAt((root / "halvoren.cln").c_str());
        gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
        gDispatcher = new EventDispatcher;
        LoadCampaignConfig(kCampaignLevelCount, kCampaignSystemCount);
        NewCampaign();
        ResetCampaignPlayerSetup();
        SaveCampaign(nullptr, 1);
    }
    ~CampaignFolder() {
        FreeCampaign();
        FreeCampaignConfig();
        if (ok) {
            delete gDispatcher;
            gDispatcher = nullptr;
            delete gAppWindow;
            gAppWindow = nullptr;
            OpenResourcePackAt(nullptr);
            plat::Presenter::Install(nullptr);
            plat::StopPlatform();
        }
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
};

void CampaignMapEnter(benchmark::State& state) {
    CampaignFolder folder;
    if (!folder.ok) {
        state.SkipWithError("no sample campaign (run datagen --profile fixtures build/fixtures)");
        return;
    }
    for (auto _ : state) {
        EnterCampaignMap(kShellDebriefing);
        state.PauseTiming();
        LeaveCampaignMap(kShellSinglePlayer);
        state.ResumeTiming();
    }
}
BENCHMARK(CampaignMapEnter)->Unit(benchmark::kMillisecond);

void CampaignSaveLoad(benchmark::State& state) {
    CampaignFolder folder;
    if (!folder.ok) {
        state.SkipWithError("no sample campaign (run datagen --profile fixtures build/fixtures)");
        return;
    }
    for (auto _ : state) {
        if (!SaveCampaign(nullptr, 1) || !LoadCampaign()) {
            state.SkipWithError("the campaign did not save and load");
            break;
        }
    }
}
BENCHMARK(CampaignSaveLoad)->Unit(benchmark::kMillisecond);

// What the game's start-up makes for the front end's 3D windows.
struct CanvasTables {
    CanvasTables() {
        InitAngleTables();
        InitRenderPools();
        InitMatrixStacks();
        CreateTransparentColorTable();
    }
    ~CanvasTables() { FreeRenderPools(); }
};

void SystemViewFrame(benchmark::State& state) {
    CampaignFolder folder;
    if (!folder.ok) {
        state.SkipWithError("no sample campaign (run datagen --profile fixtures build/fixtures)");
        return;
    }
    CanvasTables tables;
    int32_t four = -1;
    for (int32_t s = 0; s < gCampaign->systemCount; ++s)
        if (gCampaign->GetSystem(s)->planetCount == 5) four = s;
    if (four < 0) {
        state.SkipWithError("no system of four planets");
        return;
    }
    gCampaign->currentSystem = four;
    LoadPalette("media\\palettes\\camppal.bmp");
    CreateCampaignMapWidgets();
    gAppWindow->RedrawAll();
    for (auto _ : state) {
        gDispatcher->Tick();
        gAppWindow->Redraw();
    }
    DestroyCampaignMapWidgets();
}
BENCHMARK(SystemViewFrame)->Unit(benchmark::kMillisecond);

void ModelViewFrame(benchmark::State& state) {
    CampaignFolder folder;
    if (!folder.ok) {
        state.SkipWithError("no sample campaign (run datagen --profile fixtures build/fixtures)");
        return;
    }
    CanvasTables tables;
    ModelView* view = CreateModelView(226, 164);
    if (!view || !view->LoadModel("models\\pst1t.bdm")) {
        delete view;
        state.SkipWithError("no sample model");
        return;
    }
    view->MoveTo(48, 268, 3);
    view->Show();
    gAppWindow->RedrawAll();
    for (auto _ : state) {
        gDispatcher->Tick();
        gAppWindow->Redraw();
    }
    delete view;
}
BENCHMARK(ModelViewFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
