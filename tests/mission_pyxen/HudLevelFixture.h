#pragma once
// The earlier build's mission on the HUD test level, its software frame the display's back buffer.
#include "frame/Display.h"
#include "frame/TextCopy.h"
#include "mission/HeadlessGame.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "sides/HumanPlayer.h"
#include "tank/HudMode.h"

class PyxenHudLevelTest : public HeadlessGameTest {
protected:
    bool StartOnHudLevel() {
        if (!StartOnSampleData()) return false;
        // The software frame is the display's back buffer, as the shell's screen mode leaves it.
        if (!m_display->SetMode(640, 480, 8) || !m_display->CreateFlipChain(1)) return false;
        PublishSurfaces(m_display->Primary(), m_display->Back(), 1);
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
        ClearLflOverrides();
        CopyTextInto(gLevelName, "hudtest.lfl");
        h->m_idleStepMs = 32;
        return true;
    }
    void TearDown() override {
        gHudMode = 3;
        PublishSurfaces(nullptr, nullptr, 1);
        HeadlessGameTest::TearDown();
    }
};
