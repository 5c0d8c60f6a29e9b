#pragma once
#include <cstdint>

class BitmapButton;
class TextLabel;
class ToggleButton;

// The pause menu: small screens drawn over the running mission. Each is one routine taking a step:
// 0 build, 1 activate, 2 deactivate, 3 draw, 4 destroy (safe on a screen that is not built).
// gPauseScreen is the screen shown: 1 main, 2 load, 3 save, 4 options, 5 allies, 6 messages,
// 7 help, 8 graphics, 9 volume, 10 CD music; 0 none.
extern int32_t gPauseScreen;

enum PauseScreenNumber : int32_t {
    kPauseNone = 0,
    kPauseMain = 1,
    kPauseOptions = 4,
    kPauseAllies = 5,
    kPauseMessages = 6,
    kPauseHelp = 7,
    kPauseGraphics = 8,
    kPauseVolume = 9,
    kPauseCd = 10,
};

enum PauseStep : int32_t {
    kPauseBuild = 0,
    kPauseActivate = 1,
    kPauseDeactivate = 2,
    kPauseDraw = 3,
    kPauseDestroy = 4,
};

void ShowPauseMainScreen(int32_t step);
void ShowPauseOptionsScreen(int32_t step);
void ShowPauseAlliesScreen(int32_t step);
void ShowPauseMessagesScreen(int32_t step);
void ShowPauseHelpScreen(int32_t step);
// The dispatcher's ticks once, then the current screen's draw step.
void RefreshPauseScreen();
// Closes the menu: every screen's destroy step.
void CloseAllPauseScreens();

// The help screen's text for the current level and layout.
void PauseHelpText(char* out, int32_t size, bool lowResolution);
// The message flags of the four player slots the messages screen sets (1 when a network game is set
// up). Chat goes to every player whatever they hold.
extern int32_t gPauseMessageFlags[4];

// The built widgets, null while not built (the tests press them): the main screen's buttons in their
// order (help, load or allies, save or messages, options, resume, exit), and a row's check box.
BitmapButton* PauseMainButton(int32_t index);
// The options screen's buttons: volume, mode, graphics, back.
BitmapButton* const* PauseOptionsButtons();
ToggleButton* PauseRowCheck(int32_t row);
TextLabel* PauseRowLabel(int32_t row);
TextLabel* PauseHelpLabel();
