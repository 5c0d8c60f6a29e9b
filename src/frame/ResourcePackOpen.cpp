#include "frame/ResourcePack.h"

#if PYXEN_BUILD
// The earlier build ships no pack: every lookup answers null.
void OpenResourcePack() {
    OpenResourcePackAt(nullptr);
}
#else
void OpenResourcePack() {
    OpenResourcePackAt("halvoren.cln");
}
#endif
