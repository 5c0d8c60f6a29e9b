#include "tank/KeyMap.h"

// Stand-in: built with the key map. The four routines below: no key map file is read yet, and the
// defaults the caller falls back to, the reverse map and the key texts are empty.
int32_t LoadKeyMap() {
    return 0;
}
void SetDefaultKeyMap() {}
void InvertKeyMap() {}
void RefreshKeyMapTexts(int32_t, int32_t) {}
