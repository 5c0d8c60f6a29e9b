/*
 * Runs the pause menu: the main screen, the sub-screens opened from it, and the shared helpers
 * that place and draw their widgets. A screen is a function taking a step (build, activate,
 * deactivate, draw, destroy) over one Screen record, whose background pointer marks it as built.
 * Button callbacks move between screens by calling these steps and setting gPauseScreen, which
 * RefreshPauseScreen uses to pick the screen to draw. The main screen stays built but deactivated
 * under a sub-screen, while the options screen is destroyed when a settings screen opens and
 * rebuilt on the way back.
 */
#include "frontend/PauseScreens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/AppState.h"
#include "frame/AppWindow.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frame/Picture.h"
#include "frame/TextCopy.h"
#include "frame/TextLabel.h"
#include "frontend/PauseFileScreens.h"
#include "frontend/PauseForms.h"
#include "frontend/PauseScreenParts.h"
#include "frontend/PauseSettingsScreens.h"
#include "frontend/Shell.h"
#include "frontend/TypedMenuWords.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "net/NetSession.h"
#include "platform/window/Window.h"
#include "sides/HumanPlayer.h"
#include "world/PlayerBase.h"

// Index into the table in RefreshPauseScreen; with 0 nothing is drawn. The load and save dialogs
// set it too.
int32_t gPauseScreen = 0;
// One flag for each human slot, 1 while its messages box is ticked. The flags outlive the screen,
// which reads them back when its rows are built.
int32_t gPauseMessageFlags[4] = {1, 1, 1, 1};

