/*
 * Builds and removes the column menus from one table keyed by shell state. EnterMenu looks up the
 * state's row, creates its background and buttons and places the shared gear; a button's click
 * then either sends the shell a new state or calls a function. LeaveMenu deletes what EnterMenu
 * created, and has to run before another menu is entered because both work on the same background
 * and button pointers. The training menu also sets up a local game, which lasts beyond the menu
 * when a mission or training video follows.
 */
#include "frontend/MainMenus.h"

#include <cstdio>
#include <iterator>

#include "audio/CdAudio.h"
#include "audio/SoundList.h"
#include "frame/AnimatedPicture.h"
#include "frame/BitmapButton.h"
#include "frame/Display.h"
#include "frame/Picture.h"
#include "frontend/MenuActions.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "mission/LevelOverrides.h"
#include "net/NetSetup.h"

namespace {

constexpr int32_t kButtonX = 129;
constexpr int32_t kButtonDepth = 10;
constexpr int32_t kGearX = 544, kGearY = 383, kGearDepth = 12;
constexpr int32_t kNone = kNoControlSound;
constexpr int32_t kTrainingSetupEntries[] = {21, 22};
// Sizes both the table's rows and the live button array, so a menu with more buttons needs this
// raised first.
constexpr int32_t kMostButtons = 6;
// The earlier build's main menu sends the single-player state straight from its button, its options
// menu calls the remapping button "keyboard", and its training menu has a sixth button, help, that
// only refuses.
constexpr bool kEarlierBuild = PYXEN_BUILD;

// A button of a column menu: its click sends `state`, or calls `action` with `param`.
struct MenuButtonSpec {
    int32_t id;
    // The common start of the button's three picture names; MakeButton adds the ending for each
    // look.
    const char* stem;
    int32_t y;
    // Null means the click sends a state, and this choice decides how `param` is read.
    ButtonCallback action;
    int32_t param; // the state to send, or the action's parameter
    int32_t rolloverSound, clickSound;
};

struct MenuSpec {
    int32_t state;
    const char* background;
    MenuButtonSpec buttons[kMostButtons];
    // How many of the listed buttons are created. The training menu lists six, but its count of 5
    // leaves out the last, help, unless kEarlierBuild is set.
    int32_t count;
};

// Each state appears once, as FindMenu stops at the first match. Button ids are not unique, even
// within a menu: 162 stands twice in the single-player menu and 160 on every training button, so a
// lesson is told apart by its `param`, not its id.
const MenuSpec kMenus[] = {
    {kShellMainMenu,
     "media\\dibs\\mainmenu\\mainmenu.bmp",
     {kEarlierBuild ? MenuButtonSpec{120, "media\\dibs\\mainmenu\\single", 137, nullptr, kShellSinglePlayer,
                                     kSoundRollover, kSoundClick}
                    : MenuButtonSpec{120, "media\\dibs\\mainmenu\\single", 137, OnMainMenuSingle, 0,
                                     kSoundRollover, kNone},
      {121, "media\\dibs\\mainmenu\\multi", 191, OnNotAvailableButton, 0, kSoundRollover, kSoundClick},
      {122, "media\\dibs\\mainmenu\\options", 245, nullptr, kShellOptions, kSoundRollover, kSoundClick},
      {123, "media\\dibs\\mainmenu\\credits", 299, nullptr, kShellCredits, kSoundRollover, kSoundClick},
      {124, "media\\dibs\\mainmenu\\exit", 353, nullptr, kShellSlideShow, kSoundRollover, kSoundClick}},
     5},
    {kShellSinglePlayer,
     "media\\dibs\\single\\singleplay.bmp",
     {{160, "media\\dibs\\single\\quick", 137, OnNotAvailableButton, 0, kSoundRollover, kSoundClick},
      {161, "media\\dibs\\single\\new", 191, OnNotAvailableButton, 0, kSoundRollover, kSoundClick},
      {162, "media\\dibs\\single\\playdemo", 245, nullptr, kShellTrainingMenu, kSoundRollover, kSoundClick},
      {162, "media\\dibs\\single\\load", 299, OnNotAvailableButton, 0, kSoundRollover, kSoundClick},
      {163, "media\\dibs\\single\\main", 353, nullptr, kShellMainMenu, kSoundRollover, kSoundClick}},
     5},
    {kShellOptions,
     "media\\dibs\\opts\\options.bmp",
     {{200, "media\\dibs\\opts\\graphics", 137, nullptr, kShellGraphics, kSoundRollover, kSoundClick},
      {201, kEarlierBuild ? "media\\dibs\\opts\\keyboard" : "media\\dibs\\opts\\controls", 201, nullptr,
       kShellRemapKeys, kSoundRollover, kSoundClick},
      {202, "media\\dibs\\opts\\sound", 265, OnNotAvailableButton, 0, kSoundRollover, kSoundClick},
      {203, "media\\dibs\\single\\main", 329, nullptr, kShellMainMenu, kSoundRollover, kSoundClick}},
     4},
    {kShellTrainingMenu,
     "media\\dibs\\training\\demo.bmp",
     {{160, "media\\dibs\\training\\train1", 137, OnTrainingButton, 1, kSoundRollover, kSoundClick},
      {160, "media\\dibs\\training\\train2", 191, OnTrainingButton, 2, kSoundRollover, kSoundClick},
      {160, "media\\dibs\\training\\train3", 245, OnTrainingButton, 3, kSoundRollover, kSoundClick},
      {160, "media\\dibs\\training\\mission1", 299, OnTrainingButton, 0, kSoundRollover, kSoundClick},
      {160, "media\\dibs\\training\\cancel", 353, nullptr, kShellSinglePlayer, kSoundRollover,
       kSoundShellCancel},
      {160, "media\\dibs\\training\\help", 407, OnNotAvailableButton, 0, kSoundRollover, kSoundClick}},
     kEarlierBuild ? 6 : 5},
};

// Null for a state that is no column menu, which is how the functions below know to leave such a
// state alone.
const MenuSpec* FindMenu(int32_t state) {
    for (const MenuSpec& menu : kMenus)
        if (menu.state == state) return &menu;
    return nullptr;
}

// The one menu on screen.
Picture* gBackground = nullptr;
// Slots beyond the current menu's count stay null, so LeaveMenu can go through the whole array
// whichever menu was shown.
BitmapButton* gButtons[kMostButtons] = {};

// The stem "media\\dibs\\mainmenu\\multi" gives "multioff.bmp", "multiroll.bmp" and "multion.bmp"
// in that folder, so a new button needs all three pictures. A name longer than kPictureNameSize
// allows is cut short.
BitmapButton* MakeButton(const MenuButtonSpec& spec) {
    char normal[kPictureNameSize], rollover[kPictureNameSize], pressed[kPictureNameSize];
    std::snprintf(normal, sizeof normal, "%soff.bmp", spec.stem);
    std::snprintf(rollover, sizeof rollover, "%sroll.bmp", spec.stem);
    std::snprintf(pressed, sizeof pressed, "%son.bmp", spec.stem);
    // The two constructors differ in what a click does: the first calls `action` with `param`, the
    // second sends Shell::kGoToState with `param` as the state to the shell's receiver.
    BitmapButton* button =
        spec.action ? new BitmapButton(spec.id, normal, rollover, pressed, nullptr, spec.action, spec.param,
                                       nullptr, 0, nullptr)
                    : new BitmapButton(spec.id, normal, rollover, pressed, nullptr, Shell::kReceiverId,
                                       Shell::kGoToState, spec.param, kNoMessage, 0);
    if (!button) return nullptr;
    button->SetSounds(spec.rolloverSound, spec.clickSound);
    button->MoveTo(kButtonX, spec.y, kButtonDepth);
    button->Show();
    button->Activate();
    return button;
}

} // namespace

