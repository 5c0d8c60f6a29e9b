/*
 * Builds and takes down the screen after a mission, keeping its controls in one record, gDebrief.
 * Entering loads the screen's palette and splits on the level's file name: a name containing
 * "Train" gets a text label, anything else gets statistics boxes, a toggle and perhaps a banner.
 * Both paths set a screen-wide click region and a key function that lead to the same state. The
 * toggle calls back into ShowDebriefBoxes, which deletes the boxes and makes them again for the
 * other view. Leaving deletes whatever was made, empties the record and loads the shell's palette.
 */
#include "frontend/DebriefingScreen.h"

#include <cstring>

#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frame/ScreenRegion.h"
#include "frame/TextLabel.h"
#include "frontend/Shell.h"
#include "frontend/StatPicture.h"
#include "sides/HumanPlayer.h"
#include "world/PlayerBase.h"

namespace {

constexpr int32_t kBand = 236, kMostStep = 75;
constexpr int32_t kBoxDepth = 1;
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kToggleX = 392, kToggleY = 60, kControlDepth = 10;
constexpr int32_t kBannerCentreX = 302, kBannerY = 134, kBannerKeyIndex = 254;
constexpr int32_t kEndTextX = 105, kEndTextY = 182, kEndTextDepth = 5;
constexpr int32_t kEndTextWidth = 430, kEndTextHeight = 220, kEndTextFont = 3;
constexpr int32_t kKillsView = 1;

// Controls that a path does not make stay null here, so LeaveDebriefing can delete the whole set
// without knowing which path was taken.
struct Debriefing {
    Picture* background = nullptr;
    ToggleButton* toggle = nullptr;
    ScreenRegion* region = nullptr;
    TextLabel* label = nullptr;
    Picture* banner = nullptr;
    StatPicture* boxes[kDebriefBoxSlots] = {};
};
Debriefing gDebrief;

Picture* ShownPicture(const char* name, int32_t x, int32_t y, int32_t depth) {
    auto* picture = new Picture(name);
    picture->MoveTo(x, y, depth);
    picture->Show();
    return picture;
}

// The state is taken by value for both the click and the key, so it has to be settled before this
// call.
void LeaveOnClickOrKey(int32_t state) {
    gDebrief.region = new ScreenRegion(kNoId, Shell::kReceiverId, Shell::kGoToState, state);
    gDebrief.region->SetRect(0, 0, kScreenWidth, kScreenHeight);
    gDebrief.region->Activate();
    if (gDispatcher) gDispatcher->SetKeyboardFunction(GoToStateOnKey, state);
}

// Each slot is nulled as its box goes: a rebuild may fill fewer slots than before, and DebriefBox
// must not hand out a deleted box.
void DeleteBoxes() {
    for (StatPicture*& box : gDebrief.boxes) {
        delete box;
        box = nullptr;
    }
}

Picture* OutcomeBanner() {
    const Player* first = gPlayerTable[0];
    const char* name = "media\\dibs\\debrief\\missionfail.bmp";
    // Success is tested before abort, so a player with both flags set counts as successful. With
    // no player in slot 0 the failure picture stands.
    if (first && first->m_stats.m_succeeded)
        name = "media\\dibs\\debrief\\missionaccom.bmp";
    else if (first && first->m_stats.m_aborted)
        name = "media\\dibs\\debrief\\missionabort.bmp";
    auto* banner = new Picture(name);
    banner->m_keyIndex = kBannerKeyIndex;
    banner->SetTransparency(kPictureKeyed);
    // The x is that of the banner's centre: a picture 200 wide goes to 302 - 100 = 202.
    banner->MoveTo(kBannerCentreX - banner->GetWidth() / 2, kBannerY, kControlDepth);
    banner->Show();
    return banner;
}

} // namespace

int32_t DebriefBoxStep(int32_t sides) {
    // Guards the division below. Three sides would get 236 / 3 = 78 and are held to 75; four get
    // 59 and five get 47.
    if (sides <= 0) return 0;
    const int32_t step = kBand / sides;
    return step < kMostStep ? step : kMostStep;
}

