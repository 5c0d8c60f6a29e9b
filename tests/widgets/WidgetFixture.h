#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestPack.h"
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

// The game window of a screen, 640 x 480, with the display's palette, a dispatcher and the keyboard
// list; the platform is started already. The flag says whether the window's frame is headless.
inline void OpenScreenWindow(int32_t headless) {
    gAppWindow = new AppWindow(nullptr, 0, 640, 480, headless);
    gDisplayPalette = MakePaletteFromBitmap(gDirectDraw, nullptr);
    SetPrimaryPalette(gDisplayPalette);
    gDispatcher = new EventDispatcher;
    CreateKeyNavList();
    gButtonHeld = 0;
    gCapturedControl = nullptr;
}

inline void CloseScreenWindow() {
    DestroyKeyNavList();
    delete gDispatcher;
    gDispatcher = nullptr;
    delete gAppWindow;
    gAppWindow = nullptr;
}

// Runs a test in a fresh folder of its own, the pack it makes opened from there.
class InTempFolder {
public:
    explicit InTempFolder(const std::string& stem) : m_folder(stem), m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(m_folder.Path());
    }
    ~InTempFolder() {
        OpenResourcePackAt(nullptr);
        std::filesystem::current_path(m_old);
    }

private:
    TempFolder m_folder;
    std::filesystem::path m_old;
};

// A headless game window with its dispatcher and keyboard list, in a fresh folder, and the shell
// loop's routing of scripted input.
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::make_unique<InTempFolder>("widgets");
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, {}});
        h = plat::Headless();
        plat::Presenter::Install(plat::Presenter::MakeHeadless());
        OpenScreenWindow(1);
    }
    void TearDown() override {
        CloseScreenWindow();
        plat::Presenter::Install(nullptr);
        plat::StopPlatform();
        m_folder.reset();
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
    static void UsePack(const PackWriter& pack) { OpenPackIn(std::filesystem::current_path(), pack); }
    // The normal, roll-over and pressed pictures of the test buttons, each of one colour.
    static void AddButtonPictures(PackWriter& pack, int32_t width, int32_t height, uint8_t normal,
                                  uint8_t rollover, uint8_t pressed) {
        pack.Add("media\\dibs\\n.bmp", SolidBmp(width, height, normal));
        pack.Add("media\\dibs\\r.bmp", SolidBmp(width, height, rollover));
        pack.Add("media\\dibs\\p.bmp", SolidBmp(width, height, pressed));
    }

    plat::HeadlessHarness* h = nullptr;
    std::unique_ptr<InTempFolder> m_folder;
};
