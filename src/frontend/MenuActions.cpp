/*
 * Handles clicks on the shell's menu, training and customize buttons. A handler that leads to
 * another screen first sets the globals it is in charge of, such as the level file name or the
 * funds, and then sends the shell state. A refusal plays its sound and sends no state. The
 * customize screen goes back to one state in a network game and to another outside it.
 */
#include "frontend/MenuActions.h"

#include <cstdio>

#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/EventDispatcher.h"
#include "frame/ListBox.h"
#include "frontend/CustomizeItems.h"
#include "frontend/QuickStartTexts.h"
#include "frontend/Shell.h"
#include "mission/LevelOverrides.h"
#include "mission/PurchaseList.h"
#include "net/SetupMessages.h"
#include "world/MissionLink.h"

int32_t gCustomizeConfirmed = 0;
int32_t gStartingFunds = 0;
int32_t gFunds = 0;

namespace {

constexpr int32_t kDemoLesson = 0;
constexpr int32_t kLastLesson = 3;

void PlayRow(int32_t row) {
    gSoundManager.Play(row, 0.0f, 1.0f, 0.0f, 0, 0);
}

} // namespace

int32_t OnMainMenuSingle(BitmapButton*, int32_t, int32_t) {
    PlayRow(kSoundClick);
    SendShellState(kShellSinglePlayer);
    return 1;
}

int32_t OnNotAvailableButton(BitmapButton*, int32_t, int32_t) {
    PlayRow(kSoundNotAvailable);
    return 1;
}

void PlayNotAvailableSound() {
    PlayRow(kSoundNotAvailable);
}

int32_t OnTrainingButton(BitmapButton*, int32_t, int32_t lesson) {
    // Lessons 1 to 3 name their own file, so 2 gives Training2.lfl; any other number, a negative
    // one included, starts the sahara mission.
    if (lesson > kDemoLesson && lesson <= kLastLesson) {
        std::snprintf(gLevelFileName, sizeof gLevelFileName, "Training%01d.lfl", lesson);
        SendShellState(kShellTrainingVideo);
    } else {
        std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s", "sahara.lfl");
        SendShellState(kShellSingleMission);
    }
    return 1;
}

int32_t OnQuickStartCustomize(BitmapButton*, int32_t, int32_t) {
    SendShellState(kShellCustomize);
    return 1;
}

int32_t OnCustomizeOk(BitmapButton*, int32_t, int32_t) {
    gCustomizeConfirmed = 1;
    SendShellState(gNetworkGame ? kShellNetworkSetUp : kShellQuickStart);
    return 1;
}

int32_t OnCustomizeCancel(BitmapButton*, int32_t, int32_t) {
    // A network game goes back with gFunds as it stands; otherwise the funds return to the level's
    // starting sum.
    if (gNetworkGame) {
        SendShellState(kShellNetworkSetUp);
        return 1;
    }
    gFunds = gStartingFunds;
    AcquireLflOverrides();
    SendShellState(kShellQuickStart);
    return 1;
}

int32_t OnCustomizeAutobuy(BitmapButton*, int32_t, int32_t) {
    // The purchase comes first, because the list, ratings and funds are shown again after it.
    BuyStoredUnits(gFunds);
    if (gDispatcher) gDispatcher->Send(kCustomizeListId, kListCallbackMessage, 0);
    ShowRatingTexts();
    ShowFundsTexts();
    gSetup.playerSetupChanged = true;
    return 1;
}