namespace {

constexpr int32_t kButtonId = -1, kCheckId = 240;
// Three rows are enough for four slots because the local player's own slot gets none.
constexpr int32_t kHumanSlots = 4, kRows = 3;
constexpr uint8_t kAllyCommand = 51, kEndAllianceCommand = 52;
constexpr int32_t kListFlags = 15;
constexpr int32_t kHelpTextWidth = 264;
constexpr int32_t kHelpTextBytes = 8192;
constexpr int32_t kHelpFallbackHeight = 320;

// Broken into lines by hand, with tabs for the columns. It shares the 8192 bytes of the help
// buffer with the heading and the objectives.
const char* const kOverview =
    "\nHALVOREN OVERVIEW:\n1.\tYour Wraith tank is a mobile command\n\tcenter on the battlefield.\n2.\tUse "
    "allied units such as infantry, tanks,\n\tAAV gunships and bombers to destroy the\n\tenemy.\n3.\tTo "
    "create "
    "units, establish Citadel bases on\n\tcommand bunkers throughout a map.\n4.\tBuild factories at Citadels "
    "to "
    "produce unit\n\ttypes, or mine for power resource.\n5.\tBuild as many Citadels and factories "
    "as\n\tpossible. "
    "Stop the enemy from doing the\n\tsame!\n\nDEFAULT CONTROLS:\nUp/Down Arrows\t\tWraith "
    "forward/back\nLeft/"
    "Right Arrows\t\tWraith strafe left/right\nMouse\t\t\tControls view\nLeft click\t\t\tPrimary "
    "weapon\nRight "
    "click\t\t\tSecondary weapon\n\nF9\tCalls in Citadel (Wraith must be in the claim\n\tsquare of a command "
    "bunker)\nF12\tCommand nearest Citadel. Cycles through\n\tmultiple Citadels.\nF1\tDeploys infantry (must "
    "have "
    "factory)\nF2\tDeploys tank (must have factory)\nF3\tDeploys AAV gunship (must have "
    "factory)\nF4\tDeploys "
    "bomber (must have factory)\nF5\tDeploys gun turret (only near claimed\n\tCitadel)\nF6\tDeploys SAM site "
    "(only near claimed\n\tCitadel)\nF7\tKiller satellite strike (must have factory)\nF11\tToggles Wraith "
    "HUD\n\nO\t\tSatellite Map\nBackspace\tRecalls deployed unit (unit must "
    "be\n\t\ttargeted)\nEnter\t\tSecondary "
    "weapon menu\nShift\t\tDeploy Unit menu \nF\t\tFixes Wraith (Wraith must be in the\n\t\tclaim square of "
    "a "
    "command bunker\n";

bool Low() {
    return !gHighResolution;
}

// The centre the backgrounds are placed round and the screen rectangle a draw is clipped to.
int32_t CentreX() {
    return Low() ? 160 : 320;
}
int32_t CentreY() {
    return Low() ? 100 : 240;
}

// A screen's widgets, drawn in this order after its background.
struct Screen {
    Picture* background = nullptr;
    // The background's corner; the widgets are placed as offsets from it.
    int32_t left = 0, top = 0;
    // Filled from the front and null where a screen has fewer than six. The build step fixes which
    // index holds which button.
    BitmapButton* buttons[6] = {};
    ToggleButton* checks[kRows] = {};
    TextLabel* labels[kRows] = {};
    ListBox* list = nullptr;
    TextLabel* helpLabel = nullptr;
};
Screen gMain, gOptions, gAllies, gMessages, gHelp;

void PlaySound(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

void Background(Screen& s, const char* path, int32_t depth) {
    s.background = CentrePauseBackground(path, depth, &s.left, &s.top);
}

BitmapButton* Button(const Screen& s, const char* folder, const char* base, const PausePlace& at,
                     ButtonCallback up, int32_t depth) {
    return MakePauseButton(kButtonId, folder, base, s.left, s.top, at, up, depth);
}

// Leaves the check boxes out: ActivateRows handles those, since it has to look at who is present.
void ActivateAll(Screen& s, bool on) {
    for (BitmapButton* b : s.buttons)
        if (b) on ? b->Activate() : b->Deactivate();
    if (s.list) on ? s.list->Activate() : s.list->Deactivate();
}

void DrawClipped(ScreenElement* e, const ScreenBox& screen) {
    if (!e) return;
    const ScreenBox& r = e->m_rect;
    // Clips to the overlap of element and screen: rows 150 to 210 on a screen of 0 to 199 become
    // 150 to 199. An element wholly outside gives a reversed overlap and is dropped by the next
    // test.
    const ScreenBox clip{std::max(r.left, screen.left), std::max(r.top, screen.top),
                         std::min(r.right, screen.right), std::min(r.bottom, screen.bottom)};
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    e->Draw(nullptr, 0, 0, &clip);
}

// Null entries are skipped by DrawClipped, so one routine serves screens with different widgets.
// The help label is not drawn separately because it belongs to the list's item.
void DrawAll(const Screen& s, const ScreenBox& screen) {
    DrawClipped(s.background, screen);
    DrawClipped(s.list, screen);
    for (int32_t i = 0; i < kRows; ++i) {
        DrawClipped(s.checks[i], screen);
        DrawClipped(s.labels[i], screen);
    }
    for (BitmapButton* b : s.buttons) DrawClipped(b, screen);
}

ScreenBox SubScreenRect() {
    return Low() ? ScreenBox{0, 0, 319, 199} : ScreenBox{0, 0, 639, 479};
}

// Works on a screen that is not built as well, since deleting null does nothing;
// CloseAllPauseScreens relies on that.
void DestroyAll(Screen& s) {
    for (BitmapButton* b : s.buttons) delete b;
    for (ToggleButton* c : s.checks) delete c;
    for (TextLabel* l : s.labels) delete l;
    delete s.list; // the help label is its item and goes with it
    delete s.background;
    // Clears the background pointer too, which is what lets the next build go ahead.
    s = Screen{};
}

// A sub-screen's way back: it goes, the main screen takes the input again.
void BackToMain(void (*screen)(int32_t)) {
    // This deletes the very button whose callback is running, so a callback that ends here must
    // not touch its button afterwards.
    screen(kPauseDestroy);
    ShowPauseMainScreen(kPauseActivate);
    gPauseScreen = kPauseMain;
}

void OpenFromMain(void (*screen)(int32_t), int32_t number) {
    // The main screen goes quiet before the other one is built, so only the sub-screen reacts. It
    // is not destroyed, and BackToMain need only activate it again.
    ShowPauseMainScreen(kPauseDeactivate);
    screen(kPauseBuild);
    screen(kPauseActivate);
    gPauseScreen = number;
}

int32_t OnHelp(BitmapButton* b, int32_t, int32_t) {
    OpenFromMain(ShowPauseHelpScreen, kPauseHelp);
    // The main screen outlives the switch, so its button still exists here and can be set back to
    // normal for the return. The same holds for the three callbacks below that reset theirs.
    if (gMain.buttons[0] == b && b) b->SetState(kStateNormal);
    return 1;
}
// Stands behind load and save when the game is not a network game: it plays a sound and changes
// nothing.
int32_t OnNotAvailable(BitmapButton*, int32_t, int32_t) {
    PlaySound(kSoundNotAvailable);
    return 1;
}
int32_t OnAllies(BitmapButton* b, int32_t, int32_t) {
    OpenFromMain(ShowPauseAlliesScreen, kPauseAllies);
    if (b) b->SetState(kStateNormal);
    return 1;
}
int32_t OnMessages(BitmapButton* b, int32_t, int32_t) {
    OpenFromMain(ShowPauseMessagesScreen, kPauseMessages);
    if (b) b->SetState(kStateNormal);
    return 1;
}
int32_t OnOptions(BitmapButton* b, int32_t, int32_t) {
    OpenFromMain(ShowPauseOptionsScreen, kPauseOptions);
    if (b) b->SetState(kStateNormal);
    return 1;
}
int32_t OnResume(BitmapButton*, int32_t, int32_t) {
    // A paused single game is resumed. In a network game, or when nothing is paused, the menu just
    // closes.
    if (gPaused && !gNetworkGame)
        ResumeGame(0);
    else
        CloseAllPauseScreens();
    return 1;
}
int32_t OnExit(BitmapButton*, int32_t, int32_t) {
    HumanPlayer* local = LocalHumanSide();
    // Three cases. Not paused: the menu closes and the mission is aborted. Paused single game: it
    // is resumed first, then aborted. Paused network game: the menu closes and the session is
    // asked to resume, with no abort here.
    if (!gPaused) {
        CloseAllPauseScreens();
        if (local) local->AbortMission();
    } else if (!gNetworkGame) {
        ResumeGame(0);
        if (local) local->AbortMission();
    } else {
        CloseAllPauseScreens();
        if (gNetSession) gNetSession->RequestResume(1);
    }
    return 1;
}
int32_t OnOptionsBack(BitmapButton*, int32_t, int32_t) {
    BackToMain(ShowPauseOptionsScreen);
    return 1;
}
// The options screen goes while a settings screen is open; their way back builds it again.
void OpenFromOptions(void (*screen)(int32_t), int32_t number) {
    // Unlike OpenFromMain this deletes the clicked button, so the callbacks below return without
    // resetting its state.
    ShowPauseOptionsScreen(kPauseDestroy);
    screen(kPauseBuild);
    screen(kPauseActivate);
    gPauseScreen = number;
}
int32_t OnVolume(BitmapButton*, int32_t, int32_t) {
    OpenFromOptions(ShowPauseVolumeScreen, kPauseVolume);
    return 1;
}
int32_t OnCdMode(BitmapButton*, int32_t, int32_t) {
    OpenFromOptions(ShowPauseCdScreen, kPauseCd);
    return 1;
}
int32_t OnGraphics(BitmapButton*, int32_t, int32_t) {
    OpenFromOptions(ShowPauseGraphicsScreen, kPauseGraphics);
    return 1;
}
int32_t OnAlliesOk(BitmapButton*, int32_t, int32_t) {
    BackToMain(ShowPauseAlliesScreen);
    return 1;
}
int32_t OnMessagesOk(BitmapButton*, int32_t, int32_t) {
    BackToMain(ShowPauseMessagesScreen);
    return 1;
}
int32_t OnHelpOk(BitmapButton*, int32_t, int32_t) {
    BackToMain(ShowPauseHelpScreen);
    return 1;
}

int32_t OnAllyCheck(BitmapButton* b, int32_t, int32_t slot) {
    // The cast gives null for a button that is not a toggle, and the click is then ignored.
    const auto* box = dynamic_cast<ToggleButton*>(b);
    HumanPlayer* local = LocalHumanSide();
    if (!box || !local || slot < 0 || slot >= kHumanSlots) return 1;
    // The slot travels as a bit mask: slot 2 sends 1 << 2 = 4. The callback queues a command and
    // does not write gAlliances itself.
    local->QueueCommandByte(box->m_down ? kAllyCommand : kEndAllianceCommand,
                            static_cast<uint8_t>(1u << slot));
    return 1;
}
int32_t OnMessageCheck(BitmapButton* b, int32_t, int32_t slot) {
    const auto* box = dynamic_cast<ToggleButton*>(b);
    // Takes effect at once in the local flags; unlike the ally box it queues no command.
    if (box && slot >= 0 && slot < kHumanSlots) gPauseMessageFlags[slot] = box->m_down ? 1 : 0;
    return 1;
}

// Indexes the table unchecked, so the slot must already be in range: BuildRows bounds its loop and
// ActivateRows tests first. Null means an empty slot or a side without human state.
const HumanSideState* SlotSide(int32_t slot) {
    Player* side = gPlayerTable[slot];
    return side ? side->Human() : nullptr;
}

// The allies and the messages screens: a row for each other human slot.
void BuildRows(Screen& s, bool allies) {
    // Both screens use the allies pictures; they differ in their callbacks and in what a row's
    // name and tick stand for.
    const char* folder =
        Low() ? "media\\dibs\\pause\\allies\\bmp320\\" : "media\\dibs\\pause\\allies\\bmp640\\";
    char path[160], check[160], checkOff[160];
    std::snprintf(path, sizeof path, "%sallies.bmp", folder);
    PauseCheckPictures(folder, checkOff, check, sizeof check);
    Background(s, path, 0);
    s.buttons[0] =
        Button(s, folder, "ok", PausePlace{{36, 71}, {57, 96}}, allies ? OnAlliesOk : OnMessagesOk, 1);
    const HumanPlayer* local = LocalHumanSide();
    int32_t n = 0;
    for (int32_t slot = 0; slot < kHumanSlots && n < kRows; ++slot) {
        // With local side 1 the rows show slots 0, 2 and 3. With no local player nothing is
        // skipped, and the row limit stops the loop after slots 0, 1 and 2.
        if (local && local->m_side == slot) continue;
        Player* side = gPlayerTable[slot];
        const HumanSideState* human = SlotSide(slot);
        const bool present = human && human->m_present;
        auto* label = new TextLabel("NOTSET", 0, 255, 0, Low() ? 0 : 1, Low() ? 87 : 148, 12, 0, 0, 0);
        // Row n lies 22 pixels lower than the one before in the large layout: 33, 55 and 77 below
        // the corner. In the small layout labels step by 17 and boxes by 16.
        label->MoveTo(s.left + (Low() ? 37 : 59), s.top + (Low() ? 22 + 17 * n : 33 + 22 * n), 10);
        label->Show();
        const auto* player = dynamic_cast<const HumanPlayer*>(side);
        // The allies screen names a side that is active, the messages screen one that is present.
        // Other rows, and sides that are not a HumanPlayer, get the empty row's name.
        const bool named = allies ? side && side->m_active : present;
        label->SetText(named && player ? player->m_name : PauseEmptyRowName(), 0);
        // The id counts rows, but the callback's parameter is the slot, so skipping the local one
        // does not shift the target: with local side 0, the first box has id 240 and slot 1.
        auto* box = new ToggleButton(kCheckId + n, checkOff, checkOff, check,
                                     allies ? OnAllyCheck : OnMessageCheck, slot, nullptr, 0, nullptr);
        box->MoveTo(s.left + (Low() ? 23 : 39), s.top + (Low() ? 16 + 16 * n : 29 + 22 * n), 10);
        box->Show();
        box->SetTransparency(kPictureKeyed);
        // An absent player's box is up, whatever the alliance table or the message flag holds.
        const bool down = present && (allies ? local && gAlliances[local->m_side][slot] != 0
                                             : gPauseMessageFlags[slot] != 0);
        down ? box->SetDown() : box->SetUp();
        s.labels[n] = label;
        s.checks[n] = box;
        ++n;
    }
}

void ActivateRows(Screen& s, bool on) {
    if (s.buttons[0]) on ? s.buttons[0]->Activate() : s.buttons[0]->Deactivate();
    for (ToggleButton* box : s.checks) {
        if (!box) continue;
        // Only the rows of present players react.
        const int32_t slot = box->m_upParam;
        // Presence is looked up at the time of the call, through the slot the box carries, so a
        // player may have left since the rows were built.
        const HumanSideState* human = slot >= 0 && slot < kHumanSlots ? SlotSide(slot) : nullptr;
        if (!on)
            box->Deactivate();
        else if (human && human->m_present)
            box->Activate();
    }
}

void RowScreen(Screen& s, int32_t step, bool allies) {
    switch (step) {
    case kPauseBuild:
        // Building again would overwrite the pointers and leak the first set of widgets.
        if (!s.background) BuildRows(s, allies);
        break;
    case kPauseActivate:
        ActivateRows(s, true);
        break;
    case kPauseDeactivate:
        ActivateRows(s, false);
        break;
    case kPauseDraw:
        DrawAll(s, SubScreenRect());
        break;
    case kPauseDestroy:
        DestroyAll(s);
        break;
    default:
        break;
    }
}

} // namespace

bool PauseLowLayout() {
    return Low();
}

// The caller owns the picture. A background of 200 by 100 in the large layout gets its corner at
// 320 - 100 = 220 and 240 - 50 = 190.
Picture* CentrePauseBackground(const char* path, int32_t depth, int32_t* left, int32_t* top) {
    auto* picture = new Picture(path);
    *left = CentreX() - picture->GetWidth() / 2;
    *top = CentreY() - picture->GetHeight() / 2;
    picture->MoveTo(*left, *top, depth);
    return picture;
}

void PlacePauseElement(ScreenElement* element, int32_t left, int32_t top, const PausePlace& at,
                       int32_t depth) {
    // Offset {36, 32} from a corner at 220, 190 puts the element at 256, 222. A null element is
    // ignored.
    const int32_t* offset = Low() ? at.low : at.high;
    if (element) element->MoveTo(left + offset[0], top + offset[1], depth);
}

// The folder must end in a separator, as the names are joined to it directly. The caller owns the
// returned button.
BitmapButton* MakePauseButton(int32_t id, const char* folder, const char* base, int32_t left, int32_t top,
                              const PausePlace& at, ButtonCallback up, int32_t depth) {
    char off[160], roll[160], on[160];
    std::snprintf(off, sizeof off, "%s%soff.bmp", folder, base);
    std::snprintf(roll, sizeof roll, "%s%sroll.bmp", folder, base);
    std::snprintf(on, sizeof on, "%s%son.bmp", folder, base);
    auto* button = new BitmapButton(id, off, roll, on, nullptr, up, 0, nullptr, 0, nullptr);
    button->SetSounds(kNoControlSound, kSoundAccept);
    PlacePauseElement(button, left, top, at, depth);
    return button;
}

void DrawPauseElement(ScreenElement* element) {
    DrawClipped(element, SubScreenRect());
}

void ReturnToPauseOptions(void (*screen)(int32_t)) {
    // Run from a button of the settings screen, this deletes that button, so its callback must not
    // use it again.
    screen(kPauseDestroy);
    ShowPauseOptionsScreen(kPauseBuild);
    ShowPauseOptionsScreen(kPauseActivate);
    gPauseScreen = kPauseOptions;
}

void PauseHelpText(char* out, int32_t size, bool lowResolution) {
    std::string name = gLevelFileName;
    const size_t ending = name.find(".lfl");
    // Drops the ending and whatever follows it; a name without one is kept whole.
    if (ending != std::string::npos) name.resize(ending);
    std::string text = PauseHelpHeading();
    // The heading that goes with a level name ends in a space, so both stand on one line. The
    // other heading ends in a line break and takes no name.
    if (PauseHelpNamesLevel()) text += name + "\n";
    text += std::string(gMissionObjectives) + "\n";
    if (lowResolution || PauseHelpOverviewInBothLayouts()) text += kOverview;
    CopyTextInto(out, static_cast<size_t>(size), text.c_str());
}

void ShowPauseMainScreen(int32_t step) {
    const char* folder = Low() ? "media\\dibs\\pause\\bmp320\\" : "media\\dibs\\pause\\bmp640\\";
    switch (step) {
    case kPauseBuild: {
        if (gMain.background) return;
        // No window pump here: the menu is built inside the mission loop's own message handling, and a
        // drain would take the loop's leave message (a mission that ends as the menu opens would never
        // leave its loop) and hand the mission's pending messages to nobody.
        gPauseScreen = kPauseMain;
        NoOpDisplayHook();
        // The typed words are watched for as long as the main screen is built, also under a
        // sub-screen; the destroy step takes the handler off again.
        if (gDispatcher) gDispatcher->SetKeyboardFunction(CheckTypedMenuWords, -1);
        char path[160];
        std::snprintf(path, sizeof path, "%spause.bmp", folder);
        Background(gMain, path, 0);
        // The second and third places change with the kind of game: allies and messages in a
        // network game, load and save otherwise. Picture and callback are chosen by the same flag
        // and have to stay paired.
        const bool network = gNetworkGame != 0;
        gMain.buttons[0] = Button(gMain, folder, "help", PausePlace{{22, 19}, {36, 32}}, OnHelp, 1);
        gMain.buttons[1] = Button(gMain, folder, network ? "allies" : "load", PausePlace{{22, 38}, {36, 64}},
                                  network ? OnAllies : OnNotAvailable, 1);
        gMain.buttons[2] = Button(gMain, folder, network ? "messages" : "save",
                                  PausePlace{{22, 57}, {36, 96}}, network ? OnMessages : OnNotAvailable, 1);
        gMain.buttons[3] = Button(gMain, folder, "options", PausePlace{{22, 76}, {36, 128}}, OnOptions, 1);
        gMain.buttons[4] = Button(gMain, folder, "resume", PausePlace{{22, 95}, {36, 160}}, OnResume, 1);
        gMain.buttons[5] = Button(gMain, folder, "exit", PausePlace{{75, 95}, {123, 160}}, OnExit, 1);
        break;
    }
    case kPauseActivate:
        ActivateAll(gMain, true);
        // Centres the cursor on each activation, so also when BackToMain returns from a
        // sub-screen.
        plat::GameWindow().SetCursorPos(CentreX(), CentreY());
        break;
    case kPauseDeactivate:
        ActivateAll(gMain, false);
        break;
    case kPauseDraw:
        DrawAll(gMain, Low() ? ScreenBox{0, 0, 320, 200} : ScreenBox{0, 0, 640, 480});
        break;
    case kPauseDestroy:
        // Without this return, closing a menu that was not built would still reset gPauseScreen
        // and clear a keyboard function it had not set.
        if (!gMain.background) return;
        DestroyAll(gMain);
        gPauseScreen = kPauseNone;
        if (gDispatcher) gDispatcher->ClearKeyboardFunction(0);
        break;
    default:
        break;
    }
}

void ShowPauseOptionsScreen(int32_t step) {
    const char* folder = Low() ? "media\\dibs\\pause\\opts\\bmp320\\" : "media\\dibs\\pause\\opts\\bmp640\\";
    switch (step) {
    case kPauseBuild: {
        if (gOptions.background) return;
        // The background's file name differs between the layouts, so both paths are spelled out
        // instead of being joined to the folder.
        Background(gOptions,
                   Low() ? "media\\dibs\\pause\\opts\\bmp320\\options320.bmp"
                         : "media\\dibs\\pause\\opts\\bmp640\\optionspause640.bmp",
                   0);
        gOptions.buttons[0] = Button(gOptions, folder, "volume", PausePlace{{22, 19}, {35, 40}}, OnVolume, 1);
        gOptions.buttons[1] = Button(gOptions, folder, "mode", PausePlace{{22, 38}, {35, 77}}, OnCdMode, 1);
        gOptions.buttons[2] =
            Button(gOptions, folder, "graphics", PausePlace{{22, 57}, {35, 114}}, OnGraphics, 1);
        gOptions.buttons[3] =
            Button(gOptions, folder, "back", PausePlace{{22, 76}, {35, 151}}, OnOptionsBack, 1);
        break;
    }
    case kPauseActivate:
        ActivateAll(gOptions, true);
        break;
    case kPauseDeactivate:
        ActivateAll(gOptions, false);
        break;
    case kPauseDraw:
        DrawAll(gOptions, SubScreenRect());
        break;
    case kPauseDestroy:
        // Needs no test for a built screen: an empty record passes through DestroyAll unchanged.
        DestroyAll(gOptions);
        break;
    default:
        break;
    }
}

void ShowPauseAlliesScreen(int32_t step) {
    RowScreen(gAllies, step, true);
}

void ShowPauseMessagesScreen(int32_t step) {
    RowScreen(gMessages, step, false);
}

void ShowPauseHelpScreen(int32_t step) {
    const char* folder = Low() ? "media\\dibs\\pause\\help\\bmp320\\" : "media\\dibs\\pause\\help\\bmp640\\";
    switch (step) {
    case kPauseBuild: {
        if (gHelp.background) return;
        // The list and the button are placed one above this, at 1 in the small layout and 21 in
        // the large.
        const int32_t depth = Low() ? 0 : 20;
        char path[160];
        std::snprintf(path, sizeof path, "%shelp.bmp", folder);
        Background(gHelp, path, depth);
        std::snprintf(path, sizeof path, "%sscrollhandle.bmp", folder);
        gHelp.list = new ListBox(kButtonId, kListFlags, nullptr, path);
        gHelp.list->SetWidth(Low() ? 281 : 357);
        gHelp.list->SetHeight(Low() ? 147 : 168);
        gHelp.list->MoveTo(gHelp.left + (Low() ? 10 : 27), gHelp.top + (Low() ? 24 : 50), depth + 1);
        // Static storage keeps the text in place after the call returns; the next build overwrites
        // it.
        static char text[kHelpTextBytes];
        PauseHelpText(text, kHelpTextBytes, Low());
        const int32_t font = Low() ? 0 : 1;
        int32_t height = MeasureTextHeight(text, kHelpTextWidth, font, 0);
        // A measured height of zero is replaced by 320, so the label still has an area to show
        // text in.
        if (height == 0) height = kHelpFallbackHeight;
        gHelp.helpLabel = new TextLabel(text, 148, 156, 82, font, Low() ? 264 : 338, height, 2, 2, 0);
        // The whole text is one list item with the label as its picture, which lets the list
        // scroll it. The item has no callback, so clicking the text starts nothing.
        auto* helpItem = new BitmapButton(kButtonId, gHelp.helpLabel, nullptr, nullptr, nullptr, nullptr, 0,
                                          nullptr, 0, nullptr);
        helpItem->m_sharedPictures = 0; // the label is the item's: it goes with the list
        gHelp.list->AddItem(helpItem);
        gHelp.buttons[0] = Button(gHelp, folder, "ok", PausePlace{{230, 3}, {313, 20}}, OnHelpOk, depth + 1);
        break;
    }
    case kPauseActivate:
        ActivateAll(gHelp, true);
        break;
    case kPauseDeactivate:
        ActivateAll(gHelp, false);
        break;
    case kPauseDraw:
        DrawAll(gHelp, SubScreenRect());
        break;
    case kPauseDestroy:
        DestroyAll(gHelp);
        break;
    default:
        break;
    }
}

void RefreshPauseScreen() {
    // The tick comes before gPauseScreen is read: if a callback run by it switches screens, the
    // new one is drawn in this same refresh.
    if (gDispatcher) gDispatcher->Tick();
    // The order has to match the screen numbers: kPauseLoadScreen is 2 and kPauseSaveScreen is 3,
    // and their functions stand at those indexes. A new screen needs its entry at its own number.
    static void (*const kScreens[])(int32_t) = {nullptr,
                                                ShowPauseMainScreen,
                                                ShowPauseLoadScreen,
                                                ShowPauseSaveScreen,
                                                ShowPauseOptionsScreen,
                                                ShowPauseAlliesScreen,
                                                ShowPauseMessagesScreen,
                                                ShowPauseHelpScreen,
                                                ShowPauseGraphicsScreen,
                                                ShowPauseVolumeScreen,
                                                ShowPauseCdScreen};
    // The lower bound keeps the null entry at index 0 from being called; the upper one covers a
    // number past the table.
    if (gPauseScreen > 0 && gPauseScreen < static_cast<int32_t>(std::size(kScreens)))
        kScreens[gPauseScreen](kPauseDraw);
}

// Can be called with any mix of screens built. The load and save dialogs go before the main
// screen, so a dispatcher they swapped in is replaced before the main screen clears its keyboard
// function on gDispatcher.
void CloseAllPauseScreens() {
    ShowPauseGraphicsScreen(kPauseDestroy);
    ShowPauseVolumeScreen(kPauseDestroy);
    ShowPauseCdScreen(kPauseDestroy);
    ShowPauseHelpScreen(kPauseDestroy);
    ShowPauseAlliesScreen(kPauseDestroy);
    ShowPauseMessagesScreen(kPauseDestroy);
    ShowPauseOptionsScreen(kPauseDestroy);
    ShowPauseLoadScreen(kPauseDestroy);
    ShowPauseSaveScreen(kPauseDestroy);
    ShowPauseMainScreen(kPauseDestroy);
    // Set again here because the main screen's destroy step returns early when it was not built.
    gPauseScreen = kPauseNone;
}

// The index follows the build order: 0 help, 1 allies or load, 2 messages or save, 3 options, 4
// resume, 5 exit. Null means out of range or not built.
BitmapButton* PauseMainButton(int32_t index) {
    return index >= 0 && index < 6 ? gMain.buttons[index] : nullptr;
}

// Points into the record itself, so the array stays valid after the screen is destroyed while its
// entries turn null. The first four of its six entries are used.
BitmapButton* const* PauseOptionsButtons() {
    return gOptions.buttons;
}

// Counts rows, not slots. The allies screen is looked at first, and the messages screen answers
// when that one has no such row.
ToggleButton* PauseRowCheck(int32_t row) {
    if (row < 0 || row >= kRows) return nullptr;
    return gAllies.checks[row] ? gAllies.checks[row] : gMessages.checks[row];
}

TextLabel* PauseRowLabel(int32_t row) {
    if (row < 0 || row >= kRows) return nullptr;
    // Searches in the same order as PauseRowCheck, so a row's label and box come from the same
    // screen.
    return gAllies.labels[row] ? gAllies.labels[row] : gMessages.labels[row];
}

// Null while the help screen is not built. The list's item owns the label, so a caller must not
// delete it.
TextLabel* PauseHelpLabel() {
    return gHelp.helpLabel;
}
