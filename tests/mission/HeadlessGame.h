#pragma once
// The game brought up on the headless backend, as the program does before a mission: over a folder
// of the test's own or over the generated sample data (HALVOREN_FIXTURES), and taken down again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "StateLeftBehind.h"
#include "app/StartUp.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ResourcePack.h"
#include "platform/Platform.h"
#include "platform/display2d/Display2D.h"
#include "platform/fs/GameFs.h"
#include "platform/headless/HeadlessHarness.h"
#include "sides/Player.h"
#include "world/ReciprocalTableB.h"

class HeadlessGameTest : public ::testing::Test {
protected:
    // Also callable from a test, to look at the process as the game leaves it.
    void TearDown() override {
        if (m_gameUp) ShutdownGame();
        m_gameUp = false;
        SetDisplayObject(nullptr);
        m_display.reset();
        FreeResourcePack();
        if (m_platformUp) plat::StopPlatform();
        m_platformUp = false;
        if (!m_scratch.empty()) std::filesystem::remove_all(m_scratch);
        m_scratch.clear();
        m_leftBehind.PutBack();
    }
    void StartPlatformAt(const std::filesystem::path& root) {
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0x10000, true, root.string()});
        m_platformUp = true;
        h = plat::Headless();
    }
    // False (and nothing started) without the generated sample data.
    bool StartOnSampleData() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "halvoren.cln")) return false;
        StartOn(folder);
        return true;
    }
    // The game brought up over a game folder that holds the sample data's resource pack.
    void StartOn(const std::filesystem::path& folder) {
        StartPlatformAt(folder);
        OpenResourcePackAt((std::filesystem::path(folder) / "halvoren.cln").c_str());
        m_display = plat::Display2D::Create();
        m_display->SetCooperativeLevel(plat::Display2D::kExclusive);
        SetDisplayObject(m_display.get());
        InitGame();
        InitReciprocalTableB(); // the program fills it before its shell starts
        m_gameUp = true;
        gLocalPlayer = gPlayerTable[0];
        gAppActive = 1;
        h->m_idleStepMs = 16; // a frame every 16 ms of the virtual clock
    }

    plat::HeadlessHarness* h = nullptr;
    std::unique_ptr<plat::Display2D> m_display;
    std::filesystem::path m_scratch; // removed at the end when set
    bool m_platformUp = false;
    bool m_gameUp = false;
    StateLeftBehind m_leftBehind;
};
