#pragma once
#include <cstdint>

class AnimatedPicture;
class BitmapButton;
class ListBox;
class Picture;
class RadioButton;
class ScreenRegion;
class Slider;
class TextLabel;
class TextListBox;

// The controls every menu screen shares, built once per stay in the front end (before the first
// menu and again after every mission) and kept until the front end is left. The screens only show,
// hide, place, activate and deactivate them. Every pointer is null while they are not built.
struct SharedControlSet {
    // The quick-start screen.
    BitmapButton* launch = nullptr;
    BitmapButton* cancel = nullptr;
    BitmapButton* customize = nullptr;
    ListBox* levelList = nullptr;
    AnimatedPicture* gear = nullptr;
    RadioButton* kinds[3] = {}; // single-player, multiplayer and campaign levels
    TextLabel* information = nullptr;
    TextLabel* rating = nullptr;
    TextLabel* difficulty = nullptr;
    // The customize panel.
    Picture* panel = nullptr;
    TextListBox* itemList = nullptr;
    BitmapButton* leftArrow = nullptr;
    BitmapButton* rightArrow = nullptr;
    RadioButton* tabs[4] = {};
    BitmapButton* ok = nullptr;
    BitmapButton* autobuy = nullptr;
    BitmapButton* panelCancel = nullptr;
    TextLabel* startingFunds = nullptr;
    TextLabel* funds = nullptr;
    BitmapButton* fundsUp = nullptr;
    BitmapButton* fundsDown = nullptr;
    // The remapping screen's joystick-button picture and the click area over it.
    AnimatedPicture* joyPicture = nullptr;
    ScreenRegion* joyArea = nullptr;
    // The sound panel.
    Picture* soundPanel = nullptr;
    RadioButton* cdModes[3] = {}; // in order, random, repeat
    TextLabel* trackLabel = nullptr;
    BitmapButton* trackUp = nullptr;
    BitmapButton* trackDown = nullptr;
    Slider* cdVolume = nullptr;
    Slider* effectsVolume = nullptr;
    BitmapButton* soundOk = nullptr;
};

void BuildSharedControls();
void DestroySharedControls();
SharedControlSet& Shared();
// The turning gear of the menus' lower right corner, null while the shared controls are not built.
AnimatedPicture* SharedGear();

constexpr int32_t kShellSoundGroup = 1;
// The menus' palette.
constexpr char kShellPalette[] = "media\\palettes\\shellpal.bmp";

// Button pictures by stem: "<stem>off.bmp", "<stem>roll.bmp", "<stem>on.bmp".
BitmapButton* MakeStemButton(int32_t id, const char* stem, int32_t rolloverSound, int32_t clickSound);
