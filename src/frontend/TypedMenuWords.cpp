/*
 * Moves the menu focus with Enter, Up and Down and looks for hidden words among the most recent
 * keys. CheckTypedMenuWords stores each key it accepts in a ring, unrolls the ring into plain text
 * and runs the effect of the first listed word found there. The effects open up levels, change the
 * customize setup, fade the palette or advance a small step counter which, worked through in the
 * right order, rewrites the credits' titles. Ring and counter last from one screen to the next.
 */
#include "frontend/TypedMenuWords.h"

#include <cstring>
#include <iterator>

#include "audio/SoundList.h"
#include "audio/SoundManager.h"
#include "frame/EventDispatcher.h"
#include "frame/KeyNavList.h"
#include "frame/ListBox.h"
#include "frontend/CampaignForms.h"
#include "frontend/CreditsList.h"
#include "frontend/CustomizeItems.h"
#include "frontend/FrontEndRoutines.h"
#include "frontend/MenuActions.h"
#include "frontend/QuickStartScreen.h"
#include "frontend/QuickStartTexts.h"
#include "frontend/Shell.h"
#include "mission/LevelOverrides.h"
#include "net/SetupMessages.h"
#include "platform/clock/Clock.h"

namespace {

constexpr int32_t kRingSize = 16;
// Counted from the clearing, not from the last key: cleared at 10000, the ring still takes a key
// at 13000, while one at 13001 starts it afresh.
constexpr uint32_t kRingLifeMs = 3000;
constexpr int32_t kKeyEnter = 13, kKeyUp = 38, kKeyDown = 40;
constexpr int32_t kJokeReady = 2, kJokeDone = 3;

TypedMenuWordsProbe gProbe = nullptr;

struct TypedWordRing {
    char typed[kRingSize] = {};
    int32_t next = 0;
    uint32_t clearedAt = 0;
    bool stale = true; // the next key clears the ring, whatever the clock says
};
TypedWordRing gRing;
// Two of kWords' "zindo" bring this from 0 to 2, a "kwe" then makes it 3, and the next "zindo"
// swaps the credits.
int32_t gJokeStep = 0;

void ShowEveryLevel() {
    if (gShell) gLevelListUnfiltered = 1;
}

void GrantCustomizeLevels() {
    if (GetShellState() != kShellCustomize) return;
    GrantHiddenSetup();
    if (gDispatcher) gDispatcher->Send(kCustomizeListId, kListCallbackMessage, 0);
    ShowRatingTexts();
    ShowFundsTexts();
    gSetup.playerSetupChanged = true;
}

void JokeWord() {
    if (gJokeStep == kJokeDone) {
        gSoundManager.Play(kSoundHeavyHit, 0.0f, 1.0f, 0.0f, 0, 0);
        SwapInJokeCredits();
    } else if (gJokeStep == kJokeReady) {
        // A third word in a row is one too many and starts the sequence over.
        gJokeStep = 0;
    } else {
        ++gJokeStep;
    }
}

void JokeTurn() {
    // Counts only straight after step 2; at 0, 1 or 3 it throws the progress away.
    gJokeStep = gJokeStep == kJokeReady ? kJokeDone : 0;
}

void FadeOutAndIn() {
    FadePaletteOutAndIn();
}

void FadeIn() {
    FadePaletteIn();
}

// The words, in the order they are looked for; the first found decides. They are never shown.
struct HiddenWord {
    const char* word;
    void (*effect)();
};
const HiddenWord kWords[] = {
    {"qzv", ShowEveryLevel}, {"plosem", ShowEveryLevel}, {"zeb", GrantCustomizeLevels},
    {"zindo", JokeWord},     {"kwe", JokeTurn},          {"gorbu", FadeOutAndIn},
    {"dravix", FadeIn},
};

struct JokeTitle {
    const char* role;
    const char* joke; // as stored: its first "Bombs" is shown as "Clown"
};
const JokeTitle kJokeTitles[] = {
    {"Producer", "Emperor Bombs"},
    {"Managing Director", "Chief of Bombss"},
    {"Development Team", "Angry Bombss"},
    {"Project Director", "Big Boss Bombs"},
    {"Programming", "Crying Velvet Bombss"},
    {"Lead Artist", "Uber Bombs"},
    {"Art", "Vice Bombss"},
    {"Lead Level Layout", "Scary Bombs"},
    {"Level Layout", "Bootlicking Toady Bombss"},
    {"Additional Programming", "Sneaky Little Bombss"},
    {"Additional Art", "Troublemaking Bombss"},
    {"Production Services", "Funny Wee Bombs"},
    {"Original Concept", "Big Bombs Up In The Sky"},
    {"Development Support", "Bombss Crammed in a Car"},
    {"Product Marketing Manager", "90210 Bombs"},
    {"Halvoren Web Master", "Picky the Bombs"},
    {"Marketing Assistant", "Gruff, Rough, Friendly Bombs"},
    {"Marketing Art", "Left-a-Dot-on-the-Box Bombs"},
    {"Manual Writing and Layout", "Pie-Throwing Bombs"},
    {"Public Relations", "Pie-Receiving Bombs"},
    {"Test Lead", "Elegant Porcelain Bombs"},
    {"Testers", "Drunk Birthday Party Rental Bombss"},
    {"Tech Support", "More Bombss"},
    {"Music", "Hip-Gyratin' Bombs"},
    {"Orchestration", "Extra Bombss"},
    {"Sound Effects", "Edible Bombss"},
    {"Voiceovers", "Zindo Bombss"},
    {"Trailer Audio", "Slappy Bombss"},
    {"Training Video Composition", "Crappy Bombss"},
    {"Credits Music", "Dead, Bloated Bombss"},
    {"Video Technology", "Killer Alien Bombss"},
    {"Office Administration", "Tough-but-Fair Bombs"},
    {"Special Thanks", "Send in these Bombss!"},
};
// Both words have five letters, so the swap fits in place; a plural keeps its ending, "Bombss"
// becoming "Clowns".
const char kStoredWord[] = "Bombs";
const char kShownWord[] = "Clown";

void MoveKeyNavigation(int32_t key) {
    if (key == kKeyEnter)
        gKeyNavList->HandleKey(kKeyNavEnter);
    else if (key == kKeyUp)
        gKeyNavList->HandleKey(kKeyNavUp);
    else if (key == kKeyDown)
        gKeyNavList->HandleKey(kKeyNavDown);
}

} // namespace

