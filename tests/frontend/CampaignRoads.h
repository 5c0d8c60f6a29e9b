#pragma once
// The whole program over a copy of the sample data of a test's own, for the campaign's roads: its
// saves touch nothing shared.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "CopyGameData.h"
#include "FrontEndFixture.h"
#include "frame/AppWindow.h"
#include "frame/EventDispatcher.h"
#include "frontend/Campaign.h"
#include "platform/Platform.h"

struct CampaignRoads : FrontEnd {
    // The sample data in a folder of this test's own, so that its saves touch nothing shared.
    bool UseFixtureCopy() {
        const char* folder = std::getenv("HALVOREN_FIXTURES");
        if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "fonts" / "campaign.cfg"))
            return false;
        CopyGameData(folder, root);
        std::filesystem::remove_all(root / "saves");
        std::filesystem::create_directories(root / "saves");
        fixtures = root.string();
        Restart();
        return true;
    }
    // Starts the platform again over the same folder for the next run.
    void Restart() {
        entered.clear();
        StartWith(fixtures);
        h->m_idleStepMs = 32;
        h->FocusAt(0, true);
        start = plat::NowMs();
        if (plat::HeadlessSound()) plat::HeadlessSound()->m_mixer.SetLogging(true);
        Watch();
    }
    void EndRun() {
        delete gShell;
        gShell = nullptr;
        delete gDispatcher;
        gDispatcher = nullptr;
        delete gAppWindow;
        gAppWindow = nullptr;
        CdAudioShutdown();
        plat::StopPlatform();
    }
    void TearDown() override {
        FreeCampaign();
        FrontEnd::TearDown();
    }
    bool Saw(int32_t state) const {
        const std::vector<int32_t> s = States();
        return std::find(s.begin(), s.end(), state) != s.end();
    }
};
