#include "frame/ResourcePack.h"

#if PYXEN_BUILD
// The earlier build ships no pack: every lookup answers null.
const char* ResourcePackFile() {
    return nullptr;
}
#else
const char* ResourcePackFile() {
    return "halvoren.cln";
}
#endif

void OpenResourcePack() {
    OpenResourcePackAt(ResourcePackFile());
}
