#include "frame/GameFile.h"

#include "platform/fs/GameFs.h"

// Host paths (tools and tests hand them in) are taken as they are; game paths go through the
// file layer's case-blind resolver.
static bool IsHostPath(const char* path) {
    return path[0] == '/';
}

std::string ResolveGamePath(const char* gamePath) {
    if (!gamePath) return "";
    if (IsHostPath(gamePath)) return gamePath;
    std::string host = plat::Fs().Resolve(gamePath);
    if (host.empty()) host = plat::Fs().ResolveForCreate(gamePath);
    return host;
}

FILE* OpenGameFile(const char* gamePath, const char* mode) {
    if (!gamePath || !mode) return nullptr;
    if (IsHostPath(gamePath)) return std::fopen(gamePath, mode);
    return plat::Fs().Open(gamePath, mode);
}
