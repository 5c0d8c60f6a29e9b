#include "frame/GameFile.h"

#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

std::string ResolveGamePath(const char* gamePath) {
    std::string path = gamePath ? gamePath : "";
    fs::path current = ".";
    size_t start = 0;
    bool absolute = !path.empty() && path[0] == '/';
    if (absolute) {
        current = "/";
        start = 1;
    }
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        fs::path exact = current / part;
        std::error_code ec;
        if (!fs::exists(exact, ec)) {
            // Sorted scan so that several case variants always resolve the same way.
            std::string found;
            for (auto it = fs::directory_iterator(current, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec)) {
                std::string name = it->path().filename().string();
                if (strcasecmp(name.c_str(), part.c_str()) == 0 && (found.empty() || name < found))
                    found = name;
            }
            if (!found.empty()) exact = current / found;
        }
        current = exact;
    }
    std::string result = current.string();
    if (!absolute && result.rfind("./", 0) == 0) result = result.substr(2);
    return result;
}

FILE* OpenGameFile(const char* gamePath, const char* mode) {
    if (!gamePath || !mode) return nullptr;
    return std::fopen(ResolveGamePath(gamePath).c_str(), mode);
}