void SetTypedMenuWordsProbe(TypedMenuWordsProbe probe) {
    gProbe = probe;
}

int32_t JokeCreditsStep() {
    return gJokeStep;
}

int32_t CheckTypedMenuWords(int32_t key, int32_t keyData, int32_t param) {
    if (gProbe) gProbe(key, keyData, param);
    // Only screens with keyboard navigation listen.
    if (!gKeyNavList) return 0;
    MoveKeyNavigation(key);
    if (!MenusKeepTypedWords()) return 0;
    const uint32_t now = plat::NowMs();
    if (gRing.stale || now - gRing.clearedAt > kRingLifeMs) {
        // A letter and not zero, since a zero would end the unrolled text before the newest keys.
        // No hidden word starts with it, so the filling cannot begin one. next may stay where it
        // is because all cells are now alike.
        std::memset(gRing.typed, 'a', sizeof gRing.typed);
        gRing.clearedAt = now;
        gRing.stale = false;
    }
    gRing.typed[gRing.next] = static_cast<char>(key & 0xFF);
    gRing.next = (gRing.next + 1) % kRingSize;
    // Oldest first; a 0 from a change of focus ends the text there.
    char text[kRingSize + 1];
    // next is the oldest cell after the step above: with next at 3, text[0] comes from typed[3]
    // and text[15], the newest key, from typed[2].
    for (int32_t i = 0; i < kRingSize; ++i) text[i] = gRing.typed[(gRing.next + i) % kRingSize];
    text[kRingSize] = '\0';
    for (const HiddenWord& word : kWords) {
        if (!std::strstr(text, word.word)) continue;
        word.effect();
        // Without this the same word would still be in the ring and would fire again on the next
        // key.
        gRing.stale = true;
        break;
    }
    return 0;
}

void SwapInJokeCredits() {
    for (CreditsRow& row : gCreditsList) {
        for (const JokeTitle& joke : kJokeTitles) {
            if (std::strcmp(row.title, joke.role) != 0) continue;
            // strncpy adds no terminator when the title is cut, hence the one written by hand.
            std::strncpy(row.title, joke.joke, sizeof row.title - 1);
            row.title[sizeof row.title - 1] = '\0';
            break;
        }
    }
    for (CreditsRow& row : gCreditsList)
        if (char* word = std::strstr(row.title, kStoredWord))
            std::memcpy(word, kShownWord, sizeof kShownWord - 1);
}
