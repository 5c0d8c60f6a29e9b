/*
 * Runs the window in which the campaign map sells a probe or a spy for the current planet and
 * shows what it found. Opening sets the mode, then builds and shows the window under a dispatcher
 * of its own, with the previous one kept aside. A purchase takes the credits, marks the planet and
 * adds a tick function that flashes a picture until the result is due; a planet already paid for
 * goes straight to its result. Closing is refused while a result is pending, and otherwise frees
 * the widgets and puts the kept dispatcher back. The purchase itself is recorded in the planet, so
 * it outlives the window.
 */
#include "frontend/ProbeSpy.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/Picture.h"
#include "frame/TextLabel.h"
#include "frontend/Campaign.h"
#include "frontend/CampaignForms.h"
#include "frontend/CampaignMapScreen.h"
#include "frontend/MissionPanel.h"
#include "frontend/PauseScreens.h"
#include "frontend/SharedControls.h"
#include "mission/LevelFile.h"
#include "platform/clock/Clock.h"
#include "platform/process/CrtRandom.h"
#include "render/ModelBitmapCache.h"

int32_t gBuyMode = kBuyNone;
int32_t gBuyBusy = 0;

namespace {

constexpr int32_t kWindowCentreX = 320, kWindowCentreY = 275;
constexpr int32_t kWindowDepth = 100, kPartDepth = 101, kReportDepth = 2001;
constexpr int32_t kTextDx = 26, kTextDy = 30, kTextWidth = 340, kTextHeight = 158;
constexpr int32_t kActionDx = 25, kReturnDx = 197, kButtonsDy = 193, kFlashDx = 25, kFlashDy = 70;
constexpr int32_t kReportTitleDx = 194, kReportTitleDy = 28, kReportDx = 61, kReportDy = 70;
constexpr int32_t kReportWidth = 272, kReportHeight = 120;
constexpr int32_t kOfferFont = 4, kReportFont = 1, kReportTitleFont = 5;
constexpr int32_t kGreenRed = 0, kGreenGreen = 255, kGreenBlue = 0;
constexpr int32_t kThousand = 1000;
// A report is lost when a random number leaves remainder 10 on division by 40.
constexpr int32_t kDestroyedOneIn = 40, kDestroyedDraw = 10;
const char kFolder[] = "media\\dibs\\campaign\\";

// What the open window owns. The kept dispatcher doubles as the open mark: Build, Destroy and
// OpenWindow test it, so a dispatcher must exist when the window is built.
struct Window {
    EventDispatcher* kept = nullptr;
    Picture* frame = nullptr;
    Picture* text = nullptr;
    BitmapButton* action = nullptr;
    BitmapButton* back = nullptr;
    Picture* flash = nullptr;
    TextLabel* reportTitle = nullptr;
    TextLabel* report = nullptr;
    std::string shownText;
    int32_t left = 0, top = 0;
    bool flashOn = false;
    uint32_t lastToggle = 0, dueAt = 0;
};
Window gWindow;

// A key of the level file and the format for its line, which must take exactly one integer.
struct ProbeLine {
    const char* key;
    const char* line;
};
constexpr ProbeLine kProbeLines[] = {
    {"IMP_SOLDIER_TL", "Imperium has level %d soldiers\n"},
    {"IMP_TANK_TL", "Imperium has level %d tanks\n"},
    {"IMP_AAV_TL", "Imperium has level %d AAVS\n"},
    {"IMP_BOMBER_TL", "Imperium has level %d bombers\n"},
    {"RBL_SOLDIER_TL", "Native has level %d soldiers\n"},
    {"RBL_TANK_TL", "Native has level %d tanks\n"},
    {"RBL_AAV_TL", "Native has level %d AAVS\n"},
    {"RBL_BOMBER_TL", "Native has level %d bombers\n"},
};

void PlaySound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

Planet* CurrentPlanet() {
    // Looked up afresh on each use, and null without a campaign, so callers check it before
    // reading prices or marks.
    return gCampaign ? gCampaign->GetPlanet(gCampaign->currentSystem, gCampaign->currentPlanet) : nullptr;
}

bool Bought(const Planet& planet) {
    // Any mode other than the probe's is answered from the spy's mark.
    return gBuyMode == kBuyProbe ? planet.probeActive != 0 : planet.spy.sent != 0;
}

std::string Path(const char* name) {
    return std::string(kFolder) + name;
}

// Clears the text picture and writes a text into it.
void WriteText(const char* text, int32_t font) {
    Picture* picture = gWindow.text;
    if (!picture) return;
    if (picture->m_surface) picture->m_surface->Fill(nullptr, 0);
    picture->DrawText(text, kGreenRed, kGreenGreen, kGreenBlue, font, 0, 0, 0);
    picture->Invalidate();
    // The picture holds just pixels, so the words are kept here for BuyWindowView.
    gWindow.shownText = text;
}

BitmapButton* Button(const char* stem, ButtonCallback action, int32_t dx, int32_t clickSound) {
    BitmapButton* button = MakeStemButton(kNoId, Path(stem).c_str(), kSoundRollover, clickSound);
    button->SetCallbacks(action, 0, nullptr, 0, nullptr);
    // Uses the window's corner, which Build must have worked out before it makes a button.
    button->MoveTo(gWindow.left + dx, gWindow.top + kButtonsDy, kPartDepth);
    return button;
}

void MakeTextPicture() {
    gWindow.text = new Picture(kTextWidth, kTextHeight, 1);
    gWindow.text->SetTransparency(kPictureKeyed);
    gWindow.text->MoveTo(gWindow.left + kTextDx, gWindow.top + kTextDy, kPartDepth);
}

void ShowProbeReport(const Planet& planet) {
    char text[512];
    // The report is not stored: it is read from the level file and takes its random draw each time
    // the result is shown, so reopening the window can give a different answer.
    ProbeReport(planet.levelFile, text, sizeof text);
    // Labels from an earlier showing are freed before their pointers are replaced.
    delete gWindow.reportTitle;
    delete gWindow.report;
    gWindow.reportTitle =
        new TextLabel(ProbeTitle(), kGreenRed, kGreenGreen, kGreenBlue, kReportTitleFont, -1, 0, 0, 0, 0);
    // The title is centred on a fixed point by its measured width: 100 pixels wide, it starts 144
    // from the window's left edge.
    const int32_t width = gWindow.reportTitle->m_rect.right - gWindow.reportTitle->m_rect.left;
    gWindow.reportTitle->MoveTo(gWindow.left + kReportTitleDx - width / 2, gWindow.top + kReportTitleDy,
                                kReportDepth);
    gWindow.report = new TextLabel(text, kGreenRed, kGreenGreen, kGreenBlue, kReportFont, kReportWidth,
                                   kReportHeight, 0, 0, 0);
    gWindow.report->MoveTo(gWindow.left + kReportDx, gWindow.top + kReportDy, kReportDepth);
    gWindow.reportTitle->Show();
    gWindow.report->Show();
}

void ShowResult() {
    const Planet* planet = CurrentPlanet();
    if (!planet) return;
    if (gBuyMode == kBuyProbe) {
        ShowProbeReport(*planet);
        return;
    }
    // The 16 spare bytes cover the ten fixed characters of the format and the closing zero.
    char text[kSpyTextBytes + kPlanetTextBytes + 16];
    std::snprintf(text, sizeof text, "\nSPY:\n\n\"%s\"\n%s", planet->name, planet->spy.text);
    WriteText(text, kReportFont);
    // The purchase hid this picture, so it has to be shown again with the new text.
    if (gWindow.text) gWindow.text->Show();
}

int32_t FlashUntilResult(ScreenObject*, int32_t, int32_t) {
    const uint32_t now = plat::NowMs();
    // The signed difference stays right when the millisecond clock wraps: at 0xFFFFFF00 with the
    // result due at 0x00000100 it is -512, so the wait goes on.
    if (static_cast<int32_t>(now - gWindow.dueAt) >= 0) {
        if (gWindow.flash && gWindow.flashOn) gWindow.flash->Hide();
        gWindow.flashOn = false;
        // Removed before the result is shown, so the result appears once for each purchase.
        if (gDispatcher) gDispatcher->RemoveTickFunction(FlashUntilResult);
        ShowResult();
        gBuyBusy = 0;
        return 1;
    }
    // The picture changes state at most once in 70 ms, however often the dispatcher ticks.
    if (now - gWindow.lastToggle < kBuyFlashStepMs) return 1;
    gWindow.lastToggle = now;
    gWindow.flashOn = !gWindow.flashOn;
    if (gWindow.flash) gWindow.flashOn ? gWindow.flash->Show() : gWindow.flash->Hide();
    return 1;
}

int32_t OpenWindow(int32_t mode, bool available) {
    if (gWindow.kept || !available) {
        PlaySound(kSoundShellCancel);
        return 1;
    }
    PlaySound(kSoundClick);
    // Set before the build step, which reads the mode to choose texts, prices and pictures.
    gBuyMode = mode;
    BuyWindow(0);
    BuyWindow(1);
    return 1;
}

void Build() {
    Planet* planet = CurrentPlanet();
    ResetModelBitmapCache();
    gWindow.kept = gDispatcher;
    // From here until Destroy the global dispatcher is the window's own, so the tick function
    // added by a purchase runs there.
    gDispatcher = new EventDispatcher;
    gWindow.frame = new Picture(Path("buywindow.bmp").c_str());
    // Centred on a fixed point of the screen: a frame 400 wide gets its left edge at 120.
    gWindow.left = kWindowCentreX - gWindow.frame->GetWidth() / 2;
    gWindow.top = kWindowCentreY - gWindow.frame->GetHeight() / 2;
    gWindow.frame->MoveTo(gWindow.left, gWindow.top, kWindowDepth);
    const bool probe = gBuyMode == kBuyProbe;
    const char* stem = probe ? "probe" : "spy";
    // Already paid for: no offer and no flashing picture are made, and Show leaves the action
    // button inactive. A probe's result uses labels, so the text picture is made for a spy alone.
    if (planet && Bought(*planet)) {
        gWindow.action = Button(stem, BuyProbeOrSpy, kActionDx, kNoControlSound);
        gWindow.back = Button("return", CloseBuyWindow, kReturnDx, kSoundShellCancel);
        if (!probe) MakeTextPicture();
        ShowResult();
        return;
    }
    MakeTextPicture();
    const int32_t cost = planet ? (probe ? planet->probeCost : planet->spy.cost) : 0;
    const char* title = probe ? ProbeTitle() : "SPY";
    const char* name = planet ? planet->name : "";
    char text[kPlanetTextBytes + 64];
    // The remainder is padded to three digits: 2041 reads 2,041, while 941 takes the plain form
    // below.
    if (cost > kThousand - 1)
        std::snprintf(text, sizeof text, "\n%s\n\n\"%s\"\n\nCOST = %d,%03d", title, name, cost / kThousand,
                      cost % kThousand);
    else
        std::snprintf(text, sizeof text, "\n%s\n\n\"%s\"\n\nCOST = %d", title, name, cost);
    WriteText(text, kOfferFont);
    gWindow.action = Button(stem, BuyProbeOrSpy, kActionDx, kNoControlSound);
    gWindow.back = Button("return", CloseBuyWindow, kReturnDx, kSoundShellCancel);
    // Made but left hidden; Show passes it over and FlashUntilResult brings it up after a
    // purchase.
    gWindow.flash = new Picture(Path(probe ? "activateflashingon.bmp" : "sendflashingon.bmp").c_str());
    gWindow.flash->MoveTo(gWindow.left + kFlashDx, gWindow.top + kFlashDy, kPartDepth);
}

void Show() {
    const Planet* planet = CurrentPlanet();
    for (Picture* part : {gWindow.frame, gWindow.text})
        if (part) part->Show();
    for (BitmapButton* button : {gWindow.action, gWindow.back})
        if (button) button->Show();
    if (gWindow.action && planet && !Bought(*planet)) gWindow.action->Activate();
    if (gWindow.back) gWindow.back->Activate();
    gFullRedraw = 1;
}

template <class T> void Delete(T*& element) {
    delete element;
    element = nullptr;
}

void Destroy() {
    // Without an open window there is nothing to free, so a repeated destroy step does nothing.
    if (!gWindow.kept) return;
    // Taken off before the pictures go, since the tick function shows and hides them.
    if (gDispatcher) gDispatcher->RemoveTickFunction(FlashUntilResult);
    FreeModelBitmapCache();
    Delete(gWindow.reportTitle);
    Delete(gWindow.report);
    Delete(gWindow.flash);
    Delete(gWindow.back);
    Delete(gWindow.action);
    Delete(gWindow.text);
    Delete(gWindow.frame);
    gBuyMode = kBuyNone;
    gBuyBusy = 0;
    // The return button this release reaches belongs to the window: its dispatcher goes only after
    // the kept one is back.
    EventDispatcher* own = gDispatcher;
    gDispatcher = gWindow.kept;
    // Clears the open mark and the stale pointers, so the next build step starts afresh.
    gWindow = Window{};
    delete own;
    gFullRedraw = 1;
}

} // namespace

