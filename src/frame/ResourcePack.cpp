#include "frame/ResourcePack.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "frame/LooseFiles.h"
#include "platform/fs/GameFs.h"

FILE* gPackFile = nullptr;
PackFolder* gPackRoot = nullptr;
int32_t gPackStreamIdle = 0;

static uint64_t gPackFileSize = 0;

static char* CopyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(GameAlloc(static_cast<uint32_t>(length + 1)));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

static void LowerCase(char* text) {
    for (; *text; ++text) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

static PackFolder* NewFolder(const char* name, size_t length) {
    PackFolder* folder = static_cast<PackFolder*>(GameAllocObject(sizeof(PackFolder)));
    if (!folder) return nullptr;
    folder->m_entries = nullptr;
    folder->m_next = nullptr;
    folder->m_child = nullptr;
    folder->m_name = CopyText(name, length);
    if (!folder->m_name) {
        GameFreeObject(folder);
        return nullptr;
    }
    return folder;
}

// Walks (and grows) the sibling chain that starts at *head for the component; returns the folder.
static PackFolder* FolderInChain(PackFolder** head, const char* component, size_t length) {
    PackFolder** link = head;
    while (*link) {
        if (std::strlen((*link)->m_name) == length && std::memcmp((*link)->m_name, component, length) == 0)
            return *link;
        link = &(*link)->m_next;
    }
    *link = NewFolder(component, length);
    return *link;
}

static void InsertPackEntry(const char* path, uint32_t unpacked, uint32_t packed, uint32_t offset) {
    const char* slash = std::strrchr(path, '\\');
    // A file at the top level is never found, and a record named like a folder ("data\\") has no
    // file name to find it by, so neither is kept.
    if (!slash || slash[1] == 0) return;
    slash = std::strchr(path, '\\');
    PackFolder** chain = &gPackRoot;
    const char* component = path;
    for (;;) {
        size_t length = static_cast<size_t>(slash - component) + 1;
        PackFolder* folder = FolderInChain(chain, component, length);
        if (!folder) return;
        const char* rest = slash + 1;
        const char* next = std::strchr(rest, '\\');
        if (!next) {
            PackEntry* entry = static_cast<PackEntry*>(GameAllocObject(sizeof(PackEntry)));
            if (!entry) return;
            entry->m_name = CopyText(rest, std::strlen(rest));
            if (!entry->m_name) {
                GameFreeObject(entry);
                return;
            }
            entry->m_unpackedSize = unpacked;
            entry->m_packedSize = packed;
            entry->m_offset = offset;
            entry->m_next = folder->m_entries; // at the head: a later duplicate wins
            folder->m_entries = entry;
            return;
        }
        chain = &folder->m_child;
        component = rest;
        slash = next;
    }
}

int32_t ReadResourcePackDirectory(FILE* file) {
    if (!file) return 0;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return 0;
    }
    long end = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    uint64_t size = end > 0 ? static_cast<uint64_t>(end) : 0;
    uint32_t count = 0;
    if (!ReadLe32(file, &count)) {
        DebugPrint("resource pack: no directory\n");
        std::fclose(file);
        return 0;
    }
    gPackFile = file;
    gPackFileSize = size;
    gPackStreamIdle = 0;
    uint64_t possible = size > 4 ? (size - 4) / kPackRecordFixedBytes : 0;
    if (count > possible) {
        DebugPrint("resource pack: %u entries cannot fit, reading %llu\n", count,
                   static_cast<unsigned long long>(possible));
        count = static_cast<uint32_t>(possible);
    }
    char name[kPackNameLimit + 1];
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0, unpacked = 0, packed = 0, offset = 0;
        if (!ReadLe32(file, &length)) break;
        // A record that names nothing the game asks for is passed over, and the records after it are
        // read on; a length that runs past the file's end ends the directory at the next read.
        const bool named = length > 0 && length <= kPackNameLimit;
        if (named ? std::fread(name, 1, length, file) != length
                  : std::fseek(file, static_cast<long>(length), SEEK_CUR) != 0)
            break;
        name[named ? length : 0] = 0;
        if (!ReadLe32(file, &unpacked) || !ReadLe32(file, &packed) || !ReadLe32(file, &offset)) break;
        if (!named) {
            DebugPrint("resource pack: record %u has a name of %u bytes\n", i, length);
            continue;
        }
        if (unpacked == 0 || offset == 0) continue;
        uint64_t stored = packed ? packed : unpacked;
        if (static_cast<uint64_t>(offset) + 12 + stored > size || unpacked > kPackEntryLimit ||
            std::strlen(name) != length) {
            DebugPrint("resource pack: record %u (%s) lies outside the file\n", i, name);
            continue;
        }
        LowerCase(name);
        InsertPackEntry(name, unpacked, packed, offset);
    }
    return 1;
}

