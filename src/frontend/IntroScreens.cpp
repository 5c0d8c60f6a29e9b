/*
 * Runs the shell's logo, video, title, briefing and credits screens. EnterIntroScreen builds the
 * controls for one state and arranges how it moves on: by a timer, by the end of a video, by a
 * click region or by a key. LeaveIntroScreen must be given that same state, since it undoes just
 * what that state set up. The controls sit in a few globals shared by all the screens, so one
 * screen has to be left before the next is entered. A video that cannot be found is replaced by a
 * still picture or skipped by a one-shot tick.
 */
#include "frontend/IntroScreens.h"

#include <cstdio>
#include <cstring>

#include "audio/CdAudio.h"
#include "frame/AppWindow.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/GameCd.h"
#include "frame/GameHeap.h"
#include "frame/HiddenScreen.h"
#include "frame/Palettes.h"
#include "frame/Picture.h"
#include "frame/ScreenRegion.h"
#include "frame/TextLabel.h"
#include "frontend/CreditsList.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "frontend/SmackerView.h"
#include "frontend/TimedScreens.h"
#include "platform/fs/GameFs.h"
#include "platform/window/Window.h"

char gBriefingText[kBriefingTextSize] = "";

namespace {

constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kVideoDepth = 6;
constexpr int32_t kIntroVideoY = 40;
constexpr int32_t kTrainingVideoX = 160, kTrainingVideoY = 120;
constexpr int32_t kCampaignVideoY = 50;
constexpr int32_t kCreditsRowHeight = 15;
constexpr int32_t kCreditsWidth = 400;
constexpr int32_t kCreditsFont = 4;
constexpr int32_t kCreditsNameX = 60;
// A role in dim green, the names under it in sand.
constexpr int32_t kRoleInk[3] = {43, 83, 28}, kNameInk[3] = {148, 156, 82};
constexpr int32_t kCreditsX = 116, kCreditsTop = 400, kCreditsDepth = 5;
constexpr ScreenBox kCreditsWindow{116, 147, 525, 395};
constexpr int32_t kBriefingFont = 3;
constexpr int32_t kBriefingX = 105, kBriefingY = 182, kBriefingDepth = 5;
constexpr int32_t kBriefingWidth = 430, kBriefingHeight = 220;

// The controls of the one screen shown.
Picture* gPicture = nullptr;
SmackerView* gVideo = nullptr;
ScreenRegion* gRegion = nullptr;
TextLabel* gLabel = nullptr;

void ClearScreen() {
    if (gAppWindow) gAppWindow->ClearScreen();
}

// A null palette keeps the one already loaded, as the credits need, having loaded theirs first.
void ShowPicture(const char* palette, const char* picture) {
    if (palette) LoadPalette(palette);
    gPicture = new Picture();
    if (!gPicture) return;
    gPicture->SetImage(picture);
    gPicture->MoveTo(0, 0, 0);
    gPicture->Show();
}

void ShowBlankPicture() {
    gPicture = new Picture(kScreenWidth, kScreenHeight, 1);
    if (!gPicture) return;
    gPicture->MoveTo(0, 0, 0);
    gPicture->Show();
}

void AddRegion(int32_t next) {
    gRegion = new ScreenRegion(kClickRegionId, Shell::kReceiverId, Shell::kGoToState, next);
    if (!gRegion) return;
    gRegion->SetRect(0, 0, kScreenWidth, kScreenHeight);
    gRegion->Activate();
}

void AddKey(int32_t next) {
    if (gDispatcher) gDispatcher->SetKeyboardFunction(GoToStateOnKey, next);
}

void ClearKey() {
    if (gDispatcher) gDispatcher->ClearKeyboardFunction(0);
}

void RemoveTimer() {
    if (gDispatcher) gDispatcher->RemoveTickFunction(LogoTimeoutTick);
}

// The change of state is left to a tick instead of being made inside the Enter call, so the
// current screen is fully entered before it is left.
void SkipNextFrame(int32_t next) {
    if (gDispatcher) gDispatcher->AddTickFunction(GoToStateOnce, next);
}

// Where the videos are, in the game folder and on the CD, and the two logo videos' names: the earlier
// build keeps them under "media" and calls the CD's folder "videos".
constexpr bool kEarlierBuild = PYXEN_BUILD;
const std::string kVideoFolder = kEarlierBuild ? "media\\video\\" : "video\\";
const std::string kCdVideoFolder = kEarlierBuild ? "videos\\" : "video\\";
constexpr const char* kMakerVideo = kEarlierBuild ? "brastelanim.smk" : "brastela.smk";
constexpr const char* kIntroVideo = kEarlierBuild ? "cinematic.smk" : "cinem.smk";

// A video at (x, y) that goes on to `next` when it ends, at a click or at a key. False when no
// such file opens, and nothing is made.
bool PlayVideo(const std::string& name, int32_t width, int32_t x, int32_t y, int32_t next, bool fullVolume) {
    std::string path;
    if (!FindVideo(kVideoFolder + name, &path, kCdVideoFolder + name)) return false;
    // A video without its own surface is given height 0; one with a width gets the full 480 lines.
    const int32_t height = width == SmackerView::kNoOwnSurface ? 0 : kScreenHeight;
    gVideo = new SmackerView(path.c_str(), width, height);
    if (!gVideo) return false;
    if (fullVolume) gVideo->SetVolume(kVideoFullVolume);
    gVideo->SetDoneCallback(GoToStateOnVideoEnd, next);
    gVideo->MoveTo(x, y, kVideoDepth);
    gVideo->Start();
    gVideo->Show();
    // The region and the key are set only once the video exists. LeaveIntroScreen relies on this:
    // for the video states a null gRegion means that no key function was set.
    AddRegion(next);
    AddKey(next);
    return true;
}

void StopCdMusic() {
    if (gCdAudio) gCdAudio->Stop();
}

void PlayMenuMusic() {
    if (gCdAudio) gCdAudio->PlayTrack(0);
}

// The lesson the current level name names, 1 to 3; 0 for none.
int32_t TrainingLesson() {
    // The first match wins, and it may be part of a longer name: "Training12" contains "Training1"
    // and counts as lesson 1.
    for (int32_t lesson = 1; lesson <= 3; ++lesson) {
        char name[16];
        std::snprintf(name, sizeof name, "Training%d", lesson);
        if (std::strstr(gLevelFileName, name)) return lesson;
    }
    return 0;
}

void EnterTrainingVideo() {
    StopCdMusic();
    const int32_t lesson = TrainingLesson();
    char palette[64], picture[64], video[32] = "";
    if (lesson) {
        std::snprintf(palette, sizeof palette, "media\\palettes\\train%dbkgpal.bmp", lesson);
        std::snprintf(picture, sizeof picture, "media\\dibs\\training\\train%dbkg.bmp", lesson);
        std::snprintf(video, sizeof video, "train%d.smk", lesson);
    }
    // Without a lesson the name is the folder alone, which opens as no video.
    if (!PlayVideo(video, SmackerView::kNoOwnSurface, kTrainingVideoX, kTrainingVideoY, kShellSingleMission,
                   false)) {
        SkipNextFrame(kShellSingleMission);
        return;
    }
    // The picture lies at depth 0 and the video at depth 6. It is made only after the video was
    // found, so a skipped lesson shows no background.
    ShowPicture(palette, picture);
}

// The music stops whether or not the video was found, because leaving these states starts the menu
// music in either case.
void EnterCampaignVideo(const char* name) {
    ShowBlankPicture();
    if (!PlayVideo(name, SmackerView::kNoOwnSurface, 0, kCampaignVideoY, kShellCampaignMap, false))
        SkipNextFrame(kShellCampaignMap);
    StopCdMusic();
}

void EnterCredits() {
    // Reset before the scroll tick is registered, so a second visit does not start from the time
    // of the last one.
    gCreditsLastStep = 0;
    ClearScreen();
    LoadPalette("media\\palettes\\creditspal.bmp");
    ShowPicture(nullptr, "media\\dibs\\opts\\credits\\credits.bmp");
    AddRegion(kShellMainMenu);
    gCreditsText = new Picture(kCreditsWidth, kCreditsRowHeight * kCreditsRows, 1);
    if (gCreditsText) {
        for (int32_t row = 0; row < kCreditsRows; ++row) {
            const CreditsRow& r = gCreditsList[row];
            // A row draws its title or its name, never both: where a title is present the name is
            // left out. Each row takes 15 pixels, so row 10 is drawn at y = 150.
            if (r.title[0])
                gCreditsText->DrawText(r.title, kRoleInk[0], kRoleInk[1], kRoleInk[2], kCreditsFont, 0,
                                       row * kCreditsRowHeight, 0);
            else
                gCreditsText->DrawText(r.name, kNameInk[0], kNameInk[1], kNameInk[2], kCreditsFont,
                                       kCreditsNameX, row * kCreditsRowHeight, 0);
        }
        // The text shows only inside this window, whose bottom edge is 395. It is placed at y =
        // 400, so none of it is visible until it has been moved up by more than 5 pixels.
        gCreditsText->SetVisibleRect(kCreditsWindow.left, kCreditsWindow.top, kCreditsWindow.right,
                                     kCreditsWindow.bottom);
        gCreditsText->SetTransparency(kPictureKeyed);
        // The names are keyed over the background, which each scroll step repaints under them.
        gCreditsText->m_repaintBelow = 1;
        gCreditsText->MoveTo(kCreditsX, kCreditsTop, kCreditsDepth);
        gCreditsText->Show();
    }
    if (gDispatcher) gDispatcher->AddTickFunction(CreditsScrollTick, 0);
    // The credits have their own music: the second entry of the disc's order.
    if (gCdAudio) gCdAudio->PlayTrack(1);
}

// The program's hidden screen shows over the credits where its gate allowed it, once the shell is in
// the credits screen (the first frame there), and the credits are then clicked away: a press and a
// release at the window's corner, as the player would.
int32_t ShowHiddenScreenOverCredits(ScreenObject*, int32_t, int32_t) {
    // Removed before anything else, so it runs once whichever way it returns.
    if (gDispatcher) gDispatcher->RemoveTickFunction(ShowHiddenScreenOverCredits);
    if (GetShellState() != kShellCredits || !RunHiddenScreen(HiddenScreenPack())) return 0;
    // The state is read again after the hidden screen has run, so the clicks are not posted into
    // some other screen.
    if (GetShellState() != kShellCredits) return 0;
    // A mouse message carries y in the high word and x in the low one.
    constexpr intptr_t kCorner = (1 << 16) | 1; // client position (1, 1)
    // The point lies in the credits' screen-wide region, which leads to the main menu.
    plat::GameWindow().Post(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, kCorner);
    plat::GameWindow().Post(plat::WM_LBUTTONUP, 0, kCorner);
    return 0;
}

// Nulling the pointer lets the leave code delete controls that were never made, keeps a later
// leave from deleting one twice, and makes CurrentIntroVideo return null once the video is gone.
template <class T> void Delete(T*& control) {
    delete control;
    control = nullptr;
}

} // namespace