bool IsMenuState(int32_t state) {
    return FindMenu(state) != nullptr;
}

// Row 2 of the options menu is at {129, 265}. Row 4 gives {-1, -1}, because that menu has four
// buttons counted from 0, and so does any state without a menu.
MenuButtonPlace MenuButtonAt(int32_t state, int32_t row) {
    const MenuSpec* menu = FindMenu(state);
    if (!menu || row < 0 || row >= menu->count) return {-1, -1};
    return {kButtonX, menu->buttons[row].y};
}

// The pointers are overwritten without deleting what they held, so the previous menu must already
// have been left.
void EnterMenu(int32_t state, int32_t previous) {
    const MenuSpec* menu = FindMenu(state);
    if (!menu) return;
    gBackground = new Picture();
    if (gBackground) {
        gBackground->SetImage(menu->background);
        gBackground->MoveTo(0, 0, 0);
        gBackground->Show();
    }
    for (int32_t i = 0; i < menu->count; ++i) gButtons[i] = MakeButton(menu->buttons[i]);
    // The gear is shared between screens, so it is only moved and shown here and hidden on
    // leaving, never deleted.
    if (AnimatedPicture* gear = SharedGear()) {
        gear->MoveTo(kGearX, kGearY, kGearDepth);
        gear->Show();
    }
    if (state == kShellMainMenu) {
        ShowArrowCursor();
        // The music starts with the first main menu of the run.
        if (previous == kShellTitle || previous == kShellStartUp) CdAudioInit(0);
    }
    // The two entries are zeroed after NetSetupLocal, so whatever values it leaves in them do not
    // reach the lesson. LeaveMenu holds the matching teardown.
    if (state == kShellTrainingMenu) {
        ClearLflOverrides();
        NetSetupLocal();
        for (int32_t entry : kTrainingSetupEntries) gLocalSetupRecords[0][entry] = 0;
    }
}

// `next` matters only when leaving the training menu: cancel leads to kShellSinglePlayer and ends
// the local game, while kShellSingleMission finds it still set up.
void LeaveMenu(int32_t state, int32_t next) {
    if (!FindMenu(state)) return;
    if (AnimatedPicture* gear = SharedGear()) gear->Hide();
    delete gBackground;
    gBackground = nullptr;
    // Taken by reference so that each slot is cleared along with its button; otherwise a shorter
    // menu shown next would leave old pointers to be deleted twice.
    for (BitmapButton*& button : gButtons) {
        delete button;
        button = nullptr;
    }
    // A lesson or the demonstration keeps the single-machine game for its mission.
    if (state == kShellTrainingMenu && next != kShellSingleMission && next != kShellTrainingVideo)
        NetTeardownLocal();
}
