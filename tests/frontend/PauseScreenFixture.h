#pragma once
// The pause screens' surroundings without a mission: the headless platform over the sample data, a
// window and a dispatcher, and no sides (whatever an earlier run of the whole game left behind), all
// put back as they were at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/ResourcePack.h"
#include "frontend/PauseScreens.h"
#include "platform/Platform.h"
#include "platform/present/Presenter.h"
#include "sides/HumanPlayer.h"
#include "world/MissionLink.h"
#include "world/PlayerBase.h"

class PauseScreenFixture : public ::testing::Test {
protected:
    // Starts over the sample data in `folder`, reading its resource pack `pack` when one is named.
    void StartScreens(const std::string& folder, const char* pack) {
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 0, true, folder});
        plat::Presenter::Install(plat::Presenter::MakeHeadless());
        m_pack = pack != nullptr;
        if (m_pack) OpenResourcePackAt((folder + "/" + pack).c_str());
        gAppWindow = new AppWindow(nullptr, 0, 640, 480, 1);
        gDispatcher = new EventDispatcher;
        m_started = true;
        m_keptHigh = gHighResolution;
        m_keptLocal = gLocalPlayer;
        std::copy(std::begin(gPlayerTable), std::end(gPlayerTable), m_keptSides);
        gLocalPlayer = nullptr;
        std::fill(std::begin(gPlayerTable), std::end(gPlayerTable), nullptr);
    }
    // The local player and one other in the game, the third slot empty: the allies screen shows the
    // other unallied, the messages screen with its messages on. TearDown takes them out again.
    void SeatTwoPlayers() {
        m_local = std::make_unique<HumanPlayer>(0);
        m_other = std::make_unique<HumanPlayer>(2);
        m_local->SetIdentity(1, "Tester", "Tester");
        m_other->SetIdentity(2, "Second", "Second");
        m_other->m_active = 1;
        gPlayerTable[0] = m_local.get();
        gPlayerTable[2] = m_other.get();
        gLocalPlayer = m_local.get();
    }
    void TearDown() override {
        if (!m_started) return;
        CloseAllPauseScreens();
        gHighResolution = m_keptHigh;
        gNetworkGame = 0;
        gLocalPlayer = m_keptLocal;
        std::copy(std::begin(m_keptSides), std::end(m_keptSides), gPlayerTable);
        m_local.reset();
        m_other.reset();
        delete gDispatcher;
        gDispatcher = nullptr;
        delete gAppWindow;
        gAppWindow = nullptr;
        if (m_pack) OpenResourcePackAt(nullptr);
        plat::Presenter::Install(nullptr);
        plat::StopPlatform();
    }
    bool m_started = false;
    bool m_pack = false;
    int32_t m_keptHigh = 1;
    Player* m_keptLocal = nullptr;
    Player* m_keptSides[kSideCount] = {};
    std::unique_ptr<HumanPlayer> m_local, m_other;
};