SmackerView* CurrentIntroVideo() {
    return gVideo;
}

// The game folder is tried before the CD. The path is written only when a file has opened, so on
// false the caller's string is unchanged.
bool FindVideo(const std::string& name, std::string* path, const std::string& cdName) {
    // Only a probe: the file is closed again at once, and whoever uses the path opens it anew.
    auto opens = [](const std::string& candidate) {
        FILE* f = plat::Fs().Open(candidate, "rb");
        if (!f) return false;
        std::fclose(f);
        return true;
    };
    if (opens(name)) {
        *path = name;
        return true;
    }
    char* root = GetGameCdRoot();
    if (!root) return false;
    // An empty CD name means the file has the same name in both places. The root is copied into
    // the new string before it is freed, and it is freed whether or not the file opens.
    const std::string onCd = std::string(root) + (cdName.empty() ? name : cdName);
    GameFree(root);
    if (!opens(onCd)) return false;
    *path = onCd;
    return true;
}

// These are the states that EnterIntroScreen and LeaveIntroScreen handle. A new one has to be
// added to all three switches.
bool IsIntroState(int32_t state) {
    switch (state) {
    case kShellCredits:
    case kShellTitle:
    case kShellMakerVideo:
    case kShellPublisherLogo:
    case kShellIntroVideo:
    case kShellTrainingVideo:
    case kShellCampaignIntro:
    case kShellCampaignWon:
    case kShellBriefing:
        return true;
    default:
        return false;
    }
}

