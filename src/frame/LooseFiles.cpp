// Without a pack every pack read answers from the loose file at that path under the game folder. The
// entries a lookup hands out stay alive until the pack is freed, so a caller may find two files and
// read them in any order, as with the pack.
#include "frame/LooseFiles.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "platform/fs/GameFs.h"

namespace {

// Every entry looked up so far, the full game path in m_name; freed with the pack.
PackEntry* gLooseEntries = nullptr;

// The size of the plain file at a game path, or 0 for none (a folder, an empty file, a missing one).
// A file past the entry limit is refused as the pack refuses such an entry.
uint32_t LooseFileSize(const char* path) {
    const std::string host = plat::Fs().Resolve(path);
    struct stat info {};
    if (host.empty() || stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    if (static_cast<uint64_t>(info.st_size) > kPackEntryLimit) {
        DebugPrint("loose files: %s is larger than any entry may be\n", path);
        return 0;
    }
    return static_cast<uint32_t>(info.st_size);
}

} // namespace

PackEntry* FindLooseEntry(const char* path) {
    if (!path || !*path) return nullptr;
    const size_t length = std::strlen(path);
    if (path[length - 1] == '\\' || path[length - 1] == '/') return nullptr; // a folder names no entry
    const uint32_t size = LooseFileSize(path);
    for (PackEntry* e = gLooseEntries; e; e = e->m_next) {
        if (strcasecmp(e->m_name, path) != 0) continue;
        if (size == 0) return nullptr;
        e->m_unpackedSize = size; // the file may have been rewritten since
        return e;
    }
    if (size == 0) return nullptr;
    auto* entry = static_cast<PackEntry*>(GameAllocObject(sizeof(PackEntry)));
    if (!entry) return nullptr;
    entry->m_name = static_cast<char*>(GameAlloc(static_cast<uint32_t>(length + 1)));
    if (!entry->m_name) {
        GameFreeObject(entry);
        return nullptr;
    }
    std::memcpy(entry->m_name, path, length + 1);
    entry->m_unpackedSize = size;
    entry->m_packedSize = 0;
    entry->m_offset = 0;
    entry->m_next = gLooseEntries;
    gLooseEntries = entry;
    return entry;
}

void* UnpackLooseEntry(const PackEntry* entry, void* buffer) {
    if (!entry) return nullptr;
    FILE* file = plat::Fs().Open(entry->m_name, "rb");
    if (!file) return nullptr;
    bool owned = false;
    if (!buffer) {
        buffer = GameAlloc(entry->m_unpackedSize);
        owned = buffer != nullptr;
    }
    // A file that shrank since it was found is refused rather than handed over half read.
    const bool ok = buffer && std::fread(buffer, 1, entry->m_unpackedSize, file) == entry->m_unpackedSize;
    std::fclose(file);
    if (!ok) {
        if (owned) GameFree(buffer);
        return nullptr;
    }
    return buffer;
}

FILE* OpenLooseEntryStream(const char* path, uint32_t* sizeOut) {
    PackEntry* entry = FindLooseEntry(path);
    if (!entry) return nullptr;
    FILE* file = plat::Fs().Open(path, "rb");
    if (file && sizeOut) *sizeOut = entry->m_unpackedSize;
    return file;
}

void FreeLooseEntries() {
    while (gLooseEntries) {
        PackEntry* next = gLooseEntries->m_next;
        GameFree(gLooseEntries->m_name);
        GameFreeObject(gLooseEntries);
        gLooseEntries = next;
    }
}
