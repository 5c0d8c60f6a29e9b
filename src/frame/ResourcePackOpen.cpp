#include "frame/ResourcePack.h"

#if PYXEN_BUILD
// The earlier build ships no pack: its reads take the loose files (LooseFiles.cpp).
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
