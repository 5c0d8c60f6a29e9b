#include "frontend/TypedMenuWords.h"

static TypedMenuWordsProbe gProbe = nullptr;

void SetTypedMenuWordsProbe(TypedMenuWordsProbe probe) {
    gProbe = probe;
}

// Stand-in: built with the typed menu words (the menus' key navigation comes with them).
int32_t CheckTypedMenuWords(int32_t key, int32_t keyData, int32_t param) {
    if (gProbe) gProbe(key, keyData, param);
    return 0;
}