void BuyWindow(int32_t step) {
    switch (step) {
    case 0:
        if (!gWindow.kept) Build();
        break;
    case 1:
        Show();
        break;
    case 2:
        for (BitmapButton* button : {gWindow.action, gWindow.back})
            if (button) button->Deactivate();
        break;
    case 4:
        Destroy();
        break;
    default:
        break;
    }
}

int32_t OpenProbeWindow(BitmapButton*, int32_t, int32_t) {
    const Planet* p = CurrentPlanet();
    // A won planet takes no new purchase, but a result bought earlier can still be opened.
    // OpenSpyWindow follows the same rule.
    return OpenWindow(kBuyProbe, p && p->probeAvailable && (p->probeActive || !p->won));
}

int32_t OpenSpyWindow(BitmapButton*, int32_t, int32_t) {
    const Planet* p = CurrentPlanet();
    return OpenWindow(kBuySpy, p && p->spy.available && (p->spy.sent || !p->won));
}

int32_t BuyProbeOrSpy(BitmapButton*, int32_t, int32_t) {
    Planet* planet = CurrentPlanet();
    // A press during the wait is ignored, so one result is not paid for twice.
    if (!planet || gBuyBusy) return 1;
    const bool probe = gBuyMode == kBuyProbe;
    const int32_t cost = probe ? planet->probeCost : planet->spy.cost;
    if (gCampaignCredits < cost) {
        PlaySound(kSoundShellCancel);
        return 1;
    }
    // Payment and mark are settled at once; the delay holds back just the showing of the result.
    gCampaignCredits -= cost;
    (probe ? planet->probeActive : planet->spy.sent) = 1;
    // The offer makes way for the flashing. For a probe the picture stays hidden, because its
    // result comes in labels.
    if (gWindow.text) gWindow.text->Hide();
    gWindow.shownText.clear();
    if (gDispatcher) gDispatcher->AddTickFunction(FlashUntilResult, 0);
    const uint32_t now = plat::NowMs();
    gWindow.lastToggle = now;
    gWindow.flashOn = false;
    gWindow.dueAt = now + kBuyResultDelayMs;
    if (gWindow.action) {
        // Bought once, the button stays dead; reopening the window does not activate it either.
        gWindow.action->Deactivate();
        gWindow.action->SetState(kStateNormal);
    }
    UpdateCreditsLabel();
    PlaySound(kSoundClick);
    gBuyBusy = 1;
    return 1;
}

