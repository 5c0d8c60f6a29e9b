#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../tools/datagen/PackWriter.h"
#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/InputRouting.h"
#include "frame/KeyNavList.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/present/Presenter.h"
#include "platform/window/Window.h"

// One step of scripted input: a mouse message at a point (the left button's key state follows the
// message), or a key code for the keyboard list.
struct MouseStep {
    uint32_t message;
    int32_t x, y;
};

// A headless game window with its dispatcher and keyboard list, in a fresh folder, and the shell
// loop's routing of scripted input.
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = std::filesystem::current_path();
        m_dir = std::filesystem::temp_directory_path() /
                ("widgets_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        std::filesystem::current_path(m_dir);
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, {}});
        h = plat::Headless();
        plat::Presenter::Install(plat::Presenter::MakeHeadless());
        gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
        gDisplayPalette = MakePaletteFromBitmap(gDirectDraw, nullptr);
        SetPrimaryPalette(gDisplayPalette);
        gDispatcher = new EventDispatcher;
        CreateKeyNavList();
        gButtonHeld = 0;
        gCapturedControl = nullptr;
    }
    void TearDown() override {
        DestroyKeyNavList();
        delete gDispatcher;
        gDispatcher = nullptr;
        delete gAppWindow;
        gAppWindow = nullptr;
        plat::Presenter::Install(nullptr);
        plat::StopPlatform();
        OpenResourcePackAt(nullptr);
        std::filesystem::current_path(m_old);
        std::filesystem::remove_all(m_dir);
    }

    // Feeds the steps through the headless window and routes them as the shell loop does, then
    // redraws the window once.
    void Play(const std::vector<MouseStep>& steps) {
        uint32_t at = 1;
        uintptr_t keys = 0;
        for (const MouseStep& s : steps) {
            if (s.message == plat::WM_LBUTTONDOWN) keys = plat::MK_LBUTTON;
            if (s.message == plat::WM_LBUTTONUP) keys = 0;
            h->MouseAt(at++, s.message, s.x, s.y, keys);
        }
        Pump();
    }
    void Pump() {
        plat::GameWindowQueue& window = plat::GameWindow();
        for (int guard = 0; guard < 10000 && (h->PendingEvents() || window.HasPosted()); ++guard) {
            plat::Msg m;
            while (window.Peek(m, true)) {
                RouteInputMessage(m);
                window.Translate(m);
                window.Dispatch(m);
            }
        }
        gDispatcher->Tick();
        gAppWindow->Redraw();
    }
    uint8_t Pixel(int32_t x, int32_t y) const { return gPrimarySurface->At(x, y); }

    // Writes the pack as "halvoren.cln" and opens it.
    static void UsePack(const PackWriter& pack) {
        ASSERT_TRUE(pack.Write("halvoren.cln"));
        OpenResourcePackAt("halvoren.cln");
    }

    plat::HeadlessHarness* h = nullptr;
    std::filesystem::path m_old, m_dir;
};

// An 8-bit BMP, rows bottom first, each pixel the index `pixel(x, y)` gives.
template <class F> std::vector<uint8_t> PatternBmp(int32_t width, int32_t height, F pixel) {
    const int32_t pitch = (width + 3) & ~3;
    std::vector<uint8_t> b(1078 + static_cast<size_t>(pitch) * height, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 1078);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 8;
    put32(46, 256);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            b[1078 + static_cast<size_t>(height - 1 - y) * pitch + x] = static_cast<uint8_t>(pixel(x, y));
    return b;
}

inline std::vector<uint8_t> SolidBmp(int32_t width, int32_t height, uint8_t index) {
    return PatternBmp(width, height, [=](int32_t, int32_t) { return index; });
}