PackEntry* FindPackEntry(const char* path) {
    if (!gPackFile) return FindLooseEntry(path);
    if (!path || !gPackRoot) return nullptr;
    size_t length = std::strlen(path);
    char* copy = CopyText(path, length);
    if (!copy) return nullptr;
    LowerCase(copy);
    PackEntry* found = nullptr;
    PackFolder* folder = gPackRoot;
    const char* component = copy;
    const char* slash = std::strchr(component, '\\');
    while (slash && folder) {
        size_t partLength = static_cast<size_t>(slash - component) + 1;
        if (std::strncmp(folder->m_name, component, partLength) != 0) {
            folder = folder->m_next;
            continue;
        }
        const char* rest = slash + 1;
        const char* next = std::strchr(rest, '\\');
        if (!next && *rest == 0) break; // a path ending in a folder names no entry
        if (next) {
            folder = folder->m_child;
            component = rest;
            slash = next;
            continue;
        }
        for (PackEntry* e = folder->m_entries; e; e = e->m_next) {
            if (std::strcmp(e->m_name, rest) == 0) {
                found = e;
                break;
            }
        }
        break;
    }
    GameFree(copy);
    return found;
}

void* UnpackPackEntry(PackEntry* entry, void* buffer) {
    if (entry && entry->m_offset == 0) return UnpackLooseEntry(entry, buffer); // no pack entry lies at 0
    if (!entry || !gPackFile) return nullptr;
    bool owned = false;
    if (!buffer) {
        buffer = GameAlloc(entry->m_unpackedSize);
        if (!buffer) return nullptr;
        owned = true;
    }
    long remembered = gPackStreamIdle == 0 ? std::ftell(gPackFile) : -1;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    bool ok = std::fseek(gPackFile, static_cast<long>(entry->m_offset) + 12, SEEK_SET) == 0;
    if (ok && entry->m_packedSize == 0) {
        ok = std::fread(out, 1, entry->m_unpackedSize, gPackFile) == entry->m_unpackedSize;
    } else if (ok) {
        uint8_t* packed = static_cast<uint8_t*>(GameAlloc(entry->m_packedSize));
        ok = packed && std::fread(packed, 1, entry->m_packedSize, gPackFile) == entry->m_packedSize;
        if (ok) {
            const uint32_t at = ExpandPackPairs(packed, entry->m_packedSize, out, entry->m_unpackedSize);
            // Pairs that stop short would leave the rest of the block undefined.
            if (at != entry->m_unpackedSize) {
                DebugPrint("resource pack: %s unpacks to %u of %u bytes\n", entry->m_name, at,
                           entry->m_unpackedSize);
                ok = false;
            }
        }
        GameFree(packed);
    }
    if (remembered >= 0) std::fseek(gPackFile, remembered, SEEK_SET);
    if (!ok) {
        if (owned) GameFree(buffer);
        return nullptr;
    }
    return buffer;
}

uint32_t ExpandPackPairs(const uint8_t* pairs, uint32_t packed, uint8_t* out, uint32_t unpacked) {
    uint32_t at = 0;
    for (uint32_t i = 0; i + 1 < packed && at < unpacked; i += 2) {
        const uint32_t count = std::min<uint32_t>(pairs[i], unpacked - at);
        std::memset(out + at, pairs[i + 1], count);
        at += count;
    }
    return at;
}

FILE* OpenPackEntryStream(const char* path, uint32_t* sizeOut) {
    gPackStreamIdle = 0;
    if (!gPackFile) return OpenLooseEntryStream(path, sizeOut);
    PackEntry* entry = FindPackEntry(path);
    if (!entry) return nullptr;
    // Only stored entries can be read in place. The pack file put at a packed entry's data would
    // hand the caller run-length pairs as if they were the file, so a packed entry is refused and
    // the caller takes its missing-file path instead of reading garbage.
    if (entry->m_packedSize != 0) {
        DebugPrint("resource pack: %s is packed and cannot be streamed\n", path);
        return nullptr;
    }
    if (sizeOut) *sizeOut = entry->m_unpackedSize;
    // The stream ends with the entry: a reader that asks for one more line gets the end of the file,
    // not the next entry's data.
    return plat::OpenRangeStream(gPackFile, static_cast<uint64_t>(entry->m_offset) + 12,
                                 entry->m_unpackedSize);
}

void ClosePackEntryStream(FILE* file) {
    if (file) std::fclose(file);
    gPackStreamIdle = 1;
}

static void FreeFolders(PackFolder* folder) {
    while (folder) {
        PackFolder* next = folder->m_next;
        FreeFolders(folder->m_child);
        for (PackEntry* e = folder->m_entries; e;) {
            PackEntry* after = e->m_next;
            GameFree(e->m_name);
            GameFreeObject(e);
            e = after;
        }
        GameFree(folder->m_name);
        GameFreeObject(folder);
        folder = next;
    }
}

void FreeResourcePack() {
    FreeFolders(gPackRoot);
    gPackRoot = nullptr;
    FreeLooseEntries();
}

void OpenResourcePackAt(const char* path) {
    FreeResourcePack();
    if (gPackFile) std::fclose(gPackFile);
    gPackFile = nullptr;
    gPackFileSize = 0;
    if (path) OpenResourcePackStream(plat::Fs().Open(path, "rb"));
}
