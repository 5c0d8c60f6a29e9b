/*
 * Makes the load, save and main-menu buttons as one set and hands them to the calling screen,
 * which owns them until DeleteCampaignFileButtons. Load and save mark the campaign's saves as the
 * ones to show and then open the pause menu's dialogs, while main menu sends a shell state.
 */
#include "frontend/CampaignFileButtons.h"

#include <string>

#include "audio/SoundList.h"
#include "frame/BitmapButton.h"
#include "frontend/CampaignFiles.h"
#include "frontend/PauseFileScreens.h"
#include "frontend/SharedControls.h"
#include "frontend/Shell.h"

namespace {

constexpr int32_t kButtonsY = 454, kDepth = 51;
constexpr int32_t kSaveX = 434, kMainMenuX = 520;

int32_t OpenLoad(BitmapButton*, int32_t, int32_t) {
    // Set before the dialog is built; LeaveCampaignMap also reads this flag to decide whether to
    // close the dialogs.
    gCampaignFileScreen = 1;
    ShowPauseLoadScreen(0);
    ShowPauseLoadScreen(1);
    return 1;
}

int32_t OpenSave(BitmapButton*, int32_t, int32_t) {
    gCampaignFileScreen = 1;
    ShowPauseSaveScreen(0);
    ShowPauseSaveScreen(1);
    return 1;
}

int32_t GoToMainMenu(BitmapButton*, int32_t, int32_t) {
    SendShellState(kShellMainMenu);
    return 1;
}

BitmapButton* Make(const char* folder, const char* stem, ButtonCallback action, int32_t x) {
    BitmapButton* button =
        MakeStemButton(kNoId, (std::string(folder) + stem).c_str(), kSoundRollover, kSoundClick);
    button->SetCallbacks(action, 0, nullptr, 0, nullptr);
    button->MoveTo(x, kButtonsY, kDepth);
    button->Show();
    button->Activate();
    return button;
}

} // namespace

CampaignFileButtons MakeCampaignFileButtons(const char* folder, int32_t loadX) {
    return CampaignFileButtons{Make(folder, "load", OpenLoad, loadX), Make(folder, "save", OpenSave, kSaveX),
                               Make(folder, "mainmenu", GoToMainMenu, kMainMenuX)};
}

// The struct is cleared after the deletes, so a second call deletes null pointers, which does
// nothing.
void DeleteCampaignFileButtons(CampaignFileButtons* buttons) {
    delete buttons->load;
    delete buttons->save;
    delete buttons->mainMenu;
    *buttons = CampaignFileButtons{};
}
