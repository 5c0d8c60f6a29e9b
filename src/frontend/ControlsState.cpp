/*
 * Runs the controls screen from entry to leave. Entering builds the widgets into file-level
 * pointers and opens input; leaving closes input and frees them, and each enter needs its leave
 * before the next, because entering overwrites the pointers. Key changes go to the live key map,
 * which OK saves and Cancel reloads, while the toggle, the sliders and the device picture write
 * straight into gSettings.
 */
#include "frontend/ControlsState.h"

#include <cstdio>

#include "audio/SoundManager.h"
#include "frame/AnimatedPicture.h"
#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/Picture.h"
#include "frame/ScreenRegion.h"
#include "frame/Settings.h"
#include "frame/Slider.h"
#include "frontend/ControlsScreen.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"
#include "platform/window/Window.h"
#include "tank/GameMode.h"
#include "tank/InputDevices.h"
#include "tank/KeyMap.h"

namespace {

constexpr int32_t kListX = 102, kListY = 124, kItemDepth = 10;
constexpr int32_t kButtonY = 393;
constexpr int32_t kGearX = 544, kGearY = 383, kGearDepth = 12;
const char kBackground[] = "media\\dibs\\opts\\kbd\\keyboard.bmp";

// One row of the button table. The stem is a picture path without its state ending, and there is
// no y because the buttons share kButtonY.
struct ButtonSpec {
    int32_t id;
    const char* stem;
    int32_t x;
    ButtonCallback action;
    int32_t clickSound;
};

constexpr int32_t kToggleX = 237, kToggleY = 84;
constexpr int32_t kSliderX = 365, kSliderYs[2] = {80, 94};
constexpr int32_t kSliderWidth = 100, kSliderHeight = 13, kSliderKind = 6;

// These widgets belong to this screen. The gear and the joystick picture come from the shared
// controls instead, so they are only shown and hidden here, never deleted.
Picture* gBackground = nullptr;
ToggleButton* gJoystickToggle = nullptr;
Slider* gSensitivity[2] = {};
KeyBindingList* gKeyList = nullptr;
constexpr int32_t kButtonCount = 3;
BitmapButton* gButtons[kButtonCount] = {};

int32_t AcceptKeys(BitmapButton*, int32_t, int32_t) {
    // A key map that could not be written keeps the screen up, with the cancel sound, rather than
    // leave as if it had been kept.
    if (!SaveKeyMap()) {
        gSoundManager.Play(kSoundShellCancel, 0.0f, 1.0f, 0.0f, 0, 0);
        return 1;
    }
    SendShellState(kShellOptions);
    return 1;
}

// Rows are pictures drawn with their key's name, so a new map alone would leave the old names on
// show. The message goes to the id the key list was made with, to have it refilled. The screen
// stays up, so the defaults can still be kept or cancelled.
int32_t RestoreDefaultKeys(BitmapButton*, int32_t, int32_t) {
    SetDefaultKeyMap();
    if (gDispatcher) gDispatcher->Send(kRemapListReceiver, kListCallbackMessage, -1);
    return 1;
}

int32_t CancelKeys(BitmapButton*, int32_t, int32_t) {
    // A file that cannot be read whole leaves the map as it stands.
    LoadKeyMap();
    SendShellState(kShellOptions);
    return 1;
}

const ButtonSpec kButtons[kButtonCount] = {
    {201, "media\\dibs\\opts\\kbd\\ok", 94, AcceptKeys, kSoundClick},
    {202, "media\\dibs\\opts\\kbd\\restore", 232, RestoreDefaultKeys, kSoundClick},
    {203, "media\\dibs\\opts\\kbd\\cancel", 456, CancelKeys, kSoundShellCancel},
};

// The stem grows into three file names: one ending in "ok" gives okoff.bmp, okroll.bmp and
// okon.bmp. A name that does not fit kPictureNameSize is cut short by snprintf, so stems must
// leave room for the longest ending, "roll.bmp".
BitmapButton* MakeButton(const ButtonSpec& spec) {
    char normal[kPictureNameSize], rollover[kPictureNameSize], pressed[kPictureNameSize];
    std::snprintf(normal, sizeof normal, "%soff.bmp", spec.stem);
    std::snprintf(rollover, sizeof rollover, "%sroll.bmp", spec.stem);
    std::snprintf(pressed, sizeof pressed, "%son.bmp", spec.stem);
    auto* button =
        new BitmapButton(spec.id, normal, rollover, pressed, nullptr, spec.action, 0, nullptr, 0, nullptr);
    button->SetSounds(kSoundRollover, spec.clickSound);
    button->MoveTo(spec.x, kButtonY, kItemDepth);
    button->Show();
    button->Activate();
    return button;
}

// The remapping screen's toggle and sliders set the mouse's steering: the toggle its invert flag,
// the first slider its sensitivity and the second its acceleration, in the settings record's order
// (its file writes the two the other way round).
float* SensitivitySetting(int32_t which) {
    // Null while no settings exist; both users of the pointer test for it.
    if (!gSettings) return nullptr;
    return which == 0 ? &gSettings->m_mouseSensitivity : &gSettings->m_mouseAcceleration;
}

// Returns 1 even when there was nothing to store to or from.
int32_t StoreSensitivity(int32_t which, const float* value) {
    if (float* setting = SensitivitySetting(which); setting && value) *setting = *value;
    return 1;
}

} // namespace

// The callback is handed a plain BitmapButton, and m_down is read through the ToggleButton, hence
// the cast. The flag is stored as exactly 1 or 0, and entry compares it with 1 to restore the
// toggle.
int32_t ToggleJoystick(BitmapButton* button, int32_t, int32_t) {
    auto* toggle = dynamic_cast<ToggleButton*>(button);
    if (gSettings && toggle) gSettings->m_invertMouse = toggle->m_down ? 1 : 0;
    return 1;
}

