/*
 * Runs the chat line typed during a mission, from opening it to sending or dropping it. StartChat
 * puts the player's name in gChatText and adds it as a message line; HandleChatKey then edits the
 * text behind the name and redraws that same line. Enter sends the line to the other players in a
 * network game, and otherwise tries it as a chat code. The redraws act on the last message line,
 * so the chat line must stay last while gChatOn is set.
 */
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "audio/SoundManager.h"
#include "frame/Settings.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/Hud.h"
#include "tank/MissionPort.h"
#include "world/BasicObject.h"
#include "world/MissionLink.h"
#include "world/TurretControl.h"

int32_t gChatOn = 0;

namespace {

constexpr int32_t kChatLimit = 39; // characters, the name's prefix included
constexpr float kChatPitch = 2.0f;
constexpr float kClickDistance = 0.7f;
constexpr char kChatPrompt[] = "Chat mode: \n'Enter' to confirm \n'esc' to cancel";

// The character each scan code types; '_' types none.
constexpr char kScanCharacters[] =
    "__1234567890-=_\tQWERTYUIOP[]__ASDFGHJKL;'~_\\ZXCVBNM,./_*_ _____________789-456+1230."
    "_________________________________________________________=___@:_____________"
    "___________________,_/________________________________________";
static_assert(sizeof kScanCharacters - 1 == 222);

char gChatText[kChatLimit + 1] = {};
int32_t gChatLength = 0;
int32_t gChatPrefixLength = 0;
int32_t gChatAuxiliary = 0;

void PlayClick() {
    gSoundManager.Play(kSoundKeyClick, kClickDistance, 1.0f, 1.0f, 0, 0);
}

// The chat codes of a game without network play. Each answers with its text, or none.
const char* RunChatCode(const char* line) {
    HumanPlayer* side = LocalHumanSide();
    // The scan table types capitals only, so the codes are compared without regard to case. A code
    // that switches something off returns null, and HandleChatKey then posts nothing.
    if (strcasecmp(line, "brel") == 0) {
        gArmourCheat = !gArmourCheat;
        return gArmourCheat ? "\abrel ass!" : nullptr;
    }
    if (strcasecmp(line, "vorsk") == 0) {
        // Steps through 0, 1, 2 and back to 0, so the third entry turns it off.
        gCheatLevel = (gCheatLevel + 1) % 3;
        return gCheatLevel ? "\avorsk!" : nullptr;
    }
    if (strcasecmp(line, "plimtaven") == 0) {
        gUnlimitedAmmo = !gUnlimitedAmmo;
        return gUnlimitedAmmo ? "\aplimtaven!" : nullptr;
    }
    if (strcasecmp(line, "grawn") == 0) {
        // Raises level 0 to 1 but keeps a level of 2. Unlike the codes above, entering this one
        // again turns nothing off.
        if (gCheatLevel < 1) gCheatLevel = 1;
        gArmourCheat = 1;
        gUnlimitedAmmo = 1;
        return "\agrawn!";
    }
    if (strcasecmp(line, "ki dobar") == 0) {
        if (side) side->EarnCredits(100);
        return "\acheap foo!";
    }
    if (strcasecmp(line, "fen ki dobar") == 0) {
        if (side) side->EarnCredits(5000);
        return "\ahella cheap foo!";
    }
    if (strcasecmp(line, "zarquentibly") == 0) gLaserFireVolume = 0.00001f;
    return nullptr;
}

void EndChat() {
    SetMessageLineState();
    gChatText[0] = 0;
    gChatLength = 0;
    gChatOn = 0;
}

} // namespace

void PostChatPrompt() {
    PostInputText(kChatPrompt);
}

void StartChat() {
    // HandleChatKey ignores key releases, so a control still held here would get no release from
    // it.
    if (TurretControl* wraith = LocalWraithControls()) wraith->ReleaseAll();
    PlayInputSound(kSoundBeep, kChatPitch);
    PostChatPrompt();
    HumanPlayer* side = LocalHumanSide();
    const char* name = side && side->m_name[0] ? side->m_name : gPlayerName;
    std::snprintf(gChatText, sizeof gChatText, "%s: ", name);
    // Measured after snprintf has cut the text to 39 characters, so a long name leaves less room,
    // or none. "Ann" gives a prefix of 5 and leaves 34 characters to type.
    gChatLength = gChatPrefixLength = static_cast<int32_t>(std::strlen(gChatText));
    AddMessageLine(gChatText);
    gChatOn = 1;
}

void HandleChatKey(const InputRecord& record) {
    if (!IsKeyDown(record)) return;
    switch (record.ofs) {
    case kScanEscape:
        PlayInputSound(kSoundRefuse);
        RemoveLastMessageLine();
        EndChat();
        return;
    case kScanEnter: {
        // The line starts where the name's prefix ends: a name may hold ": " itself.
        const char* line = gChatText + gChatPrefixLength;
        if (!gNetworkGame) {
            if (const char* answer = RunChatCode(line)) PostInputText(answer);
        } else {
            MissionKeys().SendChat(line);
        }
        // Must come before EndChat, which empties gChatText.
        ReplaceLastMessageLine(gChatText);
        PlayInputSound(kSoundBeep, kChatPitch);
        EndChat();
        return;
    }
    case kScanBackspace:
        // Stops at the prefix, so the name cannot be erased.
        if (gChatLength > gChatPrefixLength) {
            gChatText[--gChatLength] = 0;
            PlayClick();
        }
        break;
    default:
        if (gChatLength < kChatLimit && record.ofs < sizeof kScanCharacters - 1 &&
            kScanCharacters[record.ofs] != '_') {
            gChatText[gChatLength++] = kScanCharacters[record.ofs];
            gChatText[gChatLength] = 0;
            PlayClick();
        }
        break;
    }
    ReplaceLastMessageLine(gChatText);
}

void ResetChat() {
    gChatOn = 0;
    gChatText[0] = 0;
    gChatLength = gChatPrefixLength = 0;
    gChatAuxiliary = 0;
}
