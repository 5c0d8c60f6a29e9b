#include "frame/GameFile.h"
#include "frame/ResourcePack.h"

#if PYXEN_BUILD
// The earlier build ships no pack: every lookup answers null.
void OpenResourcePack() {
    OpenResourcePackAt(nullptr);
}
#else
void OpenResourcePack() {
    OpenResourcePackAt(ResolveGamePath("halvoren.cln").c_str());
}
#endif
