#include "frontend/TypedMenuWords.h"

static TypedMenuWordsProbe gProbe = nullptr;

void SetTypedMenuWordsProbe(TypedMenuWordsProbe probe) {
    gProbe = probe;
}

// Placeholder until the menus' navigation and typed words are in.
int32_t CheckTypedMenuWords(int32_t key, int32_t keyData, int32_t param) {
    if (gProbe) gProbe(key, keyData, param);
    return 0;
}