// The frame number is itself the stored control device, and entry sets the frame back from that
// field. The order of the picture's frames therefore has to match the device values. A negative
// frame is not stored.
int32_t StepJoystickButtonPicture(ScreenRegion*, int32_t, int32_t) {
    AnimatedPicture* picture = Shared().joyPicture;
    if (!picture) return 1;
    // The picture runs round: after its last frame comes its first.
    picture->m_stopAtEnds = 0;
    picture->m_step = 1;
    const int32_t frame = picture->NextFrame();
    if (gSettings && frame >= 0) gSettings->m_controlDevice = frame;
    return 1;
}

int32_t SetSensitivity1(Slider*, int32_t, float* value) {
    return StoreSensitivity(0, value);
}

int32_t SetSensitivity2(Slider*, int32_t, float* value) {
    return StoreSensitivity(1, value);
}

void EnterControlsScreen() {
    gBackground = new Picture();
    gBackground->SetTransparency(kPictureOpaque);
    gBackground->SetImage(kBackground);
    gBackground->MoveTo(0, 0, 0);
    gBackground->Show();

    // The id must stay the one RestoreDefaultKeys sends its message to.
    gKeyList = new KeyBindingList(kRemapListReceiver, kKeyListFlags, BuildControlsScreen);
    gKeyList->SetWidth(kKeyListWidth);
    gKeyList->SetHeight(kKeyListHeight);
    gKeyList->MoveTo(kListX, kListY, kItemDepth);
    gKeyList->Show();
    gKeyList->Activate();

    for (int32_t i = 0; i < kButtonCount; ++i) gButtons[i] = MakeButton(kButtons[i]);
    // The up picture also serves as the rollover picture, so the toggle looks the same under the
    // pointer; its rollover sound is left out to match.
    gJoystickToggle = new ToggleButton(
        kNoId, "media\\dibs\\opts\\kbd\\upbutton.bmp", "media\\dibs\\opts\\kbd\\upbutton.bmp",
        "media\\dibs\\opts\\kbd\\downbutton.bmp", ToggleJoystick, 0, nullptr, 0, nullptr);
    gJoystickToggle->SetSounds(kNoControlSound, kSoundClick);
    gJoystickToggle->MoveTo(kToggleX, kToggleY, kItemDepth);
    gJoystickToggle->SetTransparency(kPictureKeyed);
    // The toggle takes its state from the settings before it is first shown.
    if (gSettings && gSettings->m_invertMouse == 1) gJoystickToggle->SetDown();
    gJoystickToggle->Show();
    gJoystickToggle->Activate();
    SliderCallback setters[2] = {SetSensitivity1, SetSensitivity2};
    for (int32_t i = 0; i < 2; ++i) {
        // Index 0 is sensitivity and 1 acceleration, for the setter, the height on screen and the
        // starting value alike. Without settings a slider starts at 0.
        const float* start = SensitivitySetting(i);
        gSensitivity[i] =
            new Slider(kNoId, "media\\dibs\\opts\\kbd\\knob.bmp", kSliderWidth, kSliderHeight, setters[i],
                       kSliderKind, kSliderHorizontal, start ? *start : 0.0f, nullptr, nullptr);
        gSensitivity[i]->MoveTo(kSliderX, kSliderYs[i], kItemDepth);
        gSensitivity[i]->Show();
        gSensitivity[i]->Activate();
    }
    if (AnimatedPicture* gear = SharedGear()) {
        gear->MoveTo(kGearX, kGearY, kGearDepth);
        gear->Show();
    }
    // The first fill is a direct call; the builder ignores both -1 arguments and clears the list
    // before adding rows, so nothing appears twice.
    BuildControlsScreen(gKeyList, -1, -1);
    if (ScreenRegion* area = Shared().joyArea) area->Activate();
    if (AnimatedPicture* picture = Shared().joyPicture) {
        // Shows the device chosen earlier, so that the next step goes on from it.
        if (gSettings) picture->SetFrame(gSettings->m_controlDevice);
        picture->Show();
    }
    // Input and the remapping mode come last, when the list that takes the pressed keys is already
    // built and active.
    InitDirectInput(plat::kGameWindow);
    SetGameMode(kModeKeyRemap);
}

// Undoes the entry starting with the mode and the input, so that both are off before the key list
// is deleted. Pointers are nulled after each delete, which lets the accessors below report a
// closed screen as null.
void LeaveControlsScreen() {
    SetGameMode(kModeNoMission);
    ShutdownDirectInput();
    if (AnimatedPicture* gear = SharedGear()) gear->Hide();
    if (ScreenRegion* area = Shared().joyArea) area->Deactivate();
    if (AnimatedPicture* picture = Shared().joyPicture) picture->Hide();
    delete gJoystickToggle;
    gJoystickToggle = nullptr;
    for (Slider*& slider : gSensitivity) {
        delete slider;
        slider = nullptr;
    }
    delete gBackground;
    gBackground = nullptr;
    delete gKeyList;
    gKeyList = nullptr;
    for (BitmapButton*& button : gButtons) {
        delete button;
        button = nullptr;
    }
}

// Null unless the screen is up.
KeyBindingList* ControlsKeyList() {
    return gKeyList;
}

ToggleButton* ControlsJoystickToggle() {
    return gJoystickToggle;
}

// An index other than 0 or 1 gives null rather than reading past the two sliders.
Slider* ControlsSensitivitySlider(int32_t which) {
    return which == 0 || which == 1 ? gSensitivity[which] : nullptr;
}
