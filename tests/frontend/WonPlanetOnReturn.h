#pragma once
// The campaign map after a won mission: the planet won, its panel as the map shows it on the way back
// and as it shows it when the planet is chosen again.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BackFrame.h"
#include "CampaignRoad.h"
#include "CampaignRoads.h"
#include "app/StartUp.h"
#include "frame/Display.h"
#include "frame/Matrix34.h"
#include "frame/Palettes.h"
#include "frontend/CanvasScene.h"
#include "frontend/FrontEndRoutines.h"
#include "frontend/SystemView.h"
#include "net/SessionLayer.h"
#include "platform/display2d/Surface8.h"
#include "render/ModelArt.h"
#include "sides/HumanPlayer.h"

// With HALVOREN_RENDER_DUMP naming a folder, a shown frame goes there as <name>.ppm.
inline void DumpShown(const std::vector<uint8_t>& frame, const std::string& name) {
    const char* folder = std::getenv("HALVOREN_RENDER_DUMP");
    if (!folder || !*folder || frame.empty() || !gDisplayPalette) return;
    PaletteEntry colours[kPaletteColours];
    gDisplayPalette->Get(0, kPaletteColours, colours);
    std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n640 480\n255\n";
    for (uint8_t p : frame) out << colours[p].red << colours[p].green << colours[p].blue;
}

// A click, `after` ms from now, on the centre of a planet of the current system as the system view
// last drew it.
inline void ClickPlanet(plat::HeadlessHarness* h, uint32_t after, int32_t planet) {
    const Planet* p = gCampaign->GetPlanet(gCampaign->currentSystem, planet);
    ASSERT_TRUE(p && p->model);
    gSystemView->m_camera.Rebuild();
    BeginCanvasScene(kSystemViewWidth, kSystemViewHeight);
    const Matrix34& m = p->model->m_modelMatrix;
    const float centre[3] = {m.m[0][3], m.m[1][3], m.m[2][3]};
    float at[3];
    ASSERT_TRUE(ProjectCanvasPoint(centre, at));
    const int32_t x = kSystemViewX + static_cast<int32_t>(at[0]);
    const int32_t y = kSystemViewY + static_cast<int32_t>(at[1]);
    h->MouseAt(after, plat::WM_MOUSEMOVE, x, y);
    h->MouseAt(after + 40, plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
    h->MouseAt(after + 80, plat::WM_LBUTTONUP, x, y);
}

struct WonPlanetFrames {
    int32_t won = -1;
    std::vector<uint8_t> onReturn, chosenAgain;
    int32_t differ = -1; // pixels of the mission panel that differ between the two
};

// On the campaign's command-line road (its universe drawn from a fixed seed): the first planet
// launched, its mission ended won by the player's side as a script ends it, the briefing and the
// debriefing clicked past where the program shows them; back on the map, the frame shown once the map
// has settled, and again after another planet and then the won one are chosen.
inline WonPlanetFrames WonPlanetOnReturn(CampaignRoads& road, const std::string& dumpName) {
    constexpr int32_t kPanelLeft = 24, kPanelTop = 28, kPanelRight = 250, kPanelBottom = 174;
    constexpr int32_t kLaunchX = 260 + 20, kLaunchY = 123 + 10, kMiddleX = 320, kMiddleY = 240;
    constexpr int32_t kEndDelayTicks = 64;
    constexpr uint32_t kRoadLimitMs = 60000;
    WonPlanetFrames out;
    bool briefed = false, ended = false, debriefed = false;
    gStartSeedFixed = true;
    gStartSeed = campaignroad::kSeed;
    road.ClickAt(2000, kLaunchX, kLaunchY);
    std::function<void()> follow = [&] {
        const int32_t state = GetShellState();
        if (state == kShellBriefing && !briefed) {
            briefed = true;
            road.ClickAt(300, kMiddleX, kMiddleY);
        }
        if (gGamePhase == kPhaseMission && LocalHumanSide() && !ended) {
            ended = true;
            LocalHumanSide()->EndMission(1, "won", kEndDelayTicks, 0);
        }
        if (state == kShellDebriefing && !debriefed) {
            debriefed = true;
            road.ClickAt(1000, kMiddleX, kMiddleY);
        }
        if (!debriefed || state != kShellCampaignMap || !gCampaign) {
            road.h->At(32, follow);
            return;
        }
        const int32_t planet = gCampaign->currentPlanet;
        out.won = gCampaign->GetPlanet(gCampaign->currentSystem, planet)->won;
        road.h->At(1000, [&] {
            out.onReturn = ShownFrame();
            DumpShown(out.onReturn, dumpName + "-on-return");
        });
        road.h->At(1100, [&road, planet] { ClickPlanet(road.h, 0, planet == 1 ? 2 : 1); });
        road.h->At(1600, [&road, planet] { ClickPlanet(road.h, 0, planet); });
        road.h->At(2100, [&] {
            out.chosenAgain = ShownFrame();
            DumpShown(out.chosenAgain, dumpName + "-chosen-again");
            plat::GameWindow().PostQuit(0);
        });
    };
    road.h->At(2100, follow);
    road.h->At(kRoadLimitMs, [] { plat::GameWindow().PostQuit(0); });
    road.Run({"gotocampaign.lfl"});
    road.EndRun();
    gStartSeedFixed = false;
    if (out.onReturn.empty() || out.chosenAgain.empty()) return out;
    out.differ = 0;
    for (int32_t y = kPanelTop; y < kPanelBottom; ++y)
        for (int32_t x = kPanelLeft; x < kPanelRight; ++x)
            out.differ += out.onReturn[y * 640 + x] != out.chosenAgain[y * 640 + x];
    return out;
}