void ShowDebriefBoxes(int32_t mode) {
    gFullRedraw = 1;
    DeleteBoxes();
    if (mode != -1 && gShell) gShell->m_debriefingMode = gShell->m_statisticsPage = mode;
    int32_t present = 0;
    for (int32_t side = 0; side < kSideCount; ++side) present += IsSideFlagSet(side) ? 1 : 0;
    // The cap of five keeps the index into the six box slots in range.
    if (present > kDebriefBoxesMax) present = kDebriefBoxesMax;
    // With no side present there is nothing to show (and no band to share).
    const int32_t step = DebriefBoxStep(present);
    int32_t shown = 0;
    // Boxes are placed by how many are shown, not by side number, so absent sides leave no gap:
    // with only sides 0 and 3 present the step is 75 and the boxes stand at y 184 and 259.
    for (int32_t side = 0; side < kSideCount && shown < present; ++side) {
        if (!IsSideFlagSet(side)) continue;
        auto* box = new StatPicture(gPlayerTable[side]);
        box->SetImage("media\\dibs\\debrief\\boxes.bmp");
        box->MoveTo(kDebriefBoxX, kDebriefFirstBoxY + shown * step, kBoxDepth);
        box->SetTransparency(kPictureKeyed);
        box->Show();
        gDebrief.boxes[shown++] = box;
    }
}

int32_t OnDebriefKillsLosses(BitmapButton* button, int32_t, int32_t) {
    const auto* toggle = dynamic_cast<ToggleButton*>(button);
    // A toggle that is down gives view 0, losses; one that is up, or a button that is no toggle,
    // gives view 1, kills.
    ShowDebriefBoxes(1 - (toggle && toggle->m_down ? 1 : 0));
    return 1;
}

void EnterDebriefing() {
    if (gAppWindow) gAppWindow->ClearScreen();
    LoadPalette("media\\palettes\\debriefpal.bmp");
    for (StatPicture*& box : gDebrief.boxes) box = nullptr;
    if (std::strstr(gLevelFileName, "Train")) {
        gDebrief.background = ShownPicture("media\\dibs\\debrief\\debrief2.bmp", 0, 0, 0);
        gDebrief.label =
            new TextLabel(gEndText, 148, 156, 82, kEndTextFont, kEndTextWidth, kEndTextHeight, 0, 0, 0);
        gDebrief.label->MoveTo(kEndTextX, kEndTextY, kEndTextDepth);
        gDebrief.label->Show();
        LeaveOnClickOrKey(kShellTrainingMenu);
        return;
    }
    gDebrief.background = ShownPicture("media\\dibs\\debrief\\debrief.bmp", 0, 0, 0);
    ShowDebriefBoxes(kKillsView);
    // The campaign flag is used up here, and the return state changed before it is passed to the
    // click region and tested for the banner.
    if (gCampaignMission) {
        gDebriefingReturnState = kShellCampaignMap;
        gCampaignMission = 0;
    }
    LeaveOnClickOrKey(gDebriefingReturnState);
    gDebrief.toggle =
        new ToggleButton(kNoId, "media\\dibs\\debrief\\kills.bmp", "media\\dibs\\debrief\\kills.bmp",
                         "media\\dibs\\debrief\\losses.bmp", OnDebriefKillsLosses, 0, nullptr, 0, nullptr);
    gDebrief.toggle->MoveTo(kToggleX, kToggleY, kControlDepth);
    gDebrief.toggle->Show();
    gDebrief.toggle->Activate();
    const bool banner =
        gDebriefingReturnState == kShellCampaignMap || gDebriefingReturnState == kShellQuickStart;
    // OutcomeBanner reads the player in slot 0, so the banner is made only when side 0 is present.
    if (banner && IsSideFlagSet(0)) gDebrief.banner = OutcomeBanner();
}

void LeaveDebriefing() {
    if (gDispatcher) gDispatcher->ClearKeyboardFunction(0);
    delete gDebrief.toggle;
    delete gDebrief.background;
    delete gDebrief.region;
    delete gDebrief.label;
    delete gDebrief.banner;
    DeleteBoxes();
    // Clears the pointers just deleted; otherwise DebriefBanner would return a dead picture and
    // the next leave would delete it again.
    gDebrief = Debriefing{};
    if (gAppWindow) gAppWindow->ClearScreen();
    LoadPalette("media\\palettes\\shellpal.bmp");
}

StatPicture* DebriefBox(int32_t n) {
    return n >= 0 && n < kDebriefBoxSlots ? gDebrief.boxes[n] : nullptr;
}

Picture* DebriefBanner() {
    return gDebrief.banner;
}
