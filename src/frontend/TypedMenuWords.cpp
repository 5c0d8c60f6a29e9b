#include "frontend/TypedMenuWords.h"

#include "frame/KeyNavList.h"

static TypedMenuWordsProbe gProbe = nullptr;

namespace {

constexpr int32_t kEnterKey = 13;
constexpr int32_t kUpKey = 38;   // the Up key, or "&"
constexpr int32_t kDownKey = 40; // the Down key, or "("

// The keys that move through the current menu's buttons.
void NavigateMenu(int32_t key) {
    if (!gKeyNavList) return;
    if (key == kEnterKey) gKeyNavList->HandleKey(kKeyNavEnter);
    if (key == kUpKey) gKeyNavList->HandleKey(kKeyNavUp);
    if (key == kDownKey) gKeyNavList->HandleKey(kKeyNavDown);
}

} // namespace

void SetTypedMenuWordsProbe(TypedMenuWordsProbe probe) {
    gProbe = probe;
}

// The earlier build passes Enter, Up and Down to the menus and knows no typed words.
// Stand-in in Halvoren: built with the typed menu words (the menus' key navigation comes with them).
int32_t CheckTypedMenuWords(int32_t key, int32_t keyData, int32_t param) {
    if (gProbe) gProbe(key, keyData, param);
    if (PYXEN_BUILD) NavigateMenu(key);
    return 0;
}
