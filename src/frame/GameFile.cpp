#include "frame/GameFile.h"

#include <cstring>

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

bool IsBareFileName(const char* name) {
    if (!name || !*name || !std::strcmp(name, ".") || std::strstr(name, "..")) return false;
    for (const char* c = name; *c; ++c)
        if (*c == '/' || *c == '\\' || *c == ':' || static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F)
            return false;
    return true;
}

std::string BareNamePath(const char* folder, const char* name, const char* suffix) {
    if (!IsBareFileName(name)) return {};
    return std::string(folder ? folder : "") + name + (suffix ? suffix : "");
}

bool IsSubFolderFileName(const char* name) {
    if (!name || !*name) return false;
    std::string part;
    for (const char* c = name;; ++c) {
        if (*c && *c != '\\' && *c != '/') {
            part += *c;
            continue;
        }
        // An empty part is a name that starts or ends with a separator, or holds two together.
        if (!IsBareFileName(part.c_str())) return false;
        if (!*c) return true;
        part.clear();
    }
}

std::string SubFolderNamePath(const char* folder, const char* name, const char* suffix) {
    if (!IsSubFolderFileName(name)) return {};
    return std::string(folder ? folder : "") + name + (suffix ? suffix : "");
}
