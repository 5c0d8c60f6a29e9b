#pragma once
// The game brought up over the generated fixtures on the headless backend, as the program does before
// a mission: platform, resource pack, display and game, the local side the first. Nothing starts when
// the fixtures lack the level the benchmark plays. The data is HALVOREN_FIXTURES's folder, else the
// build folder's `folderName` (datagen's fixtures profile writes "fixtures").
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BuildDir.h"
#include "app/StartUp.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ResourcePack.h"
#include "platform/Platform.h"
#include "platform/display2d/Display2D.h"
#include "platform/headless/HeadlessHarness.h"
#include "sides/Player.h"

struct HeadlessGame {
    plat::HeadlessHarness* h = nullptr;
    std::unique_ptr<plat::Display2D> display;
    bool ready = false;
    std::filesystem::path folder;

    explicit HeadlessGame(const char* level, const char* folderName = "fixtures") {
        const char* env = std::getenv("HALVOREN_FIXTURES");
        const std::filesystem::path folder = env ? std::filesystem::path(env) : BuildDir() / folderName;
        this->folder = folder;
        if (!std::filesystem::exists(folder / "grids" / level)) return;
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0x10000, true, folder.string()});
        h = plat::Headless();
        h->m_idleStepMs = 32;
        OpenResourcePackAt((folder / "halvoren.cln").c_str());
        display = plat::Display2D::Create();
        display->SetCooperativeLevel(plat::Display2D::kExclusive);
        SetDisplayObject(display.get());
        InitGame();
        gLocalPlayer = gPlayerTable[0];
        gAppActive = 1;
        ready = true;
    }
    // Taken down in the reverse order of its bring-up while everything it uses still stands. Left to
    // the end of the process, the display went with this object while the game still pointed at it,
    // and the platform's own objects (the network hub, the harness and its clock) went in whatever
    // order the linker gave the files they live in.
    ~HeadlessGame() {
        if (!ready) return;
        ShutdownGame();
        SetDisplayObject(nullptr);
        display.reset();
        OpenResourcePackAt(nullptr);
        plat::StopPlatform();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};
