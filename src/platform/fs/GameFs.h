#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// The game's files. The game names them as "grids\\x.lfl": relative to the game root, backslashes,
// and any letter case. Each component is matched ignoring case (the exact spelling first, else the
// first match in sorted order), so data written on a case-blind system is found here too. The game's
// own strings are never rewritten; translation happens only when a file is touched. A path that
// starts with '/' is a host path (tools and tests hand them in): it is walked the same way, from the
// file system's root instead of the game root.
class GameFs {
public:
    GameFs();

    void SetRoot(const std::string& root); // empty = the working folder
    const std::string& Root() const { return m_root; }

    // The host path of an existing file or folder, or "" when some component is missing.
    std::string Resolve(const std::string& gamePath) const;
    // The host path to create: the parent must exist; an entry matching the last component in another
    // case is reused, otherwise the game's spelling is used. "" when the parent is missing.
    std::string ResolveForCreate(const std::string& gamePath) const;
    bool Exists(const std::string& gamePath) const { return !Resolve(gamePath).empty(); }

    // fopen with the C runtime's modes. Without "b" the stream is in text mode: CR LF reads as LF and
    // Ctrl-Z ends the file; written text stays as given.
    FILE* Open(const std::string& gamePath, const char* mode) const;

    // _mkdir: 0, or -1 with errno ENOENT (the parent is missing) or EEXIST (something of that name exists).
    int MakeDir(const std::string& gamePath) const;
    bool Delete(const std::string& gamePath) const; // missing or read-only: false
    bool Copy(const std::string& fromGamePath, const std::string& toGamePath) const; // overwrites
    // Moves a file over another in one step (the target is replaced, never left half written);
    // false when the source is missing or the target cannot be replaced, as with a folder of that name.
    bool Rename(const std::string& fromGamePath, const std::string& toGamePath) const;

    // Names (real spelling, no folder) of the plain files matching the pattern's last component
    // ('*' and '?', any case), sorted ignoring case; folders and dot-files are skipped as hidden.
    std::vector<std::string> Find(const std::string& gamePattern) const;

private:
    std::string WalkFolders(const std::string& gamePath, const std::vector<std::string>& parts,
                            size_t count) const;

    std::string m_root;
};

GameFs& Fs();

// Splits a game path on '\\' and '/', dropping empty components and ".".
std::vector<std::string> SplitGamePath(const std::string& gamePath);
// '*' and '?' match, ignoring ASCII case.
bool WildcardMatch(const char* pattern, const char* name);
// Wraps a binary stream so it reads as the C runtime's text mode; the wrapper owns the stream.
FILE* OpenTextStream(FILE* raw, const char* mode);
// A read-only binary stream over `size` bytes of `base` from byte `start`: it ends there, seeks only
// inside that window, and puts base back where it was after every read, so others may use base in
// between. The base stays open when the window is closed and must outlive it.
FILE* OpenRangeStream(FILE* base, uint64_t start, uint64_t size);

} // namespace plat