void EnterIntroScreen(int32_t state) {
    ClearScreen();
    switch (state) {
    case kShellPublisherLogo:
        ShowPicture("media\\palettes\\logoJyxpal.bmp", "media\\dibs\\intros\\logoJyx.bmp");
        AddRegion(kShellMakerVideo);
        AddKey(kShellMakerVideo);
        // The timer leads to the same state as the click and the key, so the order of the screens
        // does not depend on how this one is left.
        StartLogoTimer(kShellMakerVideo);
        break;
    case kShellMakerVideo:
        // The picture shown in place of a missing video has a timer and a key but no region, so a
        // click does not end it.
        if (!PlayVideo(kMakerVideo, kScreenWidth, 0, 0, kShellIntroVideo, true)) {
            ShowPicture("media\\palettes\\logobrastelpal.bmp", "media\\dibs\\intros\\logobrastel.bmp");
            StartLogoTimer(kShellIntroVideo);
            AddKey(kShellIntroVideo);
        }
        break;
    case kShellIntroVideo:
        if (!PlayVideo(kIntroVideo, SmackerView::kNoOwnSurface, 0, kIntroVideoY, kShellTitle, true))
            SkipNextFrame(kShellTitle);
        break;
    case kShellTitle:
        ShowPicture("media\\palettes\\titlepal.bmp", "media\\dibs\\intros\\titlescreen.bmp");
        HideCursor();
        // The title sets neither a region nor a key, so the timer alone moves it on.
        StartLogoTimer(kShellMainMenu);
        break;
    case kShellTrainingVideo:
        EnterTrainingVideo();
        break;
    case kShellCampaignIntro:
        EnterCampaignVideo("campintr.smk");
        break;
    case kShellCampaignWon:
        EnterCampaignVideo("wincamp.smk");
        break;
    case kShellBriefing:
        ShowPicture("media\\palettes\\debriefpal.bmp", "media\\dibs\\debrief\\brief.bmp");
        // The label is built from gBriefingText as the screen is entered, so the text has to be in
        // place before then.
        gLabel =
            new TextLabel(gBriefingText, 0, 255, 0, kBriefingFont, kBriefingWidth, kBriefingHeight, 0, 0, 0);
        if (gLabel) {
            gLabel->MoveTo(kBriefingX, kBriefingY, kBriefingDepth);
            gLabel->Show();
        }
        AddRegion(kShellSingleMission);
        AddKey(kShellSingleMission);
        break;
    case kShellCredits:
        EnterCredits();
        // Added after EnterCredits has built the screen, because the hidden screen is followed by
        // clicks that need the credits' region.
        if (gHiddenScreenAllowed && gDispatcher) gDispatcher->AddTickFunction(ShowHiddenScreenOverCredits, 0);
        break;
    default:
        break;
    }
}