int32_t CloseBuyWindow(BitmapButton*, int32_t, int32_t) {
    // Closing now would destroy the window before its result is shown, so the press is swallowed
    // until the tick function clears the mark.
    if (gBuyBusy) return 1;
    BuyWindow(4);
    gPauseScreen = 0;
    if (gMissionPanel) gMissionPanel->Refresh();
    return 1;
}

void ProbeReport(const char* levelFile, char* out, size_t size) {
    const std::string path = LevelFilePath(levelFile);
    std::string report;
    // The level reader ends the program over a file it cannot open: a missing level, or a name that
    // is not a file of the levels' folder, finds nothing.
    const bool readable = LevelFileExists(levelFile);
    for (const ProbeLine& probe : kProbeLines) {
        if (!readable) break;
        char value[32] = "";
        // A key the file lacks adds no line, so a report may hold fewer lines than the table.
        if (!GetLflItem(path.c_str(), probe.key, value, sizeof value)) continue;
        char line[64];
        // The file counts levels from 0 and the report from 1: a value of 2 reads as level 3. Text
        // that is not a number counts as 0 and reads as level 1.
        std::snprintf(line, sizeof line, probe.line, std::atoi(value) + 1);
        report += line;
    }
    if (report.empty()) report = "UNSUCCESSFUL";
    // Drawn last and for each report, so it replaces even the unsuccessful one.
    if (plat::CrtRand() % kDestroyedOneIn == kDestroyedDraw) report = "Probe destroyed by the Imperium";
    std::snprintf(out, size, "%s", report.c_str());
}

std::string PanelReports(const Planet& planet) {
    std::string text;
    if (!MapTextsHoldProbeReports()) return text;
    if (planet.probeActive) text += "PROBE RESULTS:\n" + planet.probeReport;
    if (planet.spy.sent) text += std::string("SPY SHIP REPORT:\n") + planet.spy.text;
    return text;
}

BuyWindowParts BuyWindowView() {
    // The text pointer leads into the window's own string: it holds until the next text is written
    // or the window is closed.
    const bool textShown = gWindow.text && gWindow.text->m_shown;
    return BuyWindowParts{gWindow.action, gWindow.back, textShown ? gWindow.shownText.c_str() : "",
                          gWindow.report, gWindow.flashOn};
}
