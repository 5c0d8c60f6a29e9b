#include "tank/KeyMap.h"

// No key map file is read yet: the caller falls back to the defaults.
int32_t LoadKeyMap() {
    return 0;
}
void SetDefaultKeyMap() {}
void InvertKeyMap() {}
void RefreshKeyMapTexts(int32_t, int32_t) {}