void LeaveIntroScreen(int32_t state) {
    switch (state) {
    case kShellPublisherLogo:
    case kShellMakerVideo:
        ClearKey();
        // A click or a key can end the screen before its time is up; a timer left running could
        // then change the state from a later screen.
        RemoveTimer();
        Delete(gRegion);
        Delete(gPicture);
        Delete(gVideo);
        ClearScreen();
        break;
    case kShellIntroVideo:
        // Tested before the region is deleted below, since it tells whether a video was playing
        // and a key was set.
        if (gRegion) ClearKey();
        if (gDispatcher) gDispatcher->RemoveTickFunction(GoToStateOnce);
        Delete(gRegion);
        Delete(gVideo);
        ClearScreen();
        break;
    case kShellTitle:
        RemoveTimer();
        ClearKey();
        Delete(gPicture);
        ClearScreen();
        LoadPalette(kShellPalette);
        // The title is the way into the main menu, so the shell's palette is loaded and its shared
        // controls are built on leaving it.
        BuildSharedControls();
        break;
    case kShellTrainingVideo:
    case kShellCampaignIntro:
    case kShellCampaignWon:
        if (gRegion) ClearKey();
        // A skipped video's one-shot must not fire in the next screen.
        if (gDispatcher) gDispatcher->RemoveTickFunction(GoToStateOnce);
        Delete(gVideo);
        Delete(gPicture);
        Delete(gRegion);
        // All three of these states stopped the CD music on entry.
        PlayMenuMusic();
        break;
    case kShellBriefing:
        ClearKey();
        Delete(gPicture);
        Delete(gLabel);
        Delete(gRegion);
        break;
    case kShellCredits:
        if (gDispatcher) gDispatcher->RemoveTickFunction(CreditsScrollTick);
        // Still needed although the function removes itself: the credits may be left before its
        // first run.
        if (gDispatcher) gDispatcher->RemoveTickFunction(ShowHiddenScreenOverCredits);
        Delete(gCreditsText);
        Delete(gPicture);
        Delete(gRegion);
        ClearScreen();
        LoadPalette(kShellPalette);
        // Goes back from the credits' own entry, 1, to the menu's, 0.
        PlayMenuMusic();
        break;
    default:
        break;
    }
}
