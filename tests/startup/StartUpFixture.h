#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "StateLeftBehind.h"
#include "app/ShellLoop.h"
#include "app/StartUp.h"
#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/HiddenScreen.h"
#include "frame/KeyNavList.h"
#include "frame/NumberTable.h"
#include "frame/Palettes.h"
#include "frame/ResourcePack.h"
#include "frame/ScreenFont.h"
#include "frame/Settings.h"
#include "frontend/Shell.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessHarness.h"
#include "platform/process/Process.h"
#include "platform/process/SystemInfo.h"
#include "platform/window/Window.h"
#include "tank/HudMessages.h"
#include "tank/IForceKit.h"
#include "world/MissionLink.h"

// The flag as the program starts with it, read before any test changes it.
inline const int32_t kCursorShownAtStart = gCursorShown;

// A headless platform over a fresh game folder, with the process-wide state of the start-up put back.
struct StartUpFixture : ::testing::Test {
    std::filesystem::path root;
    plat::HeadlessHarness* h = nullptr;
    StateLeftBehind leftBehind;

    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("startup_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        StartWith(root.string());
    }
    void StartWith(const std::string& gameRoot) {
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0x10000, true, gameRoot});
        h = plat::Headless();
        plat::SetSystemInfo(plat::SystemInfo{64u << 20, true});
        gQuitRequested = 0;
        gAppActive = 0;
        gGamePhase = 0;
        gNetworkGame = 0;
        gLayoutResetting = 0;
        gStartedWithLevel = 0;
        gLevelFileName[0] = 0;
        gPlayerName[0] = 0;
        gCursorShown = kCursorShownAtStart;
        gButtonHeld = 0;
    }
    void TearDown() override {
        // A run ended by Terminate leaves the shell's objects behind, as a real exit would.
        delete gShell;
        gShell = nullptr;
        delete gDispatcher;
        gDispatcher = nullptr;
        delete gAppWindow;
        gAppWindow = nullptr;
        leftBehind.PutBack();
        plat::ClearSystemInfo();
        plat::StopPlatform();
        std::filesystem::remove_all(root);
    }

    // Runs the whole program's start-up with these arguments after the program path.
    int32_t Run(std::vector<std::string> args) {
        std::vector<std::string> all{"/opt/game/Halvoren"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        return GameWinMain(static_cast<int>(all.size()), argv.data());
    }
    // Ends the shell loop at its first pass, after `probe` has looked at the running state.
    void QuitAtStart(std::function<void()> probe = {}) {
        h->At(0, [probe] {
            if (probe) probe();
            plat::GameWindow().PostQuit(0);
        });
    }
    bool SawDebugText(const std::string& text) const {
        for (const std::string& t : h->m_debugTexts)
            if (t == text) return true;
        return false;
    }
};
