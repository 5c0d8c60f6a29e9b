/*
 * Builds lists of file names from a folder search. Each name found is checked by MatchLevelFile,
 * copied into a fixed-size slot and cut of its extension, then ListLevelFiles upper-cases the
 * filled slots and orders them through pointers. The caller owns both arrays and nothing is kept
 * between calls. The pointers aim into the buffer, so it has to outlive them.
 */
#include "mission/LevelFileLists.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

#include "frame/DebugPrint.h"
#include "frame/TextCopy.h"
#include "platform/fs/GameFs.h"

namespace {

// The name's part from its first dot equals the extension, any case.
bool HasExtension(const char* name, const char* extension) {
    // The first dot counts, not the last: for ".lfl" the name "a.lfl" matches, but "a.b.lfl" does
    // not, since its part is ".b.lfl".
    const char* dot = std::strchr(name, '.');
    return dot && extension && strcasecmp(dot, extension) == 0;
}

// The folder part of a pattern: everything before its "*." part.
std::string FolderOf(const char* pattern) {
    const char* star = std::strstr(pattern, "*.");
    return std::string(pattern, star ? static_cast<size_t>(star - pattern) : std::strlen(pattern));
}

} // namespace

int32_t StripExtension(char* name, const char* extension) {
    if (!name || !HasExtension(name, extension)) return 0;
    *std::strchr(name, '.') = 0;
    return 1;
}

int32_t MatchLevelFile(const char* path, const char* extension, const char* const* markers,
                       int32_t markerCount) {
    if (!path) return 0;
    // The folder is cut off first, because a dot in a folder name would otherwise be taken for the
    // start of the extension.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    if (!HasExtension(name, extension)) return 0;
    // Without marker words the name alone decides, and the file is not opened.
    if (!markers || markerCount <= 0) return 1;
    FILE* file = plat::Fs().Open(path, "r");
    if (!file) return 0;
    // The whole text is gathered before the search, so a marker that straddles two 4096-byte
    // chunks is still found.
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    std::fclose(file);
    for (int32_t i = 0; i < markerCount; ++i)
        if (markers[i] && *markers[i] && text.find(markers[i]) != std::string::npos) return 1;
    return 0;
}

// The earlier build lists every file of the extension, whatever marker words the caller asks for.
constexpr bool kTakesMarkerWords = !PYXEN_BUILD;

int32_t FindLevelFiles(const char* pattern, char* buffer, const char* extension, const char* const* markers,
                       int32_t markerCount) {
    if (!pattern || !buffer) return 0;
    if (!kTakesMarkerWords) markerCount = 0;
    const std::string folder = FolderOf(pattern);
    int32_t count = 0;
    bool full = false;
    for (const std::string& name : plat::Fs().Find(pattern)) {
        if (count == kLevelListSlots) {
            full = true;
            break;
        }
        // A name cut to its slot would name no file: one that does not fit is left out.
        if (name.size() >= static_cast<size_t>(kLevelNameSlotBytes)) continue;
        if (!MatchLevelFile((folder + name).c_str(), extension, markers, markerCount)) continue;
        // The slot follows the count of accepted names, so rejected ones leave no gaps and the
        // first n slots are the result.
        char* slot = buffer + count * kLevelNameSlotBytes;
        CopyTextInto(slot, kLevelNameSlotBytes, name.c_str());
        StripExtension(slot, extension);
        ++count;
    }
    if (full) DebugPrint("Maximum level files reached");
    return count;
}

int32_t ListLevelFiles(const char* pattern, const char* extension, char** pointers, char* buffer,
                       const char* const* markers, int32_t markerCount) {
    if (!buffer || !pointers) return 0;
    std::memset(buffer, 0, kLevelListSlots * kLevelNameSlotBytes);
    const int32_t n = FindLevelFiles(pattern, buffer, extension, markers, markerCount);
    for (int32_t i = 0; i < n; ++i) {
        pointers[i] = buffer + i * kLevelNameSlotBytes;
        for (char* c = pointers[i]; *c; ++c)
            *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    // Sorting after the upper-casing makes the strcmp order independent of the files' own case.
    // Only the pointers are swapped; the slots keep the search order.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            if (std::strcmp(pointers[j], pointers[i]) < 0) std::swap(pointers[i], pointers[j]);
    return n;
}
