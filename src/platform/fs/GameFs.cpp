/*
 * Turns game paths into host paths and does the file work on them. A path is split into
 * components, WalkFolders follows all but the last from the right starting folder, and MatchEntry
 * settles the last one. Callers differ in how they treat a missing last component: reading,
 * deleting and renaming from need it, creating falls back to the given spelling. An empty string
 * means "not found" throughout, so it has to be tested before a result is joined or opened.
 * Nothing is cached; each call looks at the disk again.
 */
#include "platform/fs/GameFs.h"

#include "platform/fs/DriveTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

static bool IsDir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a link whose target is gone still counts as an entry and its name as taken.
static bool EntryExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The byte order breaks ties between names that differ only in case, so the first match doesn't
// depend on the order readdir gives.
static bool LessIgnoringCase(const std::string& a, const std::string& b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

// A folder that cannot be opened gives the same empty list as one with no entries.
static std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        names.emplace_back(e->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

static std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of `folder` that stands for `name`: the exact spelling, else the first case-blind match.
static std::string MatchEntry(const std::string& folder, const std::string& name) {
    std::string exact = Join(folder, name);
    if (EntryExists(exact)) return name;
    for (const std::string& entry : ListFolder(folder))
        if (!strcasecmp(entry.c_str(), name.c_str())) return entry;
    return "";
}

// "grids\\.\\x.lfl" gives "grids" and "x.lfl". A leading slash leaves no trace in the parts, which
// is why WalkFolders also takes the whole path.
std::vector<std::string> SplitGamePath(const std::string& gamePath) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : gamePath) {
        if (c == '\\' || c == '/') {
            if (!cur.empty() && cur != ".") parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty() && cur != ".") parts.push_back(cur);
    return parts;
}

// Greedy match that remembers only the latest '*'. With "*.lfl" on "a.b.lfl", the '.' first
// matches after "a", 'l' fails against 'b', and the star is stretched until the second '.' fits.
bool WildcardMatch(const char* p, const char* n) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && std::tolower(static_cast<unsigned char>(*p)) ==
                                           std::tolower(static_cast<unsigned char>(*n)))) {
            ++p;
            ++n;
        } else if (star) {
            // Let the star swallow one more character and try the rest of the pattern again from
            // there.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

GameFs::GameFs() = default;

void GameFs::SetRoot(const std::string& root) {
    m_root = root;
}

// Follows the first `count` components and returns the real spelling of the folder reached, or ""
// if one is missing or is no folder. Callers pass parts.size() - 1, so parts must not be empty or
// the count would wrap.
std::string GameFs::WalkFolders(const std::string& gamePath, const std::vector<std::string>& parts,
                                size_t count) const {
    const bool hostPath = !gamePath.empty() && gamePath[0] == '/';
    std::string path = hostPath ? "/" : m_root.empty() ? "." : m_root;
    size_t first = 0;
    // "D:\..." names a drive: its files live in the folder the drive table gives for it.
    if (!hostPath && !parts.empty() && parts[0].size() == 2 && parts[0][1] == ':') {
        // Cleared so that an unknown drive fails instead of falling back to the game root. Only
        // the two characters "D:" are compared, and if several entries share a letter the last one
        // wins.
        path.clear();
        for (const Drive& d : ListDrives())
            if (!d.root.empty() && !strncasecmp(d.root.c_str(), parts[0].c_str(), 2)) path = d.folder;
        if (path.empty()) return "";
        // The drive component is used up by the table and must not be looked for as a folder.
        first = 1;
    }
    for (size_t i = first; i < count; ++i) {
        std::string entry = MatchEntry(path, parts[i]);
        if (entry.empty()) return "";
        path = Join(path, entry);
        if (!IsDir(path)) return "";
    }
    return path;
}

std::string GameFs::Resolve(const std::string& gamePath) const {
    std::vector<std::string> parts = SplitGamePath(gamePath);
    if (parts.empty()) return "";
    std::string folder = WalkFolders(gamePath, parts, parts.size() - 1);
    if (folder.empty()) return "";
    std::string entry = MatchEntry(folder, parts.back());
    if (entry.empty()) return "";
    return Join(folder, entry);
}

std::string GameFs::ResolveForCreate(const std::string& gamePath) const {
    std::vector<std::string> parts = SplitGamePath(gamePath);
    if (parts.empty()) return "";
    std::string folder = WalkFolders(gamePath, parts, parts.size() - 1);
    if (folder.empty()) return "";
    std::string entry = MatchEntry(folder, parts.back());
    return Join(folder, entry.empty() ? parts.back() : entry);
}

FILE* GameFs::Open(const std::string& gamePath, const char* mode) const {
    if (!mode || !*mode) {
        errno = EINVAL;
        return nullptr;
    }
    // "r+" can write too but never creates, so it needs an existing file like "r".
    bool creates = mode[0] == 'w' || mode[0] == 'a';
    std::string host = creates ? ResolveForCreate(gamePath) : Resolve(gamePath);
    if (host.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    bool binary = std::strchr(mode, 'b') != nullptr;
    // 'b' and 't' are settled here by the choice of stream: "rt" opens as "r" and gets wrapped,
    // "rb" opens as "r" and is returned bare.
    std::string hostMode;
    for (const char* m = mode; *m; ++m)
        if (*m != 'b' && *m != 't') hostMode += *m;
    FILE* raw = std::fopen(host.c_str(), hostMode.c_str());
    if (!raw || binary) return raw;
    // The wrapper takes over raw, so the caller closes only the stream it gets back.
    return OpenTextStream(raw, hostMode.c_str());
}

int GameFs::MakeDir(const std::string& gamePath) const {
    std::vector<std::string> parts = SplitGamePath(gamePath);
    if (parts.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string folder = WalkFolders(gamePath, parts, parts.size() - 1);
    if (folder.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Checked ignoring case, because mkdir on a case-sensitive disk would accept "SAVE" beside
    // "Save".
    if (!MatchEntry(folder, parts.back()).empty()) {
        errno = EEXIST;
        return -1;
    }
    return mkdir(Join(folder, parts.back()).c_str(), 0777) == 0 ? 0 : -1;
}

bool GameFs::Delete(const std::string& gamePath) const {
    std::string host = Resolve(gamePath);
    if (host.empty() || IsDir(host)) return false;
    struct stat st;
    // unlink asks for write permission on the folder, not the file, so the owner's write bit is
    // tested here to keep read-only files.
    if (stat(host.c_str(), &st) != 0 || !(st.st_mode & S_IWUSR)) return false;
    return unlink(host.c_str()) == 0;
}

bool GameFs::Copy(const std::string& fromGamePath, const std::string& toGamePath) const {
    // Both ends are binary, since text mode would drop CRs and stop at Ctrl-Z.
    FILE* in = Open(fromGamePath, "rb");
    if (!in) return false;
    FILE* out = Open(toGamePath, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buffer[8192];
    bool ok = true;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, n, out) != n) {
            ok = false;
            break;
        }
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

bool GameFs::Rename(const std::string& fromGamePath, const std::string& toGamePath) const {
    std::string from = Resolve(fromGamePath);
    std::string to = ResolveForCreate(toGamePath);
    if (from.empty() || to.empty() || IsDir(from)) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> GameFs::Find(const std::string& gamePattern) const {
    std::vector<std::string> result;
    std::vector<std::string> parts = SplitGamePath(gamePattern);
    if (parts.empty()) return result;
    std::string folder = WalkFolders(gamePattern, parts, parts.size() - 1);
    if (folder.empty()) return result;
    for (const std::string& name : ListFolder(folder)) {
        if (name[0] == '.') continue;
        struct stat st;
        // stat follows links: a link to a plain file is listed, a broken one is skipped.
        if (stat(Join(folder, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (WildcardMatch(parts.back().c_str(), name.c_str())) result.push_back(name);
    }
    return result;
}

GameFs& Fs() {
    static GameFs fs;
    return fs;
}

} // namespace plat
