#include "frame/GameFile.h"

#include "platform/fs/GameFs.h"

// Game paths and host paths (tools and tests hand them in, from '/') both go through the file
// layer's case-blind resolver.
std::string ResolveGamePath(const char* gamePath) {
    if (!gamePath) return "";
    std::string host = plat::Fs().Resolve(gamePath);
    if (host.empty()) host = plat::Fs().ResolveForCreate(gamePath);
    return host;
}

FILE* OpenGameFile(const char* gamePath, const char* mode) {
    if (!gamePath || !mode) return nullptr;
    return plat::Fs().Open(gamePath, mode);
}
