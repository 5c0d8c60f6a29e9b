#include "frontend/ControlsState.h"

#include <cstdio>

#include "frame/AnimatedPicture.h"
#include "frame/BitmapButton.h"
#include "frame/EventDispatcher.h"
#include "frame/Picture.h"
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
constexpr int32_t kSoundRoll = 144, kSoundClick = 145, kSoundCancel = 146;
const char kBackground[] = "media\\dibs\\opts\\kbd\\keyboard.bmp";

struct ButtonSpec {
    int32_t id;
    const char* stem;
    int32_t x;
    ButtonCallback action;
    int32_t clickSound;
};

Picture* gBackground = nullptr;
KeyBindingList* gKeyList = nullptr;
constexpr int32_t kButtonCount = 3;
BitmapButton* gButtons[kButtonCount] = {};

int32_t AcceptKeys(BitmapButton*, int32_t, int32_t) {
    SaveKeyMap();
    SendShellState(kShellOptions);
    return 1;
}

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
    {203, "media\\dibs\\opts\\kbd\\cancel", 456, CancelKeys, kSoundCancel},
};

BitmapButton* MakeButton(const ButtonSpec& spec) {
    char normal[kPictureNameSize], rollover[kPictureNameSize], pressed[kPictureNameSize];
    std::snprintf(normal, sizeof normal, "%soff.bmp", spec.stem);
    std::snprintf(rollover, sizeof rollover, "%sroll.bmp", spec.stem);
    std::snprintf(pressed, sizeof pressed, "%son.bmp", spec.stem);
    auto* button =
        new BitmapButton(spec.id, normal, rollover, pressed, nullptr, spec.action, 0, nullptr, 0, nullptr);
    button->SetSounds(kSoundRoll, spec.clickSound);
    button->MoveTo(spec.x, kButtonY, kItemDepth);
    button->Show();
    button->Activate();
    return button;
}

} // namespace

void EnterControlsScreen() {
    gBackground = new Picture();
    gBackground->SetTransparency(kPictureOpaque);
    gBackground->SetImage(kBackground);
    gBackground->MoveTo(0, 0, 0);
    gBackground->Show();

    gKeyList = new KeyBindingList(kRemapListReceiver, kKeyListFlags, BuildControlsScreen);
    gKeyList->SetWidth(kKeyListWidth);
    gKeyList->SetHeight(kKeyListHeight);
    gKeyList->MoveTo(kListX, kListY, kItemDepth);
    gKeyList->Show();
    gKeyList->Activate();

    for (int32_t i = 0; i < kButtonCount; ++i) gButtons[i] = MakeButton(kButtons[i]);
    if (AnimatedPicture* gear = SharedGear()) {
        gear->MoveTo(kGearX, kGearY, kGearDepth);
        gear->Show();
    }
    BuildControlsScreen(gKeyList, -1, -1);
    InitDirectInput(plat::kGameWindow);
    SetGameMode(kModeKeyRemap);
}

void LeaveControlsScreen() {
    SetGameMode(kModeNoMission);
    ShutdownDirectInput();
    if (AnimatedPicture* gear = SharedGear()) gear->Hide();
    delete gBackground;
    gBackground = nullptr;
    delete gKeyList;
    gKeyList = nullptr;
    for (BitmapButton*& button : gButtons) {
        delete button;
        button = nullptr;
    }
}

KeyBindingList* ControlsKeyList() {
    return gKeyList;
}
